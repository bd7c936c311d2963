#pragma once

#include <boost/json/value.hpp>

#include <string>

namespace quorvel::bundle_text {

// Present and not null: the test for optional parts of records and results.
bool isPresent(const boost::json::value* value);

// The text form of a present value; the empty text for an absent or null one.
std::string textFormOrEmpty(const boost::json::value* value);

}  // namespace quorvel::bundle_text
