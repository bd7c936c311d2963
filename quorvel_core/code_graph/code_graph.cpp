#include "quorvel_core/code_graph/code_graph.hpp"

#include "quorvel_core/code_graph/code_graph_arrange.hpp"
#include "quorvel_core/code_graph/code_graph_measure.hpp"
#include "quorvel_core/code_graph/code_graph_types.hpp"
#include "quorvel_core/code_graph/code_import.hpp"
#include "quorvel_core/code_graph/code_outline.hpp"
#include "quorvel_core/code_graph/record_template.hpp"
#include "quorvel_core/code_graph/unique_ids.hpp"
#include "quorvel_core/json/json_values.hpp"
#include "quorvel_core/scene/layout/card_metrics.hpp"
#include "quorvel_core/text/ascii_identifier.hpp"
#include "quorvel_core/text/split.hpp"
#include "quorvel_core/text/text_hash.hpp"
#include "quorvel_core/text/trim.hpp"

#include <boost/json/array.hpp>
#include <boost/json/string.hpp>
#include <boost/unordered/unordered_flat_map.hpp>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>

namespace quorvel::code_graph {
namespace {

namespace bj = boost::json;

constexpr std::string_view kNamespace = "global";

// A path or name as part of a card id: ASCII letters, digits and "_".
std::string idPart(std::string_view text) { return text::asciiIdentifier(text, "_"); }

// Member cards sit in their card's "members" slot, one row each, in world
// units relative to the card; they start where the card layout puts a slot's
// children.
constexpr auto kMemberLeft = static_cast<std::int64_t>(scene::layout::kSlotLeft);
constexpr std::int64_t kMemberTop = 96;
constexpr std::int64_t kMemberPitch = 66;
constexpr std::int64_t kMemberWidth = 236;
constexpr std::int64_t kMemberHeight = 60;
// Cards before they are measured, and file groups before they are arranged.
constexpr std::int64_t kCardWidth = 260;
constexpr std::int64_t kCardBaseHeight = 110;
constexpr std::int64_t kGroupWidth = 292;

using detail::RecordTemplate;
using json::jsonText;

bj::array textList(const std::vector<std::string>& texts, const bj::storage_ptr& storage) {
    bj::array list(storage);
    list.reserve(texts.size());
    for (const std::string& text : texts) list.emplace_back(bj::string_view(text));
    return list;
}

// The keys that open every node record, in the order they are written.
bj::object nodeRecord(std::string_view id, std::size_t reserve, const bj::storage_ptr& storage = {}) {
    bj::object record(reserve, storage);
    record["namespace"] = kNamespace;
    record["id"] = jsonText(id, storage);
    return record;
}

void placeAt(bj::object& record, std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height) {
    record["x"] = x;
    record["y"] = y;
    record["width"] = width;
    record["height"] = height;
    record["zIndex"] = 0;
    record["visible"] = true;
}

// A member card with everything but its id, row and values, and the values
// with their texts and line still to set.
struct MemberCardTemplate {
    RecordTemplate card;
    std::size_t id = card.place("id");
    std::size_t y = card.place("y");
    std::size_t values = card.place("values");
    RecordTemplate memberValues;
    std::size_t name = memberValues.place("name");
    std::size_t kind = memberValues.place("kind");
    std::size_t line = memberValues.place("line");
};

const MemberCardTemplate& memberCardTemplate() {
    static const MemberCardTemplate made{.card = RecordTemplate([] {
                                             bj::object record = nodeRecord("", 13);
                                             placeAt(record, kMemberLeft, kMemberTop, kMemberWidth, kMemberHeight);
                                             record["fieldId"] = "members";
                                             record["type"] = "typed";
                                             record["typeId"] = "code-member";
                                             record["values"] = bj::object();
                                             record["children"] = bj::array();
                                             return record;
                                         }()),
                                         .memberValues = RecordTemplate({{"name", ""}, {"kind", ""}, {"line", 0}})};
    return made;
}

bj::array memberCards(const std::vector<CodeMember>& members, const std::string& ownerId, detail::UniqueIds& ids,
                      const bj::storage_ptr& storage) {
    bj::array cards(storage);
    cards.reserve(members.size());
    const MemberCardTemplate& made = memberCardTemplate();
    std::string wantedId;
    for (std::size_t index = 0; index < members.size(); ++index) {
        const CodeMember& member = members[index];
        bj::object card = made.card.copy(storage);
        wantedId.assign(ownerId).append("__").append(idPart(member.name)).append("_").append(member.idSuffix);
        RecordTemplate::at(card, made.id) = jsonText(ids.claim(wantedId), storage);
        RecordTemplate::at(card, made.y) = kMemberTop + kMemberPitch * static_cast<std::int64_t>(index);
        bj::object values = made.memberValues.copy(storage);
        RecordTemplate::at(values, made.name) = jsonText(member.name, storage);
        RecordTemplate::at(values, made.kind) = jsonText(member.kind, storage);
        RecordTemplate::at(values, made.line) = member.line;
        if (member.isStatic) values.emplace("static", true);
        RecordTemplate::at(card, made.values) = std::move(values);
        cards.push_back(std::move(card));
    }
    return cards;
}

// A card of a file or a class, before it is measured; `values` has the
// card's storage.
bj::object cardRecord(std::string_view id, std::string_view name, std::string_view typeId, bj::object values,
                      const std::vector<CodeMember>& members, detail::UniqueIds& ids) {
    const bj::storage_ptr& storage = values.storage();
    bj::object record = nodeRecord(id, 13, storage);
    record["name"] = jsonText(name, storage);
    // The height grows with the members until the layout measures the card.
    const std::int64_t height = kMemberPitch * static_cast<std::int64_t>(members.size()) + kCardBaseHeight;
    placeAt(record, 0, 0, kCardWidth, height);
    record["type"] = "typed";
    record["typeId"] = jsonText(typeId, storage);
    record["values"] = std::move(values);
    record["children"] = memberCards(members, std::string(id), ids, storage);
    return record;
}

std::string_view lastSegment(std::string_view path) {
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The name a type reference resolves by: without type arguments and
// without the library or scope prefix ("base.Model<T>" and "geo::Model"
// are "Model").
std::string_view bareTypeName(std::string_view name) {
    name = name.substr(0, name.find('<'));
    const auto separator = name.find_last_of(".:");
    return separator == std::string_view::npos ? name : name.substr(separator + 1);
}

std::vector<std::string_view> commaSeparated(std::string_view text) {
    std::vector<std::string_view> parts = text::split(text, ',');
    for (std::string_view& part : parts) part = text::trimmed(part);
    return parts;
}


// The node records of the graph: a group and a card per file, a card per
// class and per member.
std::size_t recordCount(const std::vector<CodeFile>& files) {
    std::size_t count = 0;
    for (const CodeFile& file : files) {
        count += 2 + file.members.size() + file.classes.size();
        for (const CodeClass& codeClass : file.classes) count += codeClass.members.size();
    }
    return count;
}

// The ids of one file's records, claimed before any card is made so that a
// class can link to a class of a later file.
struct FileRecordIds {
    std::string group;
    std::string card;
    std::vector<std::string> classes;  // one per class, in outline order
};

// A class a base name may stand for.
struct ClassRef {
    std::string fileId;
    std::string classId;
};

// Builds one bundle's records, every JSON value in one storage; lives for
// one codeGraphBundle call.
class CodeGraphBuilder {
public:
    CodeGraphBuilder(std::string_view source, bj::storage_ptr storage)
        : source_(source), storage_(std::move(storage)), edges_(storage_) {}

    detail::CodeGraphRecords build(std::vector<CodeFile> files) {
        // Equal paths keep their outline order.
        std::stable_sort(files.begin(), files.end(),
                         [](const CodeFile& a, const CodeFile& b) { return text::utf16Less(a.path, b.path); });
        const std::vector<FileRecordIds> recordIds = claimIds(files);
        const detail::ImportTargets targets(fileIds_);
        bj::array groups(storage_);
        groups.reserve(files.size());
        for (std::size_t i = 0; i < files.size(); ++i) groups.push_back(fileGroup(files[i], recordIds[i], targets));
        return {std::move(groups), std::move(edges_)};
    }

private:
    // Files and classes in path and outline order: where names clash, the
    // first keeps the plain id.
    std::vector<FileRecordIds> claimIds(const std::vector<CodeFile>& files) {
        ids_.reserve(recordCount(files));
        std::vector<FileRecordIds> recordIds;
        recordIds.reserve(files.size());
        for (const CodeFile& file : files) {
            // One claim a statement: a claimed id is copied before the next claim.
            FileRecordIds claimed;
            claimed.group = ids_.claim("g_" + idPart(file.path));
            claimed.card = ids_.claim("f_" + idPart(file.path));
            fileIds_.emplace(file.path, claimed.card);
            for (std::size_t i = 0; i < file.classes.size(); ++i) {
                const CodeClass& codeClass = file.classes[i];
                // An anonymous class is numbered by the cards made before it
                // for its file, the file card included.
                claimed.classes.push_back(ids_.claim(codeClass.name.empty() ? claimed.card + "__anon" + std::to_string(i + 1)
                                                                            : claimed.card + "__" + idPart(codeClass.name)));
                if (!codeClass.name.empty()) classesByName_[codeClass.name].push_back({claimed.card, claimed.classes.back()});
            }
            recordIds.push_back(std::move(claimed));
        }
        return recordIds;
    }

    bj::object fileGroup(const CodeFile& file, const FileRecordIds& recordIds, const detail::ImportTargets& targets) {
        bj::array cards(storage_);
        cards.reserve(file.classes.size() + 1);
        cards.push_back(cardRecord(recordIds.card, lastSegment(file.path), "code-file", fileValues(file), file.members, ids_));
        const std::vector<std::string> imported = importedFileIds(recordIds.card, file.path, file.imports, targets);
        for (std::size_t i = 0; i < file.classes.size(); ++i) {
            const CodeClass& codeClass = file.classes[i];
            const std::string& classId = recordIds.classes[i];
            cards.push_back(cardRecord(classId, codeClass.name, "code-class", classValues(codeClass, file), codeClass.members, ids_));
            linkBases(BaseScope{classId, recordIds.card, imported}, codeClass);
        }
        for (const std::string& target : imported) addEdge(recordIds.card, target, "import", true);
        for (const std::string& target : importedFileIds(recordIds.card, file.path, file.parts, targets))
            addEdge(recordIds.card, target, "part", true);

        bj::object group = nodeRecord(recordIds.group, 12, storage_);
        group["name"] = jsonText(file.path, storage_);
        placeAt(group, 0, 0, kGroupWidth, 0);
        group["type"] = "group";
        group["frame"] = true;
        group["children"] = std::move(cards);
        return group;
    }

    bj::object fileValues(const CodeFile& file) const {
        bj::object values({{"path", bj::string_view(file.path)}, {"lang", bj::string_view(file.lang)}, {"lines", file.lines}},
                          8, storage_);
        if (!file.library.empty()) values["library"] = jsonText(file.library, storage_);
        if (!file.partOf.empty()) values["partOf"] = jsonText(file.partOf, storage_);
        values["imports"] = textList(file.imports, storage_);
        if (!file.parts.empty()) values["parts"] = textList(file.parts, storage_);
        if (!source_.empty()) values["source"] = jsonText(source_, storage_);
        return values;
    }

    bj::object classValues(const CodeClass& codeClass, const CodeFile& file) const {
        bj::object values({{"name", bj::string_view(codeClass.name)},
                           {"kind", bj::string_view(codeClass.kind)},
                           {"file", bj::string_view(file.path)},
                           {"line", codeClass.line}},
                          10, storage_);
        if (codeClass.isAbstract) values["abstract"] = true;
        if (!codeClass.extendsName.empty()) values["extends"] = jsonText(codeClass.extendsName, storage_);
        if (!codeClass.with.empty()) values["with"] = textList(codeClass.with, storage_);
        if (!codeClass.implements.empty()) values["implements"] = textList(codeClass.implements, storage_);
        if (!codeClass.on.empty()) values["on"] = jsonText(codeClass.on, storage_);
        if (!source_.empty()) values["source"] = jsonText(source_, storage_);
        return values;
    }

    // Where a base name of one class is looked for.
    struct BaseScope {
        const std::string& classId;
        const std::string& fileId;
        const std::vector<std::string>& importedFiles;
    };

    void linkBases(const BaseScope& scope, const CodeClass& codeClass) {
        linkClass(scope, codeClass.extendsName, "extends");
        for (const std::string& name : codeClass.with) linkClass(scope, name, "with");
        for (const std::string& name : codeClass.implements) linkClass(scope, name, "implements");
        if (codeClass.on.empty()) return;
        for (const std::string_view name : commaSeparated(codeClass.on)) linkClass(scope, name, "on");
    }

    // Only classes of the outline are linked; other base types give no edge.
    void linkClass(const BaseScope& scope, std::string_view typeName, std::string_view label) {
        const auto found = classesByName_.find(bareTypeName(typeName));
        if (found == classesByName_.end()) return;
        if (const std::string* target = baseClassId(scope, found->second)) addEdge(scope.classId, *target, label, false);
    }

    // A name that several classes share means the one of the same file,
    // else the one of an imported file, else nothing: linking a guess would
    // show a relation the code does not have. The class itself is never its
    // own base.
    static const std::string* baseClassId(const BaseScope& scope, const std::vector<ClassRef>& named) {
        const ClassRef* other = nullptr;
        std::size_t others = 0;
        const ClassRef* imported = nullptr;
        std::size_t importedCount = 0;
        for (const ClassRef& ref : named) {
            if (ref.classId == scope.classId) continue;
            if (ref.fileId == scope.fileId) return &ref.classId;
            other = &ref;
            ++others;
            if (std::find(scope.importedFiles.begin(), scope.importedFiles.end(), ref.fileId) != scope.importedFiles.end()) {
                imported = &ref;
                ++importedCount;
            }
        }
        if (importedCount == 1) return &imported->classId;
        if (importedCount == 0 && others == 1) return &other->classId;
        return nullptr;
    }

    // The file cards that a file's import or part directives name, in
    // order, the file itself left out.
    static std::vector<std::string> importedFileIds(const std::string& fileId, const std::string& path,
                                                    const std::vector<std::string>& specs,
                                                    const detail::ImportTargets& targets) {
        std::vector<std::string> ids;
        for (const std::string& spec : specs) {
            auto target = detail::resolveImport(spec, path, targets);
            if (target && *target != fileId) ids.push_back(std::move(*target));
        }
        return ids;
    }

    void addEdge(const std::string& fromId, const std::string& toId, std::string_view label, bool dashed) {
        const EdgeTemplate& made = edgeTemplate(dashed);
        bj::object edge = made.edge.copy(storage_);
        RecordTemplate::at(edge, made.id) = jsonText("ce" + std::to_string(edgeCount_++), storage_);
        RecordTemplate::at(edge, made.start) = keyOf(fromId);
        RecordTemplate::at(edge, made.end) = keyOf(toId);
        RecordTemplate::at(edge, made.label) = jsonText(label, storage_);
        edges_.push_back(std::move(edge));
    }

    // The key of a record of this bundle: every record is in one namespace.
    bj::string keyOf(const std::string& id) const {
        bj::string key(storage_);
        key.reserve(kNamespace.size() + 2 + id.size());
        key.append(kNamespace);
        key.append("::");
        key.append(id);
        return key;
    }

    // An edge with everything but its id, ends and label.
    struct EdgeTemplate {
        RecordTemplate edge;
        std::size_t id = edge.place("id");
        std::size_t start = edge.place("start");
        std::size_t end = edge.place("end");
        std::size_t label = edge.place("label");
    };

    // Dashed for an import or part, solid and wider for a base class.
    static const EdgeTemplate& edgeTemplate(bool dashed) {
        const auto make = [](bool withDash) {
            bj::object edge = nodeRecord("", 17);
            placeAt(edge, 0, 0, 0, 0);
            edge["type"] = "edge";
            edge["start"] = "";
            edge["end"] = "";
            edge["kind"] = "bezier";
            edge["role"] = "reference";
            edge["arrow"] = true;
            edge["strokeWidth"] = withDash ? 1 : 2;
            if (withDash) edge["dash"] = "dashed";
            edge["label"] = "";
            return edge;
        };
        static const EdgeTemplate dashedEdge{.edge = RecordTemplate(make(true))};
        static const EdgeTemplate solidEdge{.edge = RecordTemplate(make(false))};
        return dashed ? dashedEdge : solidEdge;
    }

    std::string source_;
    bj::storage_ptr storage_;
    detail::UniqueIds ids_;
    detail::FileIds fileIds_;
    boost::unordered_flat_map<std::string, std::vector<ClassRef>, text::TextHash, std::equal_to<>> classesByName_;
    bj::array edges_;
    std::size_t edgeCount_ = 0;
};

}  // namespace

bj::object codeGraphBundle(const bj::object& outline, std::string_view source, bj::storage_ptr storage) {
    detail::CodeGraphRecords records = detail::codeGraphRecords(outline, source, storage);
    detail::arrangeGroups(records.groups, detail::measureCards(records.groups));
    bj::object bundle(4, storage);
    bundle["version"] = 1;
    bundle["types"] = codeGraphTypes();
    bundle["tree"] = std::move(records.groups);
    bundle["edges"] = std::move(records.edges);
    return bundle;
}

namespace detail {

CodeGraphRecords codeGraphRecords(const bj::object& outline, std::string_view source, bj::storage_ptr storage) {
    return CodeGraphBuilder(source, std::move(storage)).build(readCodeOutline(outline));
}

}  // namespace detail
}  // namespace quorvel::code_graph
