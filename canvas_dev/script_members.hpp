#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::canvas_dev {

// Brace depth of a C-family source text (JavaScript, TypeScript, Java), so
// that declarations can be placed by where they stand rather than by what
// ctags remembered: ctags loses the class scope of TypeScript members after
// some constructs, and reports their locals as top-level names.
class BraceDepths {
public:
    // Comments and string literals are skipped; template literals too, with
    // the code of their "${...}" parts.
    explicit BraceDepths(std::string_view text);

    // The depth at the start of a line (1-based); 0 for lines past the end.
    int atLine(std::int64_t line) const;

    // The text of a line (1-based), comments blanked; empty past the end.
    std::string_view lineText(std::int64_t line) const;

    std::int64_t lineCount() const { return static_cast<std::int64_t>(depths_.size()); }

private:
    std::string code_;                    // the text with comments blanked
    std::vector<std::string_view> lines_;  // into code_
    std::vector<int> depths_;
};

struct ScriptMember {
    std::string name{};
    std::string kind{};  // "method" or "field"
    std::int64_t line = 0;
    bool isStatic = false;
};

// The members declared directly in the body of the class or interface
// whose declaration starts on `classLine`: methods (constructor, getters,
// setters, arrow-function properties included) and fields, in source order.
// Nothing when the line opens no body.
std::vector<ScriptMember> scriptClassMembers(const BraceDepths& depths, std::int64_t classLine);

// Java: the methods declared directly in the body that the line opens, as
// an enum constant with a body or a field holding an anonymous class does
// ("PLUS {", "Runnable r = new Runnable() {"); ctags reports none of them.
std::vector<ScriptMember> javaBodyMethods(const BraceDepths& depths, std::int64_t line);

// The last line of the body that the declaration on `line` opens; `line`
// itself when it opens none.
std::int64_t bodyEnd(const BraceDepths& depths, std::int64_t line);

}  // namespace quorvel::canvas_dev
