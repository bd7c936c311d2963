/*
 * Builds the seed catalog as one JSON array: seedTypes calls the builders group by group and
 * appends their documents in a fixed order. Twelve plain record types are written out here with
 * SeedType; the rest come from the builders declared in the header. Types name each other by key
 * strings, as in the lists given to subnodes, so a renamed key has to change wherever it is named.
 * The two predicates at the end read flags back from a finished type.
 */
#include "quorvel_core/types/catalog/seed_types.hpp"

#include "quorvel_core/types/seed_type_builder.hpp"
#include "quorvel_core/types/type_doc_error.hpp"

namespace quorvel::types {

namespace bj = boost::json;

using seed::Field;
using seed::Look;
using seed::SeedType;
using seed::subnodes;

namespace {

// The plain record types that no other code builds on: files, JSON, contacts,
// tasks, access data and code models.
void appendPlainRecordTypes(bj::array& types) {
    // Field takes a key and a value type; with three arguments the display text stands between
    // them. Field("vtype", "type", "string") below thus has the key "vtype", is shown as "type"
    // and holds a string.
    types.emplace_back(SeedType("file", "Файл", Look{"#142232", "#7aa8ff", "#284d86", "#eef6ff", 6})
                           .field(Field("name", "string"))
                           .field(Field("ext", "string"))
                           .field(Field("size", "int"))
                           .build());
    // The entries list names "directory" itself, which is what lets folders nest.
    types.emplace_back(SeedType("directory", "Каталог", Look{"#102a2c", "#30e2c4", "#0d736c", "#e8fffb", 8})
                           .field(Field("name", "string"))
                           .field(subnodes("entries", "Содержимое", {"directory", "file"}))
                           .build());
    // Nesting lives in this type: children names "json-prop" again, while "json-object" only holds
    // the outermost properties.
    types.emplace_back(SeedType("json-prop", "JSON-поле", Look{"#241933", "#d56cff", "#67329a", "#fbf2ff", 6})
                           .field(Field("key", "string"))
                           .field(Field("vtype", "type", "string"))
                           .field(Field("value", "string"))
                           .field(subnodes("children", "Вложенные", {"json-prop"}))
                           .build());
    types.emplace_back(SeedType("json-object", "JSON-объект", Look{"#21152f", "#ff4fd8", "#7b2d85", "#fff0fb", 8})
                           .field(subnodes("props", "Свойства", {"json-prop"}))
                           .build());
    types.emplace_back(SeedType("url", "URL", Look{"#102735", "#00d5ff", "#006b8b", "#e7fbff", 8})
                           .field(Field("name", "string"))
                           .field(Field("url", "string"))
                           .build());
    types.emplace_back(SeedType("contact", "Контакт", Look{"#152332", "#7aa8ff", "#304d7d", "#eef6ff", 8})
                           .field(Field("name", "string"))
                           .field(Field("phone", "string"))
                           .field(Field("email", "string"))
                           .field(Field("note", "text"))
                           .build());
    types.emplace_back(SeedType("task", "Задача", Look{"#261d32", "#ffb454", "#7b4b1d", "#fff6e8", 8})
                           .field(Field("number", "int"))
                           .field(Field("title", "string"))
                           .field(Field("description", "text"))
                           .field(Field("status", "string").options({"todo", "doing", "done"}).defaultValue("todo"))
                           .field(Field("assignee", "исполнитель", "string").panel())
                           .field(Field("url", "string").panel())
                           .field(Field("external", "внешний", "string").config().panel())
                           .field(Field("labels", "метки", "array").panel().acceptsAny())
                           .field(Field("updated", "обновлено", "string").config().panel())
                           .field(Field("checklist", "чеклист", "array").panel().acceptsAny())
                           .build());
    // The password is the one field in this function marked secret; host, login and email are
    // ordinary strings.
    types.emplace_back(SeedType("access", "Доступ", Look{"#2b1720", "#ff5d78", "#873048", "#fff0f3", 8})
                           .field(Field("host", "host/url", "string"))
                           .field(Field("login", "string"))
                           .field(Field("password", "string").input().secret())
                           .field(Field("email", "string"))
                           .build());
    // Shared by "class", "interface" and "function", which name it in their subnodes lists. It has
    // no field telling a method from a field or a static member from an instance one: the list
    // that holds it says so.
    types.emplace_back(SeedType("member", "Член", Look{"#162333", "#7aa8ff", "#29446f", "#eef6ff", 6})
                           .field(Field("name", "string"))
                           .field(Field("dtype", "type", "string"))
                           .field(Field("visibility", "vis", "string"))
                           .build());
    types.emplace_back(SeedType("class", "Класс", Look{"#102433", "#38d5ff", "#145f82", "#e7fbff", 10})
                           .field(Field("name", "string"))
                           .field(subnodes("static_fields", "Статические поля", {"member"}))
                           .field(subnodes("static_methods", "Статические методы", {"member"}))
                           .field(subnodes("fields", "Поля", {"member"}))
                           .field(subnodes("methods", "Методы", {"member"}))
                           .build());
    types.emplace_back(SeedType("interface", "Интерфейс", Look{"#112b2a", "#30e2c4", "#0f6b64", "#e8fffb", 10})
                           .field(Field("name", "string"))
                           .field(subnodes("methods", "Методы", {"member"}))
                           .build());
    // The return type is stored under the key "ret" although its display text is "type". Arguments
    // reuse "member", so they have its visibility field too.
    types.emplace_back(SeedType("function", "Функция", Look{"#191f35", "#8f7cff", "#44408d", "#f1efff", 8})
                           .field(Field("ret", "type", "string"))
                           .field(Field("name", "string"))
                           .field(subnodes("args", "Аргументы", {"member"}))
                           .field(Field("body", "text"))
                           .build());
}

// Takes the vector by value, so the documents can be moved out of it without touching anything a
// caller still holds. It keeps their order, and earlier entries of the array stay in place.
void appendAll(bj::array& types, std::vector<bj::object> docs) {
    for (bj::object& doc : docs) types.emplace_back(std::move(doc));
}

}  // namespace

// The order of the calls below is the catalog order, so a new type's place here decides its place
// in the array. The groups add up to 3 + 12 + 29 + 8 + 9 + 6 + 9 + 10 + 4 + 2 = 92 documents, the
// number the header states; adding or removing a type changes that count.
bj::array seedTypes(const PluginKinds& plugins) {
    bj::array types;
    appendAll(types, {dbFieldTypeDef(), dbIndexTypeDef(), dbTableTypeDef()});
    appendPlainRecordTypes(types);
    appendAll(types, {valueNodeType(),     valueCardType(),  resultType(),    operatorType(),   jsonParseType(),
                      jsonPathType(),      filterListType(), sortListType(),  lengthType(),     aggregateType(),
                      indexByType(),       entriesType(),    mapSelectType(), predicateType(),  objectBuildType(),
                      jsonStringifyType(), templateType(),   docBlockType(),  manuscriptType(), docStyleType(),
                      textType(),          configType(),     dueType(),       ifValueType(),    moneyType(),
                      moneySumType(),      structType(),     listBuildType(), collectType()});
    appendAll(types, {sqlSelectType(), sqlWhereType(), sqlJoinType(), sqlInsertType(), sqlUpdateType(), sqlDeleteType(),
                      sqlQueryType(), watchType()});
    appendAll(types, {execStartType(), branchType(), sequenceType(), whileType(), forEachType(), loopItemType(),
                      loopIndexType(), flowBreakType(), flowContinueType()});
    appendAll(types, {fnInputType(), fnOutputType(), fnCallType(), uiInstanceType(), uiRepeatType(), layoutCodeType()});
    appendAll(types, {imageType(), timelineType(), attachmentType(), dyxCodeType(), secretType(), markdownType(),
                      uiSketchType(), uiThemeType(), uiStringsType()});
    // Only these two builders receive the plugin kinds. Their parameter has a default, so a call
    // without it would still compile but build the types from an empty PluginKinds.
    appendAll(types, {dataSourceType(plugins), actionType(plugins), jobType(), projectType(), claudeAskType(),
                      trackerType(), dbSchemaType(), l10nDictType(), systemNodeType(), apiSpecType()});
    // This builder returns a vector of several documents, so it is passed on directly instead of
    // standing in a braced list.
    appendAll(types, apiGraphTypes());
    // These two close the catalog, although the header declares them among the integration and the
    // value builders.
    appendAll(types, {codeTextType(), dataTableType()});
    return types;
}

// The answer comes from the type's own document, not from a list of known keys, so it applies to
// any NodeType and not just to seed types.
bool rendersContent(const NodeType& type) { return json::isTrue(type.raw(), "contentRender"); }

bool isFreeGeometry(const NodeType& type) { return json::isTrue(type.raw(), "freeGeometry"); }

}  // namespace quorvel::types
