#include "canvas_dev/tag_outline.hpp"

#include "canvas_dev/language_model.hpp"
#include "canvas_dev/script_members.hpp"
#include "quorvel_core/text/split.hpp"
#include "quorvel_core/text/trim.hpp"

#include <boost/json/array.hpp>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace quorvel::canvas_dev {
namespace {

namespace bj = boost::json;

// Scopes whose members are top-level names of the file.
const std::set<std::string_view> kOuterScopeKinds = {"namespace", "package", "module"};

std::string_view textOf(const bj::object& tag, std::string_view key) {
    const auto* value = tag.if_contains(key);
    return value && value->is_string() ? std::string_view(value->get_string()) : std::string_view();
}

std::int64_t lineOf(const bj::object& tag) {
    const auto* value = tag.if_contains("line");
    return value && value->is_int64() ? value->get_int64() : 0;
}

// The last line of a tag's definition; its own line when ctags gives none.
std::int64_t endLineOf(const bj::object& tag) {
    const auto* value = tag.if_contains("end");
    return value && value->is_int64() ? value->get_int64() : lineOf(tag);
}

bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; }

bool isWordAt(std::string_view text, std::size_t at, std::size_t length) {
    const bool startsWord = at == 0 || !isWordChar(text[at - 1]);
    const bool endsWord = at + length >= text.size() || !isWordChar(text[at + length]);
    return startsWord && endsWord;
}

// Where `word` first stands as a whole word in text, from `from`; npos when it does not.
std::size_t findWord(std::string_view text, std::string_view word, std::size_t from = 0) {
    if (word.empty()) return std::string_view::npos;
    for (auto at = text.find(word, from); at != std::string_view::npos; at = text.find(word, at + 1)) {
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

bool isAnonymous(const bj::object& tag) { return listHas(textOf(tag, "extras"), "anonymous"); }

// Names separated by commas outside brackets; Python keyword arguments
// such as metaclass=M are no bases.
std::vector<std::string> baseList(std::string_view text) {
    std::vector<std::string> bases;
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const char c = i < text.size() ? text[i] : ',';
        if (c == '<' || c == '(' || c == '[') ++depth;
        if (c == '>' || c == ')' || c == ']') --depth;
        if (c != ',' || depth > 0) continue;
        const auto base = text::trimmed(text.substr(start, i - start));
        if (!base.empty() && base.find('=') == std::string_view::npos) bases.emplace_back(base);
        start = i + 1;
    }
    return bases;
}

struct Bases {
    std::vector<std::string> extended;
    std::vector<std::string> implemented;
};

// "class A<T> extends B implements C, D {" read from the declaration line;
// empty when the line names no base (or the head runs over several lines).
Bases declaredBases(const bj::object& tag) {
    std::string_view line = textOf(tag, "pattern");
    line = line.substr(0, line.find('{'));
    const auto nameAt = findWord(line, textOf(tag, "name"));
    if (nameAt == std::string_view::npos) return {};
    line.remove_prefix(nameAt);
    const auto extendsAt = findWord(line, "extends");
    const auto implementsAt = findWord(line, "implements");
    const auto endOf = [&](std::size_t from) {
        const auto next = std::min({findWord(line, "implements", from), findWord(line, "permits", from), line.size()});
        return line.substr(from, next - from);
    };
    Bases bases;
    if (extendsAt != std::string_view::npos) bases.extended = baseList(endOf(extendsAt + 7));
    if (implementsAt != std::string_view::npos) bases.implemented = baseList(endOf(implementsAt + 10));
    for (auto* list : {&bases.extended, &bases.implemented}) {
        for (std::string& base : *list) base = std::string(text::trimmed(base.substr(0, base.rfind("$/"))));
    }
    return bases;
}

// ctags' "inherits": the bases it found, with those the declaration names
// after "implements" told apart.
Bases inheritedBases(const bj::object& tag) {
    const std::string_view pattern = textOf(tag, "pattern");
    const auto implementsAt = findWord(pattern, "implements");
    const std::string_view implemented = implementsAt == std::string_view::npos ? std::string_view() : pattern.substr(implementsAt);
    Bases bases;
    for (auto& base : baseList(textOf(tag, "inherits"))) {
        const std::string bare = base.substr(0, base.find('<'));
        auto& list = findWord(implemented, bare) != std::string_view::npos ? bases.implemented : bases.extended;
        list.push_back(std::move(base));
    }
    return bases;
}

void addBases(bj::object& entry, const bj::object& tag, const LanguageModel& model) {
    Bases bases = model.basesFromDeclaration ? declaredBases(tag) : Bases{};
    if (bases.extended.empty() && bases.implemented.empty()) bases = inheritedBases(tag);
    // Only the first base extends; the further ones of a language with
    // multiple inheritance are mixed in beside it.
    if (!bases.extended.empty()) entry["extends"] = bases.extended.front();
    bj::array with;
    for (std::size_t i = 1; i < bases.extended.size(); ++i) with.emplace_back(bases.extended[i]);
    if (!with.empty()) entry["with"] = std::move(with);
    bj::array implements;
    for (const std::string& base : bases.implemented) implements.emplace_back(base);
    if (!implements.empty()) entry["implements"] = std::move(implements);
}

std::optional<TagMeaning> meaningOf(const LanguageModel& model, std::string_view kind) {
    const auto found = model.kinds.find(kind);
    if (found == model.kinds.end()) return std::nullopt;
    return found->second;
}

bj::object memberEntry(std::string_view name, std::string_view kind, std::int64_t line, bool isStaticMember) {
    bj::object entry{{"name", name}, {"kind", kind}, {"line", line}};
    if (isStaticMember) entry["static"] = true;
    return entry;
}

// A tag as the outline places it: its scope after anonymous types of C
// and C++ dissolved into their owners.
struct PlacedTag {
    const bj::object* tag;
    std::string scope;
    std::string scopeKind;
};

// Where a class of the entry stands: its index in the class list and its lines.
struct ClassLines {
    std::size_t index;
    std::int64_t first;
    std::int64_t last;
};

// Builds the entry's lists while the tags are walked.
class SymbolCollector {
public:
    SymbolCollector(SourceLanguage language, std::string_view source)
        : model_(languageModel(language)), source_(source) {
        if (needsSource(language) && !source.empty()) depths_.emplace(source);
    }

    void collect(const std::vector<const bj::object*>& tags) {
        if (model_.namesAnonymousTypes) nameAnonymousTypes(tags);
        std::vector<PlacedTag> placed;
        for (const auto* tag : tags) {
            if (auto where = place(*tag)) placed.push_back(std::move(*where));
        }
        // Classes first, so that members listed before their class (ctags
        // keeps source order, and a nested class can follow its owner's
        // members) find it.
        for (const PlacedTag& tag : placed) {
            if (meaningOf(model_, textOf(*tag.tag, "kind")) == TagMeaning::Type) addClass(tag);
        }
        for (const PlacedTag& tag : placed) {
            if (meaningOf(model_, textOf(*tag.tag, "kind")) != TagMeaning::Type) addOther(tag);
        }
    }

    void storeInto(bj::object& fileEntry) {
        fileEntry["classes"] = std::move(classes_);
        fileEntry["functions"] = std::move(functions_);
        fileEntry["variables"] = std::move(variables_);
    }

private:
    std::string fullNameOf(std::string_view scope, std::string_view name) const {
        return scope.empty() ? std::string(name) : std::string(scope) + std::string(model_.scopeSeparator) + std::string(name);
    }

    // An anonymous type named by a typedef takes its name; any other
    // dissolves, its members going to its owner.
    void nameAnonymousTypes(const std::vector<const bj::object*>& tags) {
        std::map<std::string, std::string, std::less<>> typedefNames;
        for (const auto* tag : tags) {
            const std::string_view typeRef = textOf(*tag, "typeref");
            const auto colon = typeRef.find(':');
            if (textOf(*tag, "kind") == "typedef" && colon != std::string_view::npos)
                typedefNames.emplace(fullNameOf(textOf(*tag, "scope"), typeRef.substr(colon + 1)), textOf(*tag, "name"));
        }
        for (const auto* tag : tags) {
            if (!isAnonymous(*tag) || meaningOf(model_, textOf(*tag, "kind")) != TagMeaning::Type) continue;
            const std::string fullName = fullNameOf(textOf(*tag, "scope"), textOf(*tag, "name"));
            const auto named = typedefNames.find(fullName);
            if (named != typedefNames.end()) {
                typedefNamed_.emplace(fullName, named->second);
            } else {
                dissolved_.emplace(fullName, PlacedTag{tag, std::string(textOf(*tag, "scope")), std::string(textOf(*tag, "scopeKind"))});
            }
        }
    }

    // Where the outline puts a tag; none for the tags it leaves out.
    std::optional<PlacedTag> place(const bj::object& tag) {
        const std::string_view kind = textOf(tag, "kind");
        const auto meaning = meaningOf(model_, kind);
        if (!meaning || isNoise(tag, *meaning)) return std::nullopt;
        PlacedTag placed{&tag, std::string(textOf(tag, "scope")), std::string(textOf(tag, "scopeKind"))};
        if (meaning == TagMeaning::Type && dissolved_.contains(fullNameOf(placed.scope, textOf(tag, "name")))) return std::nullopt;
        for (auto owner = dissolved_.find(placed.scope); owner != dissolved_.end(); owner = dissolved_.find(placed.scope)) {
            placed.scope = owner->second.scope;
            placed.scopeKind = owner->second.scopeKind;
        }
        if (depths_ && model_.placesByBraces && !placedByBraces(placed, *meaning)) return std::nullopt;
        return placed;
    }

    bool isNoise(const bj::object& tag, TagMeaning meaning) const {
        if (meaning == TagMeaning::Callable && model_.testMacros.contains(textOf(tag, "name")) && tag.contains("signature"))
            return true;
        return meaning == TagMeaning::Data && model_.importTypeRefs.contains(textOf(tag, "typeref"));
    }

    // With the source at hand, a name ctags gives no scope is top level
    // only outside every brace, and class and interface members come from
    // the bodies (ctags' own are dropped so none is listed twice).
    bool placedByBraces(const PlacedTag& placed, TagMeaning meaning) const {
        if (placed.scopeKind.empty()) return depths_->atLine(lineOf(*placed.tag)) == 0;
        const bool inScannedBody = placed.scopeKind == "class" || placed.scopeKind == "interface";
        return meaning == TagMeaning::Type || !inScannedBody;
    }

    bool isTypeScope(std::string_view scopeKind) const { return meaningOf(model_, scopeKind) == TagMeaning::Type; }

    bool isLocal(const PlacedTag& tag) const {
        return !tag.scopeKind.empty() && !kOuterScopeKinds.contains(tag.scopeKind) && !isTypeScope(tag.scopeKind);
    }

    void addClass(const PlacedTag& placed) {
        if (isLocal(placed)) return;
        const bj::object& tag = *placed.tag;
        const std::string fullName = fullNameOf(placed.scope, textOf(tag, "name"));
        const auto typedefName = typedefNamed_.find(fullName);
        std::string_view name = typedefName != typedefNamed_.end() ? std::string_view(typedefName->second)
                                : isAnonymous(tag)                  ? std::string_view()
                                                                    : textOf(tag, "name");
        const std::string_view kind = textOf(tag, "kind");
        const auto shownKind = model_.typeKindNames.find(kind);
        bj::object entry{{"name", name}, {"kind", shownKind == model_.typeKindNames.end() ? kind : shownKind->second}, {"line", lineOf(tag)}};
        if (declaredWith(tag, "abstract")) entry["abstract"] = true;
        addBases(entry, tag, model_);
        const bool scanned = depths_ && model_.placesByBraces && (kind == "class" || kind == "interface");
        entry["members"] = scanned ? scannedMembers(lineOf(tag)) : bj::array();
        classIndex_[fullName].push_back({classes_.size(), lineOf(tag), endLineOf(tag)});
        classes_.push_back(std::move(entry));
    }

    bj::array scannedMembers(std::int64_t line) const {
        bj::array members;
        for (const ScriptMember& member : scriptClassMembers(*depths_, line))
            members.push_back(memberEntry(member.name, member.kind, member.line, member.isStatic));
        return members;
    }

    void addOther(const PlacedTag& placed) {
        const bj::object& tag = *placed.tag;
        if (placed.scopeKind.empty() || kOuterScopeKinds.contains(placed.scopeKind)) return addTopLevel(textOf(tag, "name"), tag);
        if (!isTypeScope(placed.scopeKind)) return;  // a local
        const auto owners = classIndex_.find(placed.scope);
        if (owners == classIndex_.end()) return addTopLevel(outOfClassName(placed), tag);
        const auto meaning = meaningOf(model_, textOf(tag, "kind"));
        const std::string_view kind = meaning == TagMeaning::Callable ? "method" : meaning == TagMeaning::Data ? "field" : "constant";
        const ClassLines& owner = ownerOf(owners->second, lineOf(tag));
        bj::array& members = classes_[owner.index].as_object()["members"].as_array();
        if (isDefinitionOfDeclared(owner, tag, members)) return;
        members.push_back(memberEntry(textOf(tag, "name"), kind, lineOf(tag), isStatic(tag)));
        if (!depths_ || !model_.readsAnonymousBodies || meaning == TagMeaning::Callable) return;
        for (const ScriptMember& method : javaBodyMethods(*depths_, lineOf(tag)))
            members.push_back(memberEntry(std::string(textOf(tag, "name")) + "." + method.name, "method", method.line, false));
    }

    // Of several classes with one name (specialisations, "#if" branches),
    // the one whose lines hold the member, else the last before it.
    static const ClassLines& ownerOf(const std::vector<ClassLines>& named, std::int64_t line) {
        const ClassLines* owner = &named.front();
        for (const ClassLines& candidate : named) {
            if (candidate.first <= line && line <= candidate.last) return candidate;
            if (candidate.first <= line) owner = &candidate;
        }
        return *owner;
    }

    // A member defined outside its class's lines ("void LRUCache::Ref() {}"
    // below the class) that the class already declares is listed once.
    static bool isDefinitionOfDeclared(const ClassLines& owner, const bj::object& tag, const bj::array& members) {
        const std::int64_t line = lineOf(tag);
        if (owner.last <= owner.first || (owner.first <= line && line <= owner.last)) return false;
        const bj::string_view name = textOf(tag, "name");
        return std::any_of(members.begin(), members.end(), [&](const bj::value& member) { return member.at("name").as_string() == name; });
    }

    void addTopLevel(std::string_view name, const bj::object& tag) {
        const bool callable = meaningOf(model_, textOf(tag, "kind")) == TagMeaning::Callable;
        (callable ? functions_ : variables_).push_back(memberEntry(name, callable ? "function" : "variable", lineOf(tag), isStatic(tag)));
    }

    // "Shape::area" for the definition of geo::Shape::area in a .cpp file.
    std::string outOfClassName(const PlacedTag& placed) const {
        const std::string_view scope = placed.scope;
        const std::string_view separator = model_.scopeSeparator;
        const auto lastSeparator = scope.rfind(separator);
        const std::string_view owner = lastSeparator == std::string_view::npos ? scope : scope.substr(lastSeparator + separator.size());
        return std::string(owner) + std::string(separator) + std::string(textOf(*placed.tag, "name"));
    }

    const LanguageModel& model_;
    std::string_view source_;
    std::optional<BraceDepths> depths_;
    std::map<std::string, std::string, std::less<>> typedefNamed_;
    std::map<std::string, PlacedTag, std::less<>> dissolved_;
    std::map<std::string, std::vector<ClassLines>, std::less<>> classIndex_;
    bj::array classes_;
    bj::array functions_;
    bj::array variables_;
};

}  // namespace

void addTagSymbols(bj::object& fileEntry, const std::vector<const bj::object*>& tags, SourceLanguage language, std::string_view source) {
    SymbolCollector collector(language, source);
    collector.collect(tags);
    collector.storeInto(fileEntry);
}

bool needsSource(SourceLanguage language) {
    const LanguageModel& model = languageModel(language);
    return model.placesByBraces || model.readsAnonymousBodies;
}

}  // namespace quorvel::canvas_dev
