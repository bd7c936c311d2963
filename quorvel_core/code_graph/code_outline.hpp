#pragma once

#include <boost/json/object.hpp>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorvel::code_graph {

// Raised when an outline key that must hold a list holds something else.
// Outlines come from agents outside this program, so this is an expected
// failure; the message names the key and where it was found.
class CodeOutlineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A code outline as an agent reads it from a source tree, read leniently
// into plain values: texts are text forms, numbers of another kind and flags
// other than true count as absent, and list entries that are not objects
// are skipped. Only a list key holding neither a list nor null fails.

// A class member, a top-level function or a top-level variable.
struct CodeMember {
    std::string name{};        // text form; "null" when absent
    std::string kind{};        // empty when absent or null
    std::int64_t line = 0;   // truncated; 0 when absent or not a number
    std::string idSuffix{};    // text form of "line", or the member's index when it has none
    bool isStatic = false;
};

struct CodeClass {
    std::string name{};  // empty for an anonymous class
    std::string kind{};  // "class" when absent or null
    std::int64_t line = 0;
    bool isAbstract = false;
    std::string extendsName{};  // empty when absent or null
    std::vector<std::string> with{};
    std::vector<std::string> implements{};
    std::string on{};  // type names separated by ","; empty when absent or null
    std::vector<CodeMember> members{};
};

struct CodeFile {
    std::string path{};  // text form; "null" when absent
    std::string lang{};  // the outline's language when absent or null
    std::int64_t lines = 0;
    std::string library{};  // empty when absent or null
    std::string partOf{};   // empty when absent or null
    std::vector<std::string> imports{};
    std::vector<std::string> parts{};
    std::vector<CodeClass> classes{};
    std::vector<CodeMember> members{};  // the functions, then the variables
};

// The files in outline order. Throws CodeOutlineError for a list key (files,
// classes, functions, variables, imports, parts, with, implements, members)
// that holds neither a list nor null.
std::vector<CodeFile> readCodeOutline(const boost::json::object& outline);

}  // namespace quorvel::code_graph
