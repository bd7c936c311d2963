#pragma once

#include "quorvel_mcp/quorvel_api.hpp"
#include "quorvel_mcp/tools/bundle_access.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/json/object.hpp>

#include <map>
#include <string>
#include <string_view>

namespace quorvel::mcp {

// What a tool works with: the canvas API and whole-bundle access.
struct ToolContext {
    QuorvelApi& api;
    BundleAccess& bundles;
};

// One tool: reads its arguments, yields the text the assistant reads, and
// fails with McpError for expected failures.
using ToolFunction = boost::asio::awaitable<std::string> (*)(ToolContext& context,
                                                             const boost::json::object& arguments);

using ToolTable = std::map<std::string, ToolFunction, std::less<>>;

// Each family of tools adds its entries.
void registerReadTools(ToolTable& table);
void registerEditTools(ToolTable& table);

// The implemented tools by name; built once.
const ToolTable& toolTable();

}  // namespace quorvel::mcp
