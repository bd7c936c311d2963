/*
 * Reads a JSON code outline into plain CodeFile values. readCodeOutline walks the files, readFile
 * reads each file with its classes and top-level members, and readClass and readFile share
 * readMembers. Every list goes through listAt, so a key of the wrong kind throws from there and
 * ends the whole read without a partial result. Scalar values never stop the read but fall back to
 * defaults.
 */
#include "quorvel_core/code_graph/code_outline.hpp"

#include "quorvel_core/json/field_reader.hpp"
#include "quorvel_core/json/text_form.hpp"

#include <boost/json/array.hpp>

#include <cmath>
#include <limits>

namespace quorvel::code_graph {
namespace {

namespace bj = boost::json;

// A list key's entries; none when the key is absent or null. `where` gives
// the place for the message, made only when there is one to write.
template <class Where>
const bj::array* listAt(const bj::object& entry, std::string_view key, Where where) {
    // A null pointer stands for an absent list, and textForms and readMembers both accept it, so
    // callers can pass the result straight on.
    const bj::value* value = json::presentValue(entry, key);
    if (!value) return nullptr;
    if (const bj::array* list = value->if_array()) return list;
    std::string message = "code outline: \"";
    message += key;
    message += '"';
    message += where();
    message += " must be a list or null, not ";
    message += bj::to_string(value->kind());
    throw CodeOutlineError(message);
}

// " of file "lib/a.dart"", for messages.
std::string inFile(std::string_view path) { return " of file \"" + std::string(path) + "\""; }

// Keeps every entry in order, whatever its kind, so a number in the list becomes its text instead
// of being skipped as in the object lists.
std::vector<std::string> textForms(const bj::array* list) {
    std::vector<std::string> texts;
    if (!list) return texts;
    texts.reserve(list->size());
    for (const bj::value& entry : *list) texts.push_back(json::textForm(entry));
    return texts;
}

// Cut towards zero and held within the 64-bit range.
std::int64_t truncatedNumber(const bj::object& entry, std::string_view key) {
    // A JSON number may be held as a signed integer, an unsigned integer or a double, so each is
    // handled in turn. For example, 12.9 gives 12, -2.7 gives -2, and the string "12" gives 0.
    const bj::value* value = entry.if_contains(key);
    if (!value) return 0;
    if (value->is_int64()) return value->get_int64();
    if (value->is_uint64()) {
        constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
        // Compared as unsigned before the cast, because a value above the signed maximum would
        // otherwise come out negative.
        return value->get_uint64() > static_cast<std::uint64_t>(kMax) ? kMax : static_cast<std::int64_t>(value->get_uint64());
    }
    if (!value->is_double()) return 0;
    const double cut = std::trunc(value->get_double());
    // 2^63 is the first double past the range; the least value is exact.
    constexpr double kTooLarge = 9223372036854775808.0;
    // Both bounds are tested before the cast, since converting a double outside the integer's
    // range is undefined behaviour.
    if (cut >= kTooLarge) return std::numeric_limits<std::int64_t>::max();
    if (cut < -kTooLarge) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(cut);
}

// Appends the object entries of a member list. A member's id ends in its
// line as written, or in its index when it gives none.
void readMembers(const bj::array* list, std::vector<CodeMember>& members, std::string_view forcedKind = {}) {
    if (!list) return;
    for (const bj::value& value : *list) {
        const bj::object* entry = value.if_object();
        if (!entry) continue;
        const bj::value* line = json::presentValue(*entry, "line");
        members.push_back({
            .name = json::textFormOf(*entry, "name"),
            .kind = forcedKind.empty() ? json::textFormOr(*entry, "kind", "") : std::string(forcedKind),
            .line = truncatedNumber(*entry, "line"),
            .idSuffix = line ? json::textForm(*line) : std::to_string(members.size()),
            .isStatic = json::isTrue(*entry, "static"),
        });
    }
}

CodeClass readClass(const bj::object& entry, std::string_view path) {
    CodeClass codeClass{
        .name = json::textFormOr(entry, "name", ""),
        .kind = json::textFormOr(entry, "kind", "class"),
        .line = truncatedNumber(entry, "line"),
        .isAbstract = json::isTrue(entry, "abstract"),
        .extendsName = json::textFormOr(entry, "extends", ""),
        .on = json::textFormOr(entry, "on", ""),
    };
    // Captures codeClass by reference, so the name must be read before the first listAt call for
    // it to appear in a message.
    const auto where = [&] { return " of class \"" + codeClass.name + "\" in file \"" + std::string(path) + "\""; };
    codeClass.with = textForms(listAt(entry, "with", where));
    codeClass.implements = textForms(listAt(entry, "implements", where));
    readMembers(listAt(entry, "members", where), codeClass.members);
    return codeClass;
}

// The file's own "lang" wins over outlineLang, which only fills in when the file gives none.
CodeFile readFile(const bj::object& entry, std::string_view outlineLang) {
    CodeFile file{
        .path = json::textFormOf(entry, "path"),
        .lang = json::textFormOr(entry, "lang", outlineLang),
        .lines = truncatedNumber(entry, "lines"),
        .library = json::textFormOr(entry, "library", ""),
        .partOf = json::textFormOr(entry, "partOf", ""),
    };
    const auto where = [&] { return inFile(file.path); };
    file.imports = textForms(listAt(entry, "imports", where));
    file.parts = textForms(listAt(entry, "parts", where));
    if (const bj::array* classes = listAt(entry, "classes", where)) {
        file.classes.reserve(classes->size());
        for (const bj::value& value : *classes) {
            if (const bj::object* codeClass = value.if_object()) file.classes.push_back(readClass(*codeClass, file.path));
        }
    }
    // One member list: the functions, then the variables.
    readMembers(listAt(entry, "functions", where), file.members, "function");
    // Must follow the functions, because the index used for a missing line goes on from them:
    // after two functions, a first variable without a line gets the suffix "2".
    readMembers(listAt(entry, "variables", where), file.members, "variable");
    return file;
}

}  // namespace

std::vector<CodeFile> readCodeOutline(const bj::object& outline) {
    std::vector<CodeFile> files;
    const bj::array* entries = listAt(outline, "files", [] { return std::string(); });
    if (!entries) return files;
    // The default for files that name no language; "dart" applies only when the outline names none
    // either.
    const std::string lang = json::textFormOr(outline, "lang", "dart");
    files.reserve(entries->size());
    for (const bj::value& value : *entries) {
        if (const bj::object* file = value.if_object()) files.push_back(readFile(*file, lang));
    }
    return files;
}

}  // namespace quorvel::code_graph
