// Content cards: pictures, timelines, attachments, code, secrets, markdown,
// interface sketches, themes and string tables.

#include "quorvel_core/types/catalog/seed_types.hpp"
#include "quorvel_core/types/seed_type_builder.hpp"

#include <array>
#include <utility>

namespace quorvel::types {

namespace bj = boost::json;

using seed::Field;
using seed::Look;
using seed::SeedType;

namespace {

// Theme token values; a new theme card starts from the "panel" preset.
struct ThemePreset {
    // The array sizes must match the preset's entries. Too small a size does not compile; too
    // large a one leaves blank entries, which uiThemeType would turn into fields with empty names.
    std::array<std::pair<std::string_view, std::string_view>, 10> colors;
    std::array<std::pair<std::string_view, int>, 4> metrics;
};

// The order of the entries is the order in which uiThemeType adds the fields, colors before
// metrics. The names become field keys of the theme card, so renaming one renames that field.
constexpr ThemePreset kPanelTheme{
    {{{"background", "#111014"},
      {"surface", "#17161c"},
      {"surfaceHigh", "#1f1e26"},
      {"border", "#34313a"},
      {"text", "#f0ede6"},
      {"muted", "#a9a2af"},
      {"primary", "#d6b45f"},
      {"primaryHigh", "#f3d47a"},
      {"accent", "#2aa8ff"},
      {"danger", "#d4475b"}}},
    {{{"fontSize", 13}, {"radius", 8}, {"gap", 8}, {"pad", 16}}},
};

}  // namespace

// The default input is given by field key, so "src" here and in the field below must stay the
// same.
bj::object imageType() {
    return SeedType("image", "Картинка", Look{"#101820", "#8aa0b8", "#2c3e50", "#eef6ff", 6})
        .defaultInput("src")
        .contentRender()
        .freeGeometry()
        .fixedHeight()
        .field(Field("src", "string"))
        .field(Field("fit", "string").config().options({"contain", "cover", "stretch"}).defaultValue("contain"))
        .field(Field("lockAspect", "сохранять пропорции", "bool").config().defaultValue(true))
        .build();
}

// Unlike the other fixed-height cards in this file, this one sets neither freeGeometry nor
// contentRender. Start and end are plain strings, so the type itself imposes no date format.
bj::object timelineType() {
    return SeedType("timeline", "Линия времени", Look{"#141a22", "#7a95b8", "#26364a", "#e8f0fa", 6})
        .fixedHeight()
        .field(Field("start", "начало", "string").defaultValue(""))
        .field(Field("end", "конец", "string").defaultValue(""))
        .field(Field("events", "события", "array").acceptsAny().emptyListDefault())
        .field(Field("orientation", "ориентация", "string")
                   .config()
                   .options({"horizontal", "vertical"})
                   .defaultValue("horizontal"))
        .build();
}

// The display text of size gives its unit, bytes. The field is a "number" here, while the "file"
// type declares its size as "int".
bj::object attachmentType() {
    return SeedType("attachment", "Вложение", Look{"#161d26", "#8aa0b8", "#2c3e50", "#eef6ff", 6})
        .contentRender()
        .freeGeometry()
        .fixedHeight()
        .field(Field("name", "имя", "string"))
        .field(Field("src", "string"))
        .field(Field("mime", "тип", "string"))
        .field(Field("size", "байт", "number"))
        .build();
}

// The field "text" is both the default input and the text output, so its key appears three times
// and has to be changed in all of them together.
bj::object dyxCodeType() {
    return SeedType("dyx-code", "Код на языке", Look{"#1a1f2b", "#c7b04a", "#4b4520", "#fff7d6", 6})
        .defaultInput("text")
        .outputText("text")
        .field(Field("lang", "язык", "string"))
        .field(Field("text", "код", "text"))
        .field(Field("strategy", "стратегия", "string").config())
        .field(Field("status", "итог", "text").config())
        .build();
}

// The card passes on `plain`, which is marked secret; `cipher` is what
// the card stores encrypted.
bj::object secretType() {
    // outputField names "plain", so the secret mark has to stay on that same field for the value
    // passed on to be covered by it.
    return SeedType("secret", "Секрет", Look{"#1a1622", "#b08ad8", "#3c2a56", "#f2eaff", 6})
        .valueSource()
        .outputField("plain")
        .contentRender()
        .freeGeometry()
        .fixedHeight()
        .field(Field("name", "имя", "string"))
        .field(Field("scope", "область", "string").config().options({"e2e", "server"}).defaultValue("e2e"))
        .field(Field("cipher", "шифротекст", "string"))
        .field(Field("hint", "подсказка", "string"))
        .field(Field("plain", "значение", "string").secret())
        .field(Field("format", "формат", "string").config().options({"text", "hex"}).defaultValue("text"))
        .build();
}

// As in "dyx-code", one field serves as input and output; this card also renders its content and
// is sized freely.
bj::object markdownType() {
    return SeedType("markdown", "Markdown", Look{"#141a22", "#7a95b8", "#26364a", "#e8f0fa", 8})
        .defaultInput("text")
        .outputText("text")
        .contentRender()
        .freeGeometry()
        .fixedHeight()
        .field(Field("text", "markdown", "text"))
        .build();
}

// One type covers all ten kinds of control, so every sketch has all the fields whatever its kind.
// Items is a single string whose entries are separated by commas, not an array.
bj::object uiSketchType() {
    return SeedType("ui-sketch", "UI-скетч", Look{"#10141b", "#8fa3bd", "#232e3d", "#dfe8f4", 6})
        .contentRender()
        .freeGeometry()
        .fixedHeight()
        .field(Field("kind", "вид", "string")
                   .options({"window", "button", "input", "checkbox", "radio", "select", "tabs", "toolbar", "table",
                             "label"}))
        .field(Field("text", "текст", "string"))
        .field(Field("items", "пункты (через запятую)", "string"))
        .field(Field("checked", "включено", "bool"))
        .field(Field("icon", "иконка", "icon"))
        .build();
}

// The builder is kept in a variable because the loops add fields between the calls. Their results
// are dropped, which works only because field() changes the builder itself. The finished type has
// 16 fields: the name, ten colors, four metrics and the value.
bj::object uiThemeType() {
    SeedType type("ui-theme", "🎨 Тема", Look{"#1a1626", "#c7a0ff", "#4b2f80", "#f3ecff", 8});
    // The output is named here before its field exists; the field "value" is added last, after the
    // tokens.
    type.valueSource().compute("ui-theme").outputField("value").field(Field("name", "string").defaultValue("Тема"));
    for (const auto& [token, color] : kPanelTheme.colors)
        type.field(Field(token, "color").defaultValue(seed::jsonText(color)));
    // Metrics are marked as config, while the colors above are not.
    for (const auto& [metric, size] : kPanelTheme.metrics) type.field(Field(metric, "int").config().defaultValue(size));
    return type.field(Field("value", "токены", "object").panel()).build();
}

// "data" is named as the data input and "value" as the output, so both strings must match the
// field keys below. The display text of data shows the expected row: a key and then one column per
// language.
bj::object uiStringsType() {
    return SeedType("ui-strings", "🌐 Словарь", Look{"#12241c", "#7ce3b0", "#1f6f4a", "#eafff3", 8})
        .valueSource()
        .compute("ui-strings")
        .outputField("value")
        .dataInput("data")
        .field(Field("name", "string").defaultValue("Строки"))
        .field(Field("lang", "язык", "string").config().defaultValue("ru"))
        .field(Field("data", "строки (key, ru, en…)", "array").config().acceptsAny().input())
        .field(Field("value", "тексты", "object").panel())
        .build();
}

}  // namespace quorvel::types
