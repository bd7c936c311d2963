#pragma once

#include <string>
#include <string_view>

namespace quorvel::text {

// Unicode lower-casing with the root locale's rules, so the result does not
// depend on the machine's locale (a Turkish locale would otherwise map "I"
// to a dotless "ı"). Input and result are UTF-8.
std::string lowerCase(std::string_view utf8);

// The same into a buffer the caller reuses, replacing its content.
void lowerCaseInto(std::string& out, std::string_view utf8);

}  // namespace quorvel::text
