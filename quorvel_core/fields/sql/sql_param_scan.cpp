#include "quorvel_core/fields/sql/sql_param_scan.hpp"

#include <algorithm>
#include <array>
#include <optional>

namespace quorvel::fields {

namespace {

constexpr std::array<std::string_view, 4> kBraceKinds{"ident", "dir", "int", "raw"};

bool isNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isNameChar(char c) { return isNameStart(c) || (c >= '0' && c <= '9'); }
bool isLowerLetter(char c) { return c >= 'a' && c <= 'z'; }

// The end of the run of characters from `from` that satisfy `accept`.
template <typename Accept>
std::size_t runEnd(std::string_view text, std::size_t from, Accept accept) {
    while (from < text.size() && accept(text[from])) ++from;
    return from;
}

// The position after a run quoted by text[start]. Two quotes in a row stand
// for one; a backslash escapes the next character where `backslashEscapes`.
std::size_t skipQuoted(std::string_view sql, std::size_t start, bool backslashEscapes) {
    const char quote = sql[start];
    std::size_t i = start + 1;
    while (i < sql.size()) {
        const char c = sql[i];
        if (c == '\\' && backslashEscapes) {
            i += 2;
        } else if (c != quote) {
            ++i;
        } else if (i + 1 < sql.size() && sql[i + 1] == quote) {
            i += 2;
        } else {
            return i + 1;
        }
    }
    return sql.size();
}

// The position after the next occurrence of `end` from `from`, or the end.
std::size_t skipPast(std::string_view sql, std::size_t from, std::string_view end) {
    const std::size_t found = sql.find(end, from);
    return found == std::string_view::npos ? sql.size() : found + end.size();
}

struct Found {
    SqlParamRef ref;
    std::size_t next;  // the position after the reference
};

// A colon parameter at `colon`: not a cast or an assignment, not glued to a
// name before it, and followed by a name.
std::optional<Found> colonParam(std::string_view sql, std::size_t colon) {
    if (colon > 0 && (sql[colon - 1] == ':' || isNameChar(sql[colon - 1]))) return std::nullopt;
    const std::size_t nameStart = colon + 1;
    if (nameStart >= sql.size() || !isNameStart(sql[nameStart])) return std::nullopt;
    const std::size_t nameEnd = runEnd(sql, nameStart, isNameChar);
    return Found{{"value", std::string(sql.substr(nameStart, nameEnd - nameStart))}, nameEnd};
}

[[noreturn]] void throwUnknownKind(const std::string& name, std::string_view kind) {
    std::string known;
    for (std::string_view each : kBraceKinds) {
        if (!known.empty()) known += ", ";
        known += each;
    }
    throw SqlParamError("параметр {" + name + ":" + std::string(kind) + "} — неизвестный вид (есть: " + known + ")");
}

// A brace parameter {name:kind} at `brace`, the kind in lower-case letters.
std::optional<Found> braceParam(std::string_view sql, std::size_t brace) {
    const std::size_t nameStart = brace + 1;
    if (nameStart >= sql.size() || !isNameStart(sql[nameStart])) return std::nullopt;
    const std::size_t nameEnd = runEnd(sql, nameStart, isNameChar);
    if (nameEnd >= sql.size() || sql[nameEnd] != ':') return std::nullopt;
    const std::size_t kindEnd = runEnd(sql, nameEnd + 1, isLowerLetter);
    if (kindEnd == nameEnd + 1 || kindEnd >= sql.size() || sql[kindEnd] != '}') return std::nullopt;

    std::string name(sql.substr(nameStart, nameEnd - nameStart));
    std::string_view kind = sql.substr(nameEnd + 1, kindEnd - nameEnd - 1);
    if (std::find(kBraceKinds.begin(), kBraceKinds.end(), kind) == kBraceKinds.end()) throwUnknownKind(name, kind);
    return Found{{std::string(kind), std::move(name)}, kindEnd + 1};
}

}  // namespace

void scanSqlParams(std::string_view sql, const std::function<void(const SqlParamRef&)>& onParam) {
    std::size_t i = 0;
    while (i < sql.size()) {
        const char c = sql[i];
        const char next = i + 1 < sql.size() ? sql[i + 1] : '\0';
        if (c == '\'' || c == '"') {
            i = skipQuoted(sql, i, true);
        } else if (c == '`') {
            i = skipQuoted(sql, i, false);
        } else if ((c == '-' && next == '-') || c == '#') {
            i = skipPast(sql, i + 1, "\n");
        } else if (c == '/' && next == '*') {
            i = skipPast(sql, i + 2, "*/");
        } else if (c == ':' && next == ':') {
            i += 2;
        } else if (c == ':' && next != '=') {
            std::optional<Found> found = colonParam(sql, i);
            if (found) onParam(found->ref);
            i = found ? found->next : i + 1;
        } else if (c == '{') {
            std::optional<Found> found = braceParam(sql, i);
            if (found) onParam(found->ref);
            i = found ? found->next : i + 1;
        } else {
            ++i;
        }
    }
}

}  // namespace quorvel::fields
