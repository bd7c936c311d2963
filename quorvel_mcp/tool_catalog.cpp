/*
 * Builds the descriptions of the tools, each with a name, a text for the assistant and a JSON
 * Schema of its arguments. Small helpers make the property schemas, _obj assembles them into an
 * object schema, and buildCatalog lists the tools in order. mcpTools() keeps the one built list,
 * and toJson() turns an entry into the object sent to a client. The schemas only describe
 * arguments; nothing here checks a call against them.
 */
#include "quorvel_mcp/tool_catalog.hpp"

#include <boost/json/array.hpp>

#include <initializer_list>
#include <utility>

namespace quorvel::mcp {
namespace {

namespace bj = boost::json;

using Property = std::pair<const char*, bj::object>;

// The outer braces make an object and the inner pair its single member, so typed("string") gives
// {"type": "string"}.
bj::object typed(const char* type) { return bj::object{{"type", type}}; }

bj::object described(const char* type, const char* description) {
    bj::object property;
    property["type"] = type;
    property["description"] = description;
    return property;
}

// Shared by the tools that take a workspace, so that they all describe "ws" in the same words.
bj::object workspace() { return described("string", "имя (storage key) воркспейса"); }
bj::object nodeKey() { return described("string", "ключ узла `namespace::id`"); }

// A JSON Schema object; "required" appears only when something is required.
bj::object _obj(std::initializer_list<Property> properties, std::initializer_list<const char*> required) {
    bj::object schema;
    schema["type"] = "object";
    // This reference is good only until schema gains another key, which may move its storage.
    // "required" is therefore added after the last property is written.
    bj::object& map = schema["properties"].emplace_object();
    // Properties are copied, since the elements of an initializer_list are const. A name given
    // twice keeps the later schema.
    for (const auto& [name, property] : properties) map[name] = property;
    if (required.size() > 0) {
        bj::array& names = schema["required"].emplace_array();
        // Names are not compared with the properties: a misspelt one would demand an argument that
        // the schema never describes.
        for (const char* name : required) names.emplace_back(name);
    }
    return schema;
}

// The order of the calls is the order of the list. Each entry is filled by position (name,
// description, schema), and as the first two are both strings, swapping them would still compile.
std::vector<McpTool> buildCatalog() {
    std::vector<McpTool> tools;
    // With no arguments the schema is {"type": "object", "properties": {}}, without "required".
    tools.push_back({"list_workspaces", "Список воркспейсов сервера.", _obj({}, {})});
    // Only "ws" is required; the default limit of 200 is told to the assistant in the description,
    // not put into the schema as a "default".
    tools.push_back({"get_scene",
                     "Узлы и рёбра воркспейса одной строкой на узел: ключ, тип, имя, геометрия, значения (кратко). "
                     "Фильтры: typeId, query (подстрока в имени/значениях), limit (по умолчанию 200).",
                     _obj({{"ws", workspace()}, {"typeId", typed("string")}, {"query", typed("string")},
                           {"limit", typed("integer")}},
                          {"ws"})});
    tools.push_back({"get_node", "Узел целиком (JSON записи бандла: values, children).",
                     _obj({{"ws", workspace()}, {"key", nodeKey()}}, {"ws", "key"})});
    tools.push_back({"node_text",
                     "Текстовое поле узла: field (по умолчанию text, затем outputText типа — код вёрстки, рукопись, "
                     "markdown).",
                     _obj({{"ws", workspace()}, {"key", nodeKey()}, {"field", typed("string")}}, {"ws", "key"})});
    tools.push_back({"types", "Типы узлов: id и имя (семена ядра + типы воркспейса).",
                     _obj({{"ws", workspace()}}, {"ws"})});
    // Neither typeId nor shape can be listed as required, because a call gives one or the other: a
    // card or a shape. The schema does not express that choice; only the description does.
    tools.push_back({"add_node",
                     "Новый узел: карточка (typeId + values) или фигура (shape: rect|oval|comment + text). Координаты "
                     "мировые; parent — ключ группы ИЛИ карточки (ребёнок встаёт в её слот — колонка zq-field в "
                     "таблицу zq-table; слот находится сам, field — назвать явно). Возвращает ключ.",
                     _obj({{"ws", workspace()}, {"typeId", typed("string")}, {"shape", typed("string")},
                           {"name", typed("string")}, {"text", typed("string")}, {"values", typed("object")},
                           {"x", typed("number")}, {"y", typed("number")}, {"width", typed("number")},
                           {"height", typed("number")}, {"parent", typed("string")}, {"field", typed("string")}},
                          {"ws"})});
    // Every change is optional, so a call may name just the fields it alters beside "ws" and
    // "key".
    tools.push_back({"update_node", "Изменить значения/имя/геометрию узла (values — слиянием).",
                     _obj({{"ws", workspace()}, {"key", nodeKey()}, {"values", typed("object")},
                           {"name", typed("string")}, {"x", typed("number")}, {"y", typed("number")},
                           {"width", typed("number")}, {"height", typed("number")}},
                          {"ws", "key"})});
    tools.push_back({"delete_node", "Удалить узел (с потомками) и его рёбра.",
                     _obj({{"ws", workspace()}, {"key", nodeKey()}}, {"ws", "key"})});
    // Both ends use the node key schema, so "start" and "end" carry the same description; the
    // allowed roles are given only in the text, not as an "enum".
    tools.push_back({"add_edge",
                     "Ребро start → end: role data|exec|reference|transition, endField — поле-приёмник (или "
                     "style:fill), startField — поле источника, label.",
                     _obj({{"ws", workspace()}, {"start", nodeKey()}, {"end", nodeKey()}, {"role", typed("string")},
                           {"endField", typed("string")}, {"startField", typed("string")},
                           {"label", typed("string")}},
                          {"ws", "start", "end"})});
    // The token is required along with the key, so a client sees that the key alone does not make
    // a complete call.
    tools.push_back({"run_hook",
                     "Запустить поток от узла Start с триггером webhook: key — ключ Start, token — его поле hook.",
                     _obj({{"ws", workspace()}, {"key", nodeKey()}, {"token", typed("string")}},
                          {"ws", "key", "token"})});
    // "path" and "lang" stay out of the required names because both have a meaning when left out:
    // the whole mount, and dart.
    tools.push_back({"code_schema",
                     "Схема кода на холст (CYCLE_PLAN веха 1/8): агент компании читает каталог mount/path у себя "
                     "(dart — сам, языки dyx — сайдкар сервера), на холст ложится группа «Код: агент/mount/путь» "
                     "(файлы группами, классы карточками с членами, рёбра импорта/наследования); повтор обновляет на "
                     "месте. Возвращает сводку файлов и классов.",
                     _obj({{"ws", workspace()}, {"agent", described("string", "имя агента компании")},
                           {"mount", described("string", "mount агента (папка проекта)")},
                           {"path", described("string", "путь внутри mount'а (пусто — весь)")},
                           {"lang", described("string", "dart (по умолчанию) или язык dyx")}},
                          {"ws", "agent", "mount"})});
    return tools;
}

}  // namespace

// Copies the strings and the schema, so a caller may change the result without touching the shared
// list.
bj::object McpTool::toJson() const {
    bj::object out;
    out["name"] = name;
    out["description"] = description;
    out["inputSchema"] = inputSchema;
    return out;
}

// Built on the first call, which C++ guards against concurrent callers. The reference stays valid
// until the program's static objects are destroyed.
const std::vector<McpTool>& mcpTools() {
    static const std::vector<McpTool> tools = buildCatalog();
    return tools;
}

}  // namespace quorvel::mcp
