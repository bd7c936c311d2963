// Cards that hold a value or compute one from the values wired into them:
// JSON, lists, objects, text templates, documents and money.

#include "quorvel_core/types/catalog/seed_types.hpp"
#include "quorvel_core/types/seed_type_builder.hpp"

namespace quorvel::types {

namespace bj = boost::json;

using seed::Field;
using seed::Look;
using seed::outcomePair;
using seed::SeedType;
using seed::subnodes;

namespace {

// Used by the cards that return a list of the same items: filter and sort.
constexpr Look kListLook{"#1d2536", "#7aa8ff", "#29446f", "#eef6ff", 8};
// Used by the cards that measure or reshape a collection: length, aggregate, index-by and entries.
constexpr Look kShapeLook{"#17272d", "#30e2c4", "#0d736c", "#e8fffb", 8};
// Keeps the single amount and the sum over a list visually together.
constexpr Look kMoneyLook{"#16201a", "#6cc79a", "#1f5c3f", "#e9fbf2", 8};
// Used by the struct card and the list builder, which both assemble data from parts.
constexpr Look kStructLook{"#1a1b28", "#8f8cf0", "#3b3a78", "#eceaff", 8};

// The number of item inputs on the list builder: 6 gives i1 to i6.
constexpr int kListBuildSlots = 6;
// Counts key and value pairs, not fields: 4 gives k1, v1 up to k4, v4, eight fields in all.
constexpr int kObjectBuildPairs = 4;

// A computed card whose result lands in its `value` field.
SeedType computed(std::string_view id, std::string_view name, const Look& look) {
    // The id doubles as the compute key, so renaming a card made here also changes which
    // computation it asks for. Cards whose key differs from their id, such as config and struct,
    // are therefore built by hand.
    SeedType type(id, name, look);
    // The calls change `type` in place, so the result of the chain can be dropped. The caller
    // still has to add a field called `value`, as outputField only names it.
    type.valueSource().compute(id).outputField("value");
    return type;
}

// The path, comparison and operand that filter lists and predicates share.
std::vector<Field> comparisonFields() {
    // The defaults form one complete example, `role == admin`, so a new filter or predicate
    // already shows what each part is for. `match` alone accepts a wire; the path and the operator
    // are settings.
    return {Field("path", "string").config().defaultValue("role"),
            Field("op", "string").config().options(seed::kComparisons).defaultValue("=="),
            Field("match", "string").acceptsAny().defaultValue("admin")};
}

// Builds numbered field keys: numbered("k", 3) gives "k3".
std::string numbered(std::string_view prefix, int n) { return std::string(prefix) + std::to_string(n); }

}  // namespace

// Holds a typed value and computes nothing, hence no compute key. The struct card accepts this
// type as a child by its id, "value".
bj::object valueNodeType() {
    return SeedType("value", "Значение", Look{"#10251f", "#38f2a3", "#136f5a", "#eafff7", 8})
        .valueSource()
        .field(seed::valueTypeField())
        .field(Field("value", "string"))
        .build();
}

// The plain value card with a name added; the type and value fields are the same.
bj::object valueCardType() {
    return SeedType("value-card", "Карточка значения", Look{"#12231d", "#34d99a", "#14705a", "#eafff7", 8})
        .valueSource()
        .field(Field("name", "string"))
        .field(seed::valueTypeField())
        .field(Field("value", "string"))
        .build();
}

// Passes through a compute step, so `input` is what gets wired and `value` is what comes out.
// Wires belong on the first, not on the second.
bj::object resultType() {
    return computed("result", "Результат", Look{"#132821", "#43e0ae", "#0f6e56", "#eafff7", 8})
        .field(Field("name", "string"))
        .field(Field("input", "вход", "object").acceptsAny())
        .field(Field("value", "значение", "string"))
        .build();
}

// A wire dropped on the card goes to `a`. Both operands are declared as numbers but accept any
// type, since the list also holds comparisons and logical operators. There is no outcome pair,
// unlike on most computed cards here.
bj::object operatorType() {
    return computed("operator", "Оператор", Look{"#241f3a", "#8f7cff", "#463f8f", "#f1efff", 8})
        .defaultInput("a")
        .field(Field("op", "string")
                   .config()
                   .options({"+", "-", "*", "/", "%", "==", "!=", "<", ">", "<=", ">=", "&&", "||", "!"})
                   .defaultValue("+"))
        .field(Field("a", "double").acceptsAny())
        .field(Field("b", "double").acceptsAny())
        .field(Field("value", "=", "double"))
        .build();
}

// Text goes in through `json` and an object comes out in `value`. The outcome pair sits beside the
// result, so a failed parse has somewhere to be reported.
bj::object jsonParseType() {
    return computed("json-parse", "JSON Parse", Look{"#172135", "#34d99a", "#155f62", "#eafff7", 8})
        .field(Field("json", "text").acceptsAny())
        .field(Field("value", "object", "object"))
        .fields(outcomePair())
        .build();
}

// The default shows the path syntax: `users[0].name` takes the property `users`, its first element
// and that element's `name`.
bj::object jsonPathType() {
    return computed("json-path", "Get Path", Look{"#211832", "#d56cff", "#67329a", "#fbf2ff", 8})
        .field(Field("source", "object").acceptsAny())
        .field(Field("path", "string").config().defaultValue("users[0].name"))
        .field(Field("value", "object"))
        .fields(outcomePair())
        .build();
}

// Tests the items of `list` with the shared comparison: with the defaults, an item whose `role` is
// "admin" is kept. The list is the default input because `match` can be wired as well.
bj::object filterListType() {
    return computed("filter-list", "Filter List", kListLook)
        .defaultInput("list")
        .field(Field("list", "array").acceptsAny())
        .fields(comparisonFields())
        .field(Field("value", "items", "array"))
        .fields(outcomePair())
        .build();
}

// `by` is a setting that can be wired too, and its label speaks of several keys held in one
// string. The direction starts as ascending.
bj::object sortListType() {
    return computed("sort-list", "↕ Сортировка", kListLook)
        .defaultInput("list")
        .field(Field("list", "список", "array").acceptsAny())
        .field(Field("by", "по ключам", "string").config().acceptsAny().input())
        .field(Field("dir", "направление", "string").config().options({"asc", "desc"}).defaultValue("asc"))
        .field(Field("value", "список", "array"))
        .fields(outcomePair())
        .build();
}

bj::object lengthType() {
    return computed("length", "Length", kShapeLook)
        .field(Field("source", "array").acceptsAny())
        .field(Field("value", "length", "int"))
        .fields(outcomePair())
        .build();
}

// `path` says which number to take from each item and has no default, so a list of plain numbers
// needs no setting.
bj::object aggregateType() {
    return computed("aggregate", "Свод", kShapeLook)
        .field(Field("source", "array").acceptsAny())
        .field(Field("op", "string").config().options({"sum", "min", "max", "avg", "count"}).defaultValue("sum"))
        .field(Field("path", "string").config())
        .field(Field("value", "double"))
        .fields(outcomePair())
        .build();
}

// Turns a list into an object, by default keyed by each item's `id`. `valuePath` can pick a part
// of the item to store instead of the item.
bj::object indexByType() {
    return computed("index-by", "Индекс", kShapeLook)
        .field(Field("list", "array").acceptsAny())
        .field(Field("key", "string").config().defaultValue("id"))
        .field(Field("valuePath", "value path", "string").config())
        .field(Field("value", "объект", "object"))
        .fields(outcomePair())
        .build();
}

// The opposite of index-by: an object becomes a list of pairs. `key` and `valueName` name the two
// properties of a pair, so by default {"a": 1} becomes [{"key": "a", "value": 1}]. The setting is
// called `valueName` because `value` is already the card's result.
bj::object entriesType() {
    return computed("entries", "Пары", kShapeLook)
        .field(Field("source", "object").acceptsAny())
        .field(Field("key", "имя ключа", "string").config().defaultValue("key"))
        .field(Field("valueName", "имя значения", "string").config().defaultValue("value"))
        .field(Field("value", "список", "array"))
        .fields(outcomePair())
        .build();
}

// Takes one part of each item by path and returns a list; with the default, a list of people
// becomes a list of their names.
bj::object mapSelectType() {
    return computed("map-select", "Map / Select", Look{"#191f35", "#8f7cff", "#44408d", "#f1efff", 8})
        .field(Field("list", "array").acceptsAny())
        .field(Field("path", "string").config().defaultValue("name"))
        .field(Field("value", "items", "array"))
        .fields(outcomePair())
        .build();
}

// Uses the same comparison as the list filter, but on one object and with a bool as the answer.
// That answer fits the `condition` of the Branch and While cards.
bj::object predicateType() {
    return computed("predicate", "Predicate", Look{"#261a30", "#ff4fd8", "#7b2d85", "#fff0fb", 8})
        .defaultInput("source")
        .field(Field("source", "object").acceptsAny())
        .fields(comparisonFields())
        .field(Field("value", "?", "bool"))
        .fields(outcomePair())
        .build();
}

bj::object objectBuildType() {
    // Kept in a variable because the pairs are added in a loop before the result field.
    SeedType type = computed("object-build", "Объект", Look{"#20182f", "#d56cff", "#67329a", "#fbf2ff", 8});
    type.field(Field("base", "object").acceptsAny().gather());
    // Counts from 1 and includes the last number, so the keys start at k1, not k0. These keys are
    // stored in saved cards, so the numbering must not shift.
    for (int n = 1; n <= kObjectBuildPairs; ++n) {
        // Only the value side is marked as accepting any type; the key is a plain string. Adding
        // both in one pass keeps each key next to its value.
        type.field(Field(numbered("k", n), "string"));
        type.field(Field(numbered("v", n), "object").acceptsAny());
    }
    return type.field(Field("value", "объект", "object")).fields(outcomePair()).build();
}

// Indented output is the default. The result is text, while json-parse goes the other way and
// returns an object.
bj::object jsonStringifyType() {
    return computed("json-stringify", "JSON-текст", Look{"#171f35", "#8f9dff", "#3a458f", "#eef0ff", 8})
        .field(Field("source", "object").acceptsAny())
        .field(Field("pretty", "bool").config().defaultValue(true))
        .field(Field("value", "json", "text"))
        .fields(outcomePair())
        .build();
}

// The sample text shows the placeholder form: with {"name": "Anna"} wired in, `${name}` stands for
// Anna. A wire goes to `data` by default, so the template text is not replaced by accident.
bj::object templateType() {
    return computed("template", "Шаблон", Look{"#1d2116", "#a8c66c", "#4a5c28", "#f3f8e8", 8})
        .defaultInput("data")
        .field(Field("text", "шаблон", "text").defaultValue("Привет, ${name}!"))
        .field(Field("data", "данные", "object").acceptsAny())
        .field(Field("value", "text"))
        .fields(outcomePair())
        .build();
}

// A block of a manuscript: it only carries text and data, the manuscript
// renders it.
bj::object docBlockType() {
    // One type covers all kinds of block, so some fields matter only to some of them: `level` to
    // headings, `language` to code, `target` to an included manuscript. Text is the default input,
    // and structured data has an input of its own.
    return SeedType("doc-block", "Блок", Look{"#1b1a24", "#9d95c7", "#3b3760", "#efedf8", 6})
        .defaultInput("text")
        .dataInput("data")
        .outputText("text")
        .field(Field("kind", "вид", "string")
                   .options({"title", "chapter", "heading", "epigraph", "paragraph", "quote", "list", "code", "table",
                             "break", "ref", "toc"})
                   .defaultValue("paragraph"))
        .field(Field("text", "текст", "text"))
        .field(Field("data", "данные", "array").acceptsAny().input())
        .field(Field("level", "уровень", "int").config().defaultValue(3))
        .field(Field("source", "источник", "string").config())
        .field(Field("language", "язык", "string").config())
        .field(Field("target", "включить (id рукописи)", "string").config())
        .field(Field("style", "стиль", "object").config().acceptsAny().input())
        .build();
}

// The blocks are nested cards in a column, so their order is the order of the document. The slot
// accepts the id "doc-block"; the two must change together. `data` holds the variables and is the
// default input, while `style` fits the output of the document style card.
bj::object manuscriptType() {
    return computed("manuscript", "Рукопись", Look{"#161d1a", "#6cc79a", "#245c42", "#e9fbf2", 8})
        .defaultInput("data")
        .field(Field("name", "название", "string"))
        .field(subnodes("blocks", "блоки", {"doc-block"}).layout("column"))
        .field(Field("data", "переменные", "object").acceptsAny())
        .field(Field("style", "стиль", "object").acceptsAny())
        .field(Field("format", "формат", "string").config().options({"markdown", "html"}).defaultValue("markdown"))
        .field(Field("value", "вывод", "text"))
        .fields(outcomePair())
        .build();
}

// Gathers the settings into one object in `value`, ready to be wired into the `style` of a
// manuscript or a block. Sizes are strings, which leaves room for a unit such as "16px".
bj::object docStyleType() {
    return computed("doc-style", "Стиль документа", Look{"#1d1a16", "#c7a86c", "#5c4a24", "#fbf5e8", 8})
        .field(Field("font", "шрифт", "string").config())
        .field(Field("fontSize", "кегль", "string").config())
        .field(Field("lineHeight", "интерлиньяж", "string").config())
        .field(Field("measure", "ширина колонки", "string").config())
        .field(Field("color", "цвет текста", "color").config())
        .field(Field("background", "фон", "color").config())
        .field(Field("quoteColor", "цвет цитат", "color").config())
        .field(Field("extraCss", "своё CSS", "text").config())
        .field(Field("value", "object"))
        .build();
}

// Has a fixed height, unlike the code cards, which have free geometry. Its text is declared
// through outputText and nothing is computed.
bj::object textType() {
    return SeedType("text", "Текст", Look{"#191b1f", "#9aa4b2", "#2f343c", "#eceff4", 6})
        .defaultInput("text")
        .outputText("text")
        .contentRender()
        .fixedHeight()
        .field(Field("text", "текст", "text"))
        .field(Field("mono", "моноширинный", "bool").config().defaultValue(false))
        .build();
}

// A config file is a text template under another name.
bj::object configType() {
    // Asks for the "template" computation, so `text`, `data` and `value` have to keep the names
    // they have on the template card. `language` and `path` describe the file and are added only
    // here.
    return SeedType("config", "Конфиг", Look{"#16191d", "#8ab6c7", "#245160", "#e9f5fa", 6})
        .valueSource()
        .compute("template")
        .outputField("value")
        .defaultInput("data")
        .field(Field("name", "имя", "string"))
        .field(Field("text", "шаблон", "text"))
        .field(Field("data", "параметры", "object").acceptsAny())
        .field(Field("language", "язык", "string")
                   .config()
                   .options({"nginx", "ini", "yaml", "toml", "json", "text"})
                   .defaultValue("nginx"))
        .field(Field("path", "путь назначения", "string").config())
        .field(Field("value", "результат", "text"))
        .fields(outcomePair())
        .build();
}

// A plain record: no output and no compute key. The horizon is labelled in days, so the default of
// 14 means two weeks.
bj::object dueType() {
    return SeedType("due", "Срок", Look{"#1d1a17", "#c9a227", "#5a4a12", "#fbf6e8", 6})
        .field(Field("name", "что", "string"))
        .field(Field("due", "дата", "string").defaultValue(""))
        .field(Field("repeatYearly", "каждый год", "bool").defaultValue(false))
        .field(Field("done", "выполнено", "bool").defaultValue(false))
        .field(Field("horizon", "горизонт, дней", "int").config().defaultValue(14))
        .build();
}

// Chooses between two values, whereas Branch chooses which cards run; this one has no exec ports.
// All three inputs accept any type, and the condition is the default one.
bj::object ifValueType() {
    return computed("if-value", "Если", Look{"#1a1d28", "#8f9dff", "#39406e", "#eef0ff", 8})
        .defaultInput("cond")
        .field(Field("cond", "условие", "object").acceptsAny())
        .field(Field("then", "то", "object").acceptsAny())
        .field(Field("else", "иначе", "object").acceptsAny())
        .field(Field("value", "object"))
        .build();
}

// Amounts are strings on the way in and out, not doubles as on the operator card, so "0.10" is not
// forced through binary floating point by its type. With the default "none" there is no second
// operand to fill in, and `scale` of 2 means two decimal places.
bj::object moneyType() {
    return computed("money", "Деньги", kMoneyLook)
        .defaultInput("amount")
        .field(Field("amount", "сумма", "string").input().defaultValue("0.00"))
        .field(Field("currency", "валюта", "string").defaultValue("RUB"))
        .field(
            Field("op", "операция", "string").config().options({"none", "+", "-", "*", "/", "%"}).defaultValue("none"))
        .field(Field("b", "второе", "string").config().input())
        .field(Field("scale", "знаков", "int").config().defaultValue(2))
        .field(Field("value", "итог", "string"))
        .fields(outcomePair())
        .build();
}

// Sums one amount per list item, found by `path`, so [{"price": "1.50"}, {"price": "2.25"}] adds
// up to 3.75 with the defaults. The currency has a path of its own, as it may sit in another
// property.
bj::object moneySumType() {
    return computed("money-sum", "Сумма денег", kMoneyLook)
        .field(Field("list", "список", "array").acceptsAny())
        .field(Field("path", "путь к сумме", "string").config().defaultValue("price"))
        .field(Field("currencyPath", "путь к валюте", "string").config())
        .field(Field("scale", "знаков", "int").config().defaultValue(2))
        .field(Field("value", "итог", "string"))
        .fields(outcomePair())
        .build();
}

// A tree of keyed values that turns into JSON; its children are further
// structs or plain values.
bj::object structType() {
    // `val` and `value` are different fields: the first is what the user types or wires in, the
    // second is the computed object. Since the children slot accepts "struct" itself, the tree can
    // be nested to any depth.
    return SeedType("struct", "Структура", kStructLook)
        .valueSource()
        .compute("node-json")
        .outputField("value")
        .defaultInput("val")
        .field(Field("key", "ключ", "string"))
        .field(Field("val", "значение", "string").acceptsAny().input())
        .field(Field("asArray", "массив", "bool").config())
        .field(subnodes("children", "поля", {"struct", "value"}).layout("column"))
        .field(Field("value", "данные", "object"))
        .build();
}

bj::object listBuildType() {
    // Holds the names once, so the declared slots and the fields added below cannot differ. They
    // are strings, not views, because the names are made at run time.
    std::vector<std::string> slots;
    for (int n = 1; n <= kListBuildSlots; ++n) slots.push_back(numbered("i", n));
    SeedType type = computed("list-build", "Список", kStructLook);
    // `base` comes before the numbered items, so an existing list can be wired in and extended.
    type.slots(slots).field(Field("base", "база", "array").acceptsAny());
    for (const std::string& slot : slots) type.field(Field(slot, "object").acceptsAny());
    return type.field(Field("value", "список", "array")).build();
}

// Has exec ports although it is computed, because it takes part in a run: `item` is a single value
// and `value` the list of them. That makes it a fit for the body of a loop.
bj::object collectType() {
    return computed("collect", "Collect", Look{"#132631", "#30b3e2", "#0d5873", "#e8f8ff", 8})
        .execPorts({{"input", true}, {"output", true}})
        .field(Field("name", "string").defaultValue("Collect"))
        .field(Field("item", "object").acceptsAny())
        .field(Field("value", "items", "array"))
        .build();
}

// The table is its own storage: `value` is the data input as well as the field that holds the
// rows, and it starts as an empty list. The three database settings tie it to a table, a key and
// automatic saving.
bj::object dataTableType() {
    return SeedType("data-table", "Таблица данных", Look{"#16222f", "#5aa7e8", "#1f4a6e", "#e8f4ff", 8})
        .valueSource()
        .dataInput("value")
        .field(Field("name", "string"))
        .field(Field("value", "значение", "array").acceptsAny().input().emptyListDefault())
        .field(Field("dbTable", "БД: таблица", "string").config().panel())
        .field(Field("dbKey", "БД: ключ", "string").config().panel())
        .field(Field("autosave", "БД: автосохранение", "bool").config().panel())
        .build();
}

}  // namespace quorvel::types
