// User functions (inputs, outputs, calls) and interface components placed as
// instances, repeated over data or turned into layout code.

#include "quorvel_core/types/catalog/seed_types.hpp"
#include "quorvel_core/types/seed_type_builder.hpp"

#include <array>

namespace quorvel::types {

namespace bj = boost::json;

using seed::Field;
using seed::Look;
using seed::outcomePair;
using seed::panelOutcomePair;
using seed::SeedType;

namespace {

// Shared by the single instance and the repeater, so both component cards look alike.
constexpr Look kComponentLook{"#161c2c", "#8fb8ff", "#2b4a8f", "#eaf1ff", 8};

// The four arguments a function call or a component instance passes on.
constexpr std::array<std::string_view, 4> kArgumentSlots{"a", "b", "c", "d"};

// Stored under `fn`, the key fn-call also uses for the function it calls; only the label speaks of
// a component.
Field componentField() { return Field("fn", "компонент", "string").config(); }

// A factor rather than a size: the default of 1 leaves the component at its own scale.
Field scaleField() { return Field("scale", "масштаб", "double").config().panel().defaultValue(1); }

}  // namespace

// An argument is described by its name, its value type and a value. There is no compute key here,
// unlike the output and call cards.
bj::object fnInputType() {
    return SeedType("fn-input", "ƒ Вход", Look{"#12271A", "#7ce38b", "#1f7a3d", "#eaffee", 8})
        .valueSource()
        .field(Field("name", "арг", "string"))
        .field(seed::valueTypeField())
        .field(Field("value", "string"))
        .build();
}

// The function's result is the value wired in; no output field is named.
bj::object fnOutputType() {
    return SeedType("fn-output", "ƒ Выход", Look{"#27121f", "#e37cb8", "#7a1f57", "#ffeaf6", 8})
        .valueSource()
        .compute("fn-output")
        .field(Field("in", "double").acceptsAny())
        .field(Field("value", "=", "double"))
        .build();
}

// The card is kept in a variable because the argument fields are added in a loop, between `fn` and
// the result.
bj::object fnCallType() {
    SeedType type("fn-call", "ƒ Вызов", Look{"#1c1430", "#b08cff", "#4d2f8f", "#f1eaff", 8});
    // The slot list and the fields added below come from the same array, so each declared slot has
    // a field of that name. Extending the array extends both.
    type.valueSource().compute("fn-call").slots(kArgumentSlots).field(Field("fn", "string"));
    for (std::string_view slot : kArgumentSlots) type.field(Field(slot, "double").acceptsAny());
    return type.field(Field("value", "=", "double")).fields(outcomePair()).build();
}

// The component can get its data in two ways: as a whole object through `props`, the data input,
// or piece by piece through the slots a to d.
bj::object uiInstanceType() {
    SeedType type("ui-instance", "◫ Экземпляр", kComponentLook);
    type.valueSource()
        .compute("ui-instance")
        .outputField("value")
        .dataInput("props")
        .slots(kArgumentSlots)
        .contentRender()
        .freeGeometry()
        .field(componentField())
        .field(Field("props", "object").config().acceptsAny().input());
    // Unlike in fn-call, the argument fields are also marked for the panel, as are the result and
    // the outcome pair.
    for (std::string_view slot : kArgumentSlots) type.field(Field(slot, "double").panel().acceptsAny());
    return type.field(scaleField()).field(Field("value", "=", "object").panel()).fields(panelOutcomePair()).build();
}

// Where ui-instance takes one `props` object, this card takes a list in `data`, and `map` relates
// its keys to the component's props. The result field is an int, not an object as on the instance.
bj::object uiRepeatType() {
    return SeedType("ui-repeat", "⟳ Повтор", kComponentLook)
        .valueSource()
        .compute("ui-repeat")
        .outputField("value")
        .dataInput("data")
        .contentRender()
        .freeGeometry()
        .field(componentField())
        .field(Field("data", "данные", "array").config().acceptsAny().input())
        .field(Field("map", "props ← ключи", "object").config().panel().acceptsAny())
        .field(Field("direction", "направление", "string")
                   .config()
                   .panel()
                   .options({"column", "row"})
                   .defaultValue("column"))
        .field(Field("gap", "зазор", "int").config().panel().defaultValue(8))
        .field(scaleField())
        .field(Field("param", "параметр (имя списка в коде)", "string").config().panel())
        .field(Field("value", "=", "int").panel())
        .fields(panelOutcomePair())
        .build();
}

// Has two results: `value` carries the layout tree as an object and `text` carries the code.
// outputField and outputText name them, so renaming either field means changing the matching call
// as well.
bj::object layoutCodeType() {
    return SeedType("layout-code", "⌨ Код вёрстки", Look{"#131c1a", "#7ce3c3", "#1f6f5a", "#eafff8", 8})
        .valueSource()
        .compute("layout-code")
        .outputField("value")
        .outputText("text")
        .contentRender()
        .freeGeometry()
        .field(Field("frame", "рамка", "string").config())
        .field(Field("name", "класс", "string").config())
        .field(Field("target", "цель", "string").config().options({"zqvcl", "flutter", "json"}).defaultValue("zqvcl"))
        .field(Field("text", "код", "text").panel())
        .field(Field("mono", "моно", "bool").panel().defaultValue(true))
        .field(Field("value", "дерево", "object").panel())
        .fields(panelOutcomePair())
        .build();
}

}  // namespace quorvel::types
