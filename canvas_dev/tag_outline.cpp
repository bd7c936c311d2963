#include "canvas_dev/tag_outline.hpp"

#include "quorvel_core/text/split.hpp"
#include "quorvel_core/text/trim.hpp"

#include <boost/json/array.hpp>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace quorvel::canvas_dev {
namespace {

namespace bj = boost::json;

const std::set<std::string_view> kClassKinds = {"class", "struct", "union", "interface", "enum"};
const std::set<std::string_view> kFunctionKinds = {"function", "prototype", "method", "generator", "getter", "setter"};
const std::set<std::string_view> kVariableKinds = {"variable", "externvar", "constant", "member", "field", "property"};
const std::set<std::string_view> kConstantKinds = {"enumerator", "enumConstant"};
const std::set<std::string_view> kOuterScopeKinds = {"namespace", "package", "module"};

std::string_view textOf(const bj::object& tag, std::string_view key) {
    const auto* value = tag.if_contains(key);
    return value && value->is_string() ? std::string_view(value->get_string()) : std::string_view();
}

std::int64_t lineOf(const bj::object& tag) {
    const auto* value = tag.if_contains("line");
    return value && value->is_int64() ? value->get_int64() : 0;
}

bool isWordAt(std::string_view text, std::size_t at, std::size_t length) {
    const auto isWordChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; };
    const bool startsWord = at == 0 || !isWordChar(text[at - 1]);
    const bool endsWord = at + length >= text.size() || !isWordChar(text[at + length]);
    return startsWord && endsWord;
}

// Where `word` first stands as a whole word in text; npos when it does not.
std::size_t findWord(std::string_view text, std::string_view word) {
    for (auto at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
        if (isWordAt(text, at, word.size())) return at;
    }
    return std::string_view::npos;
}

// The declaration line ctags keeps as its search pattern says `modifier`
// before the tag's name ("static int count;", "abstract class Shape").
bool declaredWith(const bj::object& tag, std::string_view modifier) {
    const std::string_view pattern = textOf(tag, "pattern");
    const auto modifierAt = findWord(pattern, modifier);
    return modifierAt != std::string_view::npos && modifierAt < findWord(pattern, textOf(tag, "name"));
}

bool listHas(std::string_view commaList, std::string_view item) {
    const std::vector<std::string_view> items = text::split(commaList, ',');
    return std::find(items.begin(), items.end(), item) != items.end();
}

bool isStatic(const bj::object& tag) {
    const std::string_view decorators = textOf(tag, "decorators");
    return listHas(textOf(tag, "properties"), "static") || listHas(decorators, "staticmethod") ||
           listHas(decorators, "classmethod") || declaredWith(tag, "static");
}

// The base names of ctags' "inherits", split at commas outside template
// brackets; Python keyword arguments such as metaclass=M are no bases.
std::vector<std::string> basesOf(const bj::object& tag) {
    const std::string_view inherits = textOf(tag, "inherits");
    std::vector<std::string> bases;
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= inherits.size(); ++i) {
        const char c = i < inherits.size() ? inherits[i] : ',';
        if (c == '<' || c == '(' || c == '[') ++depth;
        if (c == '>' || c == ')' || c == ']') --depth;
        if (c != ',' || depth > 0) continue;
        const auto base = text::trimmed(inherits.substr(start, i - start));
        if (!base.empty() && base.find('=') == std::string_view::npos) bases.emplace_back(base);
        start = i + 1;
    }
    return bases;
}

void addBases(bj::object& entry, const bj::object& tag) {
    const std::string_view pattern = textOf(tag, "pattern");
    const auto implementsAt = findWord(pattern, "implements");
    const std::string_view implemented = implementsAt == std::string_view::npos ? std::string_view() : pattern.substr(implementsAt);
    bj::array implements;
    for (const auto& base : basesOf(tag)) {
        const bool isImplemented = findWord(implemented, base) != std::string_view::npos;
        if (!isImplemented && !entry.contains("extends")) {
            entry["extends"] = base;
        } else {
            implements.emplace_back(base);
        }
    }
    if (!implements.empty()) entry["implements"] = std::move(implements);
}

bool isAnonymous(const bj::object& tag) { return listHas(textOf(tag, "extras"), "anonymous"); }

bj::object classEntry(const bj::object& tag) {
    bj::object entry{{"name", isAnonymous(tag) ? "" : textOf(tag, "name")}, {"kind", textOf(tag, "kind")}, {"line", lineOf(tag)}};
    if (declaredWith(tag, "abstract")) entry["abstract"] = true;
    addBases(entry, tag);
    entry["members"] = bj::array();
    return entry;
}

bool isFunctionLike(const bj::object& tag, SourceLanguage language) {
    const std::string_view kind = textOf(tag, "kind");
    // Python calls its methods "member", which C++ uses for fields.
    return kFunctionKinds.contains(kind) || (kind == "member" && language == SourceLanguage::Python);
}

// "method", "field" or "constant"; empty for kinds that are no members.
std::string_view memberKindOf(const bj::object& tag, SourceLanguage language) {
    const std::string_view kind = textOf(tag, "kind");
    if (kConstantKinds.contains(kind)) return "constant";
    if (isFunctionLike(tag, language)) return "method";
    if (kVariableKinds.contains(kind)) return "field";
    return {};
}

bj::object memberEntry(std::string_view name, std::string_view kind, const bj::object& tag) {
    bj::object entry{{"name", name}, {"kind", kind}, {"line", lineOf(tag)}};
    if (isStatic(tag)) entry["static"] = true;
    return entry;
}

std::string scopeSeparator(SourceLanguage language) {
    return language == SourceLanguage::C || language == SourceLanguage::Cpp ? "::" : ".";
}

std::string fullNameOf(const bj::object& tag, SourceLanguage language) {
    const std::string_view scope = textOf(tag, "scope");
    const std::string name(textOf(tag, "name"));
    return scope.empty() ? name : std::string(scope) + scopeSeparator(language) + name;
}

// Builds the entry's lists while the tags are walked once.
class SymbolCollector {
public:
    explicit SymbolCollector(SourceLanguage language) : language_(language) {}

    void addClass(const bj::object& tag) {
        classIndex_[fullNameOf(tag, language_)] = classes_.size();
        classes_.push_back(classEntry(tag));
    }

    void addOther(const bj::object& tag) {
        const std::string_view scopeKind = textOf(tag, "scopeKind");
        if (scopeKind.empty() || kOuterScopeKinds.contains(scopeKind)) return addTopLevel(textOf(tag, "name"), tag);
        if (!kClassKinds.contains(scopeKind)) return;  // a local
        const auto owner = classIndex_.find(std::string(textOf(tag, "scope")));
        if (owner == classIndex_.end()) return addTopLevel(outOfClassName(tag), tag);
        const std::string_view kind = memberKindOf(tag, language_);
        if (kind.empty()) return;
        classes_[owner->second].as_object()["members"].as_array().push_back(memberEntry(textOf(tag, "name"), kind, tag));
    }

    void storeInto(bj::object& fileEntry) {
        fileEntry["classes"] = std::move(classes_);
        fileEntry["functions"] = std::move(functions_);
        fileEntry["variables"] = std::move(variables_);
    }

private:
    void addTopLevel(std::string_view name, const bj::object& tag) {
        if (isFunctionLike(tag, language_)) {
            functions_.push_back(memberEntry(name, "function", tag));
        } else if (kVariableKinds.contains(textOf(tag, "kind"))) {
            variables_.push_back(memberEntry(name, "variable", tag));
        }
    }

    // "Shape::area" for the definition of geo::Shape::area in a .cpp file.
    std::string outOfClassName(const bj::object& tag) const {
        const std::string_view scope = textOf(tag, "scope");
        const std::string separator = scopeSeparator(language_);
        const auto lastSeparator = scope.rfind(separator);
        const std::string_view owner = lastSeparator == std::string_view::npos ? scope : scope.substr(lastSeparator + separator.size());
        return std::string(owner) + separator + std::string(textOf(tag, "name"));
    }

    SourceLanguage language_;
    std::map<std::string, std::size_t> classIndex_;
    bj::array classes_;
    bj::array functions_;
    bj::array variables_;
};

bool isLocal(const bj::object& tag) {
    const std::string_view scopeKind = textOf(tag, "scopeKind");
    return !scopeKind.empty() && !kOuterScopeKinds.contains(scopeKind) && !kClassKinds.contains(scopeKind);
}

}  // namespace

void addTagSymbols(bj::object& fileEntry, const std::vector<const bj::object*>& tags, SourceLanguage language) {
    SymbolCollector collector(language);
    // Classes first, so that members listed before their class (ctags keeps
    // source order, and a nested class can follow its owner's members) find it.
    for (const auto* tag : tags) {
        if (kClassKinds.contains(textOf(*tag, "kind")) && !isLocal(*tag)) collector.addClass(*tag);
    }
    for (const auto* tag : tags) {
        if (!kClassKinds.contains(textOf(*tag, "kind"))) collector.addOther(*tag);
    }
    collector.storeInto(fileEntry);
}

}  // namespace quorvel::canvas_dev
