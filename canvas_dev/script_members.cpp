/*
 * Finds the members of a class, or the methods of a Java body, line by line without a parser.
 * BraceDepths first blanks comments and records the bracket depth at which lines start; bodyEnd
 * uses these depths to find where a body stops; bodyMembers then hands the lines exactly one level
 * inside to memberOn or javaMethodOn, which judge a line by its text alone. A declaration is thus
 * recognised from the line its name stands on, and a line yields at most one member.
 */
#include "canvas_dev/script_members.hpp"

#include "canvas_dev/source_comments.hpp"
#include "quorvel_core/text/trim.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <cctype>

namespace quorvel::canvas_dev {
namespace {

// A declaration's head may run over a few lines before its body opens
// ("class A\n  extends B\n  implements C {").
constexpr std::int64_t kMaxHeadLines = 8;

// The cast matters: isalpha is undefined for negative char values, which bytes of non-ASCII text
// can be.
bool isIdentifierStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#'; }
bool isIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#'; }

// One past the end of the literal opened at `at`; a quote ends with its line.
std::size_t skipLiteral(std::string_view text, std::size_t at) {
    const char quote = text[at];
    for (std::size_t i = at + 1; i < text.size(); ++i) {
        if (text[i] == '\\') {
            ++i;
        } else if (text[i] == quote || (text[i] == '\n' && quote != '`')) {
            // A line feed that cuts a quote off is left for the caller, which still has to count
            // that line.
            return text[i] == '\n' ? i : i + 1;
        }
    }
    return text.size();
}

std::string_view takeWord(std::string_view& text) {
    std::size_t end = 0;
    while (end < text.size() && isIdentifierChar(text[end])) ++end;
    const std::string_view word = text.substr(0, end);
    text.remove_prefix(end);
    text = text::trimmed(text);
    return word;
}

bool isModifier(std::string_view word) {
    static constexpr std::array<std::string_view, 12> kModifiers = {
        "public", "private", "protected", "static", "readonly", "async", "abstract", "override", "declare", "get", "set", "accessor"};
    for (const std::string_view modifier : kModifiers) {
        if (word == modifier) return true;
    }
    return false;
}

// The member a class body line declares, if it declares one.
std::optional<ScriptMember> memberOn(std::string_view text, std::int64_t line) {
    text = text::trimmed(text);
    ScriptMember member{.line = line};
    for (;;) {
        if (text.starts_with('*')) {
            text = text::trimmed(text.substr(1));
            continue;
        }
        // Computed names ("[key]() {"), decorators and closing braces start with no identifier and
        // declare nothing here.
        if (text.empty() || !isIdentifierStart(text.front())) return std::nullopt;
        std::string_view rest = text;
        const std::string_view word = takeWord(rest);
        // A modifier word counts as one only when a name follows: in "get size() {" get is
        // dropped, while in "static = 1;" static is itself the name.
        const bool nameFollows = !rest.empty() && (isIdentifierStart(rest.front()) || rest.front() == '*' || rest.front() == '[');
        if (!isModifier(word) || !nameFollows) break;
        member.isStatic = member.isStatic || word == "static";
        text = rest;
    }
    member.name = std::string(takeWord(text));
    if (!text.empty() && (text.front() == '?' || text.front() == '!')) text = text::trimmed(text.substr(1));
    // A name alone on its line counts as a field, as if a semicolon followed.
    const char next = text.empty() ? ';' : text.front();
    if (next == '(' || next == '<') {
        member.kind = "method";
    } else if (next == '=' || next == ':' || next == ';' || next == ',') {
        // "name = (...) =>" and "name: Type = function" hold functions.
        const auto value = text.find('=');
        // "run = () => {" is a method because "=>" is found from the equals sign on; "total = 3;"
        // stays a field.
        const bool function = value != std::string_view::npos && !text.starts_with("==") &&
                              (text.find("=>", value) != std::string_view::npos || text.find("function", value) != std::string_view::npos);
        member.kind = function ? "method" : "field";
    } else {
        return std::nullopt;
    }
    return member;
}

// Words that would make a statement look like a declaration: "return sum(a)" has a word and a name
// before the parenthesis, just as "int sum(a)" has.
bool isStatementWord(std::string_view word) {
    static constexpr std::array<std::string_view, 12> kStatements = {
        "return", "new", "if", "for", "while", "switch", "throw", "else", "case", "this", "super", "do"};
    return std::find(kStatements.begin(), kStatements.end(), word) != kStatements.end();
}

// "public int applyAsInt(int a, int b) {": a type and a name before "(",
// annotations before them skipped.
// The line without the annotations that open it ("@Override void run()").
std::string_view withoutAnnotations(std::string_view text) {
    text = text::trimmed(text);
    while (text.starts_with('@')) {
        text.remove_prefix(1);
        while (!text.empty() && (isIdentifierChar(text.front()) || text.front() == '.')) text.remove_prefix(1);
        text = text::trimmed(text);
        if (!text.starts_with('(')) continue;
        const auto close = text.find(')');
        // Arguments end at the first closing parenthesis; if they run on to the next line, nothing
        // is left and the line yields no method.
        text = close == std::string_view::npos ? std::string_view() : text::trimmed(text.substr(close + 1));
    }
    return text;
}

std::optional<ScriptMember> javaMethodOn(std::string_view text, std::int64_t line) {
    text = withoutAnnotations(text);
    const auto open = text.find('(');
    if (text.empty() || open == std::string_view::npos) return std::nullopt;
    std::string_view head = text::trimmed(text.substr(0, open));
    std::string_view first = head;
    const std::string_view firstWord = takeWord(first);
    std::size_t nameStart = head.size();
    while (nameStart > 0 && isIdentifierChar(head[nameStart - 1])) --nameStart;
    const std::string_view name = head.substr(nameStart);
    // "public int applyAsInt(" splits into the name applyAsInt and "public int" before it. A bare
    // call such as "run(" has nothing before the name and is rejected.
    const bool typed = nameStart > 0 && !text::trimmed(head.substr(0, nameStart)).empty();
    if (name.empty() || !typed || isStatementWord(firstWord) || head.find('=') != std::string_view::npos) return std::nullopt;
    return ScriptMember{.name = std::string(name), .kind = "method", .line = line};
}

}  // namespace

BraceDepths::BraceDepths(std::string_view text) : code_(withoutComments(text)) {
    // Lines are cut from code_ and not from the argument, since the views must stay valid after
    // the constructor returns.
    const std::string_view code = code_;
    int depth = 0;
    std::size_t lineStart = 0;
    // An entry holds the depth at the start of its line. For the lines "class A {", "x;" and "}"
    // the depths are 0, 1, 1: a closing bracket counts from the line after it.
    depths_.push_back(0);
    for (std::size_t i = 0; i < code.size();) {
        const char c = code[i];
        if (c == '"' || c == '\'' || c == '`') {
            i = skipLiteral(code, i);
            continue;
        }
        if (c == '{' || c == '(' || c == '[') ++depth;
        if ((c == '}' || c == ')' || c == ']') && depth > 0) --depth;
        if (c == '\n') {
            lines_.push_back(code.substr(lineStart, i - lineStart));
            lineStart = i + 1;
            depths_.push_back(depth);
        }
        ++i;
    }
    // The last line has no line feed to end it; adding it here keeps lines_ as long as depths_.
    lines_.push_back(code.substr(lineStart));
}

int BraceDepths::atLine(std::int64_t line) const {
    if (line < 1 || line > lineCount()) return 0;
    return depths_[static_cast<std::size_t>(line - 1)];
}

std::string_view BraceDepths::lineText(std::int64_t line) const {
    if (line < 1 || line > lineCount()) return {};
    return lines_[static_cast<std::size_t>(line - 1)];
}

std::int64_t bodyEnd(const BraceDepths& depths, std::int64_t line) {
    const int outer = depths.atLine(line);
    std::int64_t open = line;
    while (open - line < kMaxHeadLines && open < depths.lineCount() && depths.lineText(open).find('{') == std::string_view::npos) ++open;
    // A body closed on the line that opens it ("class A {}") holds nothing.
    if (depths.atLine(open + 1) <= outer) return line;
    std::int64_t last = open + 1;
    while (last < depths.lineCount() && depths.atLine(last + 1) > outer) ++last;
    return last;
}

// What `readOn` finds on the lines directly inside the body the line opens.
template <typename ReadOn>
std::vector<ScriptMember> bodyMembers(const BraceDepths& depths, std::int64_t line, ReadOn readOn) {
    std::vector<ScriptMember> members;
    const int inside = depths.atLine(line) + 1;
    const std::int64_t end = bodyEnd(depths, line);
    for (std::int64_t at = line + 1; at <= end; ++at) {
        // Deeper lines belong to method bodies or parameter lists. The further lines of a head
        // that runs over several are still at the outer depth and are passed over too.
        if (depths.atLine(at) != inside) continue;
        if (auto member = readOn(depths.lineText(at), at)) members.push_back(std::move(*member));
    }
    return members;
}

std::vector<ScriptMember> javaBodyMethods(const BraceDepths& depths, std::int64_t line) {
    return bodyMembers(depths, line, javaMethodOn);
}

std::vector<ScriptMember> scriptClassMembers(const BraceDepths& depths, std::int64_t classLine) {
    return bodyMembers(depths, classLine, memberOn);
}

}  // namespace quorvel::canvas_dev
