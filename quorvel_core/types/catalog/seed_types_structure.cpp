// Database schema and API description types: the cards that importers and
// graph generators fill from outside sources.

#include "quorvel_core/types/catalog/seed_types.hpp"
#include "quorvel_core/types/seed_type_builder.hpp"

namespace quorvel::types {

namespace bj = boost::json;

using seed::Field;
using seed::Look;
using seed::SeedType;
using seed::subnodes;

// The id "field" is what the table's column slot accepts, so the two must change together. Two
// keys are easy to mix up: `refUpdate` is the foreign key's rule, next to `refDelete`, while
// `onUpdate` belongs to the column itself.
bj::object dbFieldTypeDef() {
    return SeedType("field", "Поле", Look{"#132333", "#2ec7ff", "#165a86", "#e7fbff", 6})
        .field(Field("name", "string"))
        .field(Field("dtype", "type", "string"))
        .field(Field("pk", "PK", "bool"))
        .field(Field("label", "string").panel())
        .field(Field("nullable", "bool").sparse())
        .field(Field("dflt", "default", "string").sparse())
        .field(Field("comment", "text").sparse())
        .field(Field("sqlType", "sql type", "string").sparse())
        .field(Field("auto", "bool").sparse())
        .field(Field("ref", "string").sparse())
        .field(Field("refDelete", "on delete", "string").panel())
        .field(Field("refUpdate", "on update (fk)", "string").panel())
        .field(Field("fkName", "fk name", "string").panel())
        .field(Field("onUpdate", "on update", "string").panel())
        .build();
}

// `columns` is one string, not a list, even for an index over several columns. `where` holds the
// condition of a partial index. The id "index" must match the one in the table's index slot.
bj::object dbIndexTypeDef() {
    return SeedType("index", "Индекс", Look{"#16262b", "#39c6b0", "#15665c", "#e7fffb", 6})
        .field(Field("name", "string"))
        .field(Field("columns", "string"))
        .field(Field("unique", "bool"))
        .field(Field("kind", "string").sparse())
        .field(Field("where", "string").sparse())
        .build();
}

// The columns slot also takes "zq-field", a column type that workspaces may
// declare themselves.
bj::object dbTableTypeDef() {
    // Views use this type too: `view` marks them and `viewSql` keeps their text. Columns and
    // indexes are nested cards rather than plain values, and the index slot alone is marked as
    // expanded. `human` and `schemaLabel` are separate display names, so `name` and `schema` can
    // keep the database's spelling.
    return SeedType("table", "Таблица", Look{"#101c30", "#38d5ff", "#124f91", "#e7fbff", 10})
        .field(Field("name", "string"))
        .field(Field("comment", "text").sparse())
        .field(Field("human", "human-name", "string").panel())
        .field(Field("schema", "string").sparse())
        .field(Field("schemaLabel", "schema-label", "string").panel())
        .field(Field("view", "bool").sparse())
        .field(Field("collation", "string").panel())
        .field(Field("viewSql", "view sql", "text").panel())
        .field(Field("checks", "check", "array").panel().acceptsAny())
        .field(subnodes("fields", "Поля", {"field", "zq-field"}))
        .field(subnodes("indexes", "Индексы", {"index"}).expanded())
        .build();
}

namespace {

// Nested in a group through its id, "api-method". Request, response, event and errors are kept as
// text and shown in the panel, which leaves the row itself short.
bj::object apiMethodType() {
    return SeedType("api-method", "⇄ Метод API", Look{"#14241f", "#63d8a6", "#1d5a43", "#e9fff5", 6})
        .field(Field("name", "метод", "string"))
        .field(Field("http", "привязка", "string").sparse())
        .field(Field("auth", "авторизация", "string").sparse())
        .field(Field("comment", "о чём", "text").sparse())
        .field(Field("request", "запрос", "text").panel())
        .field(Field("response", "ответ", "text").panel())
        .field(Field("notify", "событие", "text").panel())
        .field(Field("errors", "ошибки", "text").panel())
        .build();
}

// Holds its methods as nested cards. The slot accepts one type, so renaming the method's id
// without changing the slot would leave the group with nothing it can hold.
bj::object apiGroupType() {
    return SeedType("api-group", "⇄ Группа методов", Look{"#10201b", "#63d8a6", "#184a38", "#e9fff5", 10})
        .field(Field("name", "string"))
        .field(Field("system", "система", "string").panel())
        .field(subnodes("methods", "Методы", {"api-method"}))
        .build();
}

// One call within a case. `args` is what goes in, `expect` is what should come back, and `take`
// carries something over to later steps.
bj::object apiStepType() {
    return SeedType("api-step", "▸ Шаг сценария", Look{"#241d12", "#ffc46b", "#6e4a14", "#fff6e3", 6})
        .field(Field("name", "вызов", "string"))
        .field(Field("actor", "участник", "string").sparse())
        .field(Field("status", "итог", "string").sparse())
        .field(Field("note", "что не так", "text").sparse())
        .field(Field("args", "аргументы", "text").panel())
        .field(Field("expect", "ожидания", "text").panel())
        .field(Field("take", "перенос", "string").panel())
        .build();
}

// The steps run as a list inside the case, each with a status of its own beside the case's overall
// one. The shared amber palette sets cases and steps apart from the green method cards.
bj::object apiCaseType() {
    return SeedType("api-case", "🧪 Сценарий API", Look{"#1f190f", "#ffc46b", "#5a3c10", "#fff6e3", 10})
        .field(Field("name", "string"))
        .field(Field("status", "итог", "string").sparse())
        .field(Field("comment", "о чём", "text").sparse())
        .field(subnodes("steps", "Шаги", {"api-step"}))
        .build();
}

}  // namespace

// The one way out for the four builders above, which are local to this file. A new API card type
// has to be added to this list to be seen elsewhere. Each container follows the card it holds:
// method before group, step before case.
std::vector<bj::object> apiGraphTypes() { return {apiMethodType(), apiGroupType(), apiStepType(), apiCaseType()}; }

}  // namespace quorvel::types
