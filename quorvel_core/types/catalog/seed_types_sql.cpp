// Cards that compose SQL text step by step, the query card that runs SQL,
// and the watch card that shows whatever is wired into it.

#include "quorvel_core/types/catalog/seed_types.hpp"
#include "quorvel_core/types/seed_type_builder.hpp"

#include <array>

namespace quorvel::types {

namespace bj = boost::json;

using seed::Field;
using seed::Look;
using seed::outcomePair;
using seed::SeedType;

namespace {

// Shared by the composing cards and the query card, which marks them as one family on the canvas.
constexpr Look kSqlLook{"#0f2028", "#38bdf8", "#0c5a80", "#e7f7ff", 8};

// Each name here becomes one input field on the query card, in this order. The names are stored as
// field keys, so renaming one would orphan the values and wires of saved cards.
constexpr std::array<std::string_view, 8> kQueryParams{"p1", "p2", "p3", "p4", "p5", "p6", "p7", "p8"};

// Added to each composing card by sqlType, so a chain of cards holds one dialect setting per card.
// A new card starts with sqlite.
Field sqlDialectField() {
    return Field("dialect", "диалект", "string")
        .config()
        .options({"sqlite", "mysql", "pgsql", "plain"})
        .defaultValue("sqlite");
}

// The key must stay `value`, because sqlType names that field as the card's output.
Field sqlOutFields() { return Field("value", "sql", "text"); }

// The composing cards differ only in their own fields; all end with the
// dialect, the SQL text and the outcome.
bj::object sqlType(std::string_view id, std::string_view name, std::string_view compute,
                    const std::vector<Field>& fields) {
    // The id and the compute key are separate arguments, although the callers below pass the same
    // text for both. The card's own fields come first, so the shared tail sits in the same place
    // on each card.
    return SeedType(id, name, kSqlLook)
        .valueSource()
        .compute(compute)
        .outputField("value")
        .fields(fields)
        .field(sqlDialectField())
        .field(sqlOutFields())
        .fields(outcomePair())
        .build();
}

// These small builders keep a key spelled and typed the same on the cards that share it: `table`
// on select, join, insert, update and delete, `where` on select, update and delete.
Field tableField() { return Field("table", "string").acceptsAny(); }
Field whereField() { return Field("where", "text").acceptsAny(); }
Field dataField() { return Field("data", "object").acceptsAny(); }
// Takes the SQL text of a further card of the same sort. Since `value` is text too, conditions or
// joins can be linked one after another.
Field nextField() { return Field("next", "text").acceptsAny(); }
Field aliasField() { return Field("alias", "string").sparse(); }

}  // namespace

// `columns` and `groupBy` are marked gatherList, so they can take several wires as a list. `where`
// and `join` are text and fit the output of the SQL Where and SQL Join cards. `limit` and `offset`
// have no default, so a new card starts without either.
bj::object sqlSelectType() {
    return sqlType("sql-select", "SQL Select", "sql-select",
                    {
                        tableField(),
                        aliasField(),
                        Field("columns", "string").acceptsAny().gatherList(),
                        Field("distinct", "bool").sparse(),
                        whereField(),
                        Field("join", "text").acceptsAny(),
                        Field("groupBy", "group by", "string").sparse().acceptsAny().gatherList(),
                        Field("having", "text").sparse().acceptsAny(),
                        Field("orderBy", "order by", "string").acceptsAny(),
                        Field("limit", "int").acceptsAny(),
                        Field("offset", "int").acceptsAny(),
                        Field("tail", "хвост", "text").sparse().acceptsAny(),
                    });
}

// A condition is either written whole in `expr` or put together from `column`, `op` and `match`.
// `raw` marks `match` as an expression rather than a value, and `glue` says how this condition
// joins the one wired into `next`.
bj::object sqlWhereType() {
    return sqlType("sql-where", "SQL Where", "sql-where",
                    {
                        Field("expr", "условие текстом", "text").sparse().acceptsAny(),
                        Field("column", "string").acceptsAny(),
                        Field("op", "string")
                            .config()
                            .options({"=", "!=", "<>", "<", ">", "<=", ">=", "LIKE", "NOT LIKE", "IN", "NOT IN",
                                      "IS NULL", "IS NOT NULL"})
                            .defaultValue("="),
                        Field("match", "string").acceptsAny(),
                        Field("raw", "match — выражение", "bool").config().sparse(),
                        Field("glue", "связка", "string").config().options({"AND", "OR"}).defaultValue("AND"),
                        nextField(),
                    });
}

// The kind is the SQL keyword itself, so the option text is what belongs in the query. Like
// conditions, joins are linked through `next`.
bj::object sqlJoinType() {
    return sqlType(
        "sql-join", "SQL Join", "sql-join",
        {
            Field("kind", "вид", "string")
                .config()
                .options({"JOIN", "LEFT JOIN", "RIGHT JOIN", "INNER JOIN", "CROSS JOIN", "FULL JOIN", "NATURAL JOIN"})
                .defaultValue("JOIN"),
            tableField(),
            aliasField(),
            Field("on", "text").acceptsAny(),
            nextField(),
        });
}

// Takes no condition; the row to insert is the object in `data`.
bj::object sqlInsertType() { return sqlType("sql-insert", "SQL Insert", "sql-insert", {tableField(), dataField()}); }

// The same as insert plus a condition, and delete below is the same without the data.
bj::object sqlUpdateType() {
    return sqlType("sql-update", "SQL Update", "sql-update", {tableField(), dataField(), whereField()});
}

bj::object sqlDeleteType() { return sqlType("sql-delete", "SQL Delete", "sql-delete", {tableField(), whereField()}); }

// Runs SQL against a connection; p1..p8 are the positional parameters the
// query text refers to.
bj::object sqlQueryType() {
    // Built apart from sqlType, since this card runs SQL instead of composing it: it has no
    // dialect and no compute key, and a wire goes to `query` by default.
    SeedType type("sql-query", "⛁ Запрос", kSqlLook);
    type.valueSource()
        .defaultInput("query")
        .field(Field("name", "string"))
        .field(Field("fn", "функция", "string").config().sparse())
        .field(Field("connection", "подключение", "string").config())
        .field(Field("path", "файл sqlite", "string").config().panel())
        .field(Field("query", "запрос", "text").config().panel().acceptsAny().input());
    // Places p1 to p8 right after the query text and before `params`, which gathers named
    // parameters into one field.
    for (std::string_view param : kQueryParams) type.field(Field(param, "string").acceptsAny().input());
    // `result` chooses the shape of the answer: a list of rows, one row or a single value. The row
    // limit starts at 500, which bounds a new card's answer unless it is changed.
    return type.field(Field("params", "параметры", "text").config().acceptsAny().input().gather())
        .field(Field("defaults", "умолчания функции", "text").config().panel().acceptsAny())
        .field(Field("result", "результат", "string")
                   .config()
                   .panel()
                   .options({"rows", "row", "scalar"})
                   .defaultValue("rows"))
        .field(Field("limit", "предел строк", "int").config().panel().defaultValue(500))
        .field(Field("value", "значение", "string"))
        .fields(outcomePair())
        .build();
}

// The wired value goes into `value`, which accepts any type. The card is not a value source, so it
// ends a chain of wires.
bj::object watchType() {
    return SeedType("watch", "Просмотр", Look{"#10242c", "#00d5ff", "#086f8f", "#e7fbff", 8})
        .defaultInput("value")
        .field(Field("name", "string").config().defaultValue("Watch"))
        .field(Field("value", "text").acceptsAny())
        .build();
}

}  // namespace quorvel::types
