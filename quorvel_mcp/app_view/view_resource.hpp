#pragma once

#include "quorvel_mcp/protocol/revision.hpp"
#include "quorvel_mcp/reply.hpp"

#include <boost/json/object.hpp>

#include <string>

namespace quorvel::mcp::app_view {

// The canvas view's entry in resources/list.
boost::json::object viewResourceListing(const RevisionFeatures& features);

// The content object of resources/read for the view's URI, the HTML kept
// apart as its text.
Reply viewResourceContent(const std::string& uri);

}  // namespace quorvel::mcp::app_view
