// Integration cards that reach outside the canvas: data sources, actions,
// jobs, projects, assistant requests, trackers, database and translation
// imports, systems, API descriptions and file code.

#include "quorvel_core/types/catalog/seed_types.hpp"
#include "quorvel_core/types/kind_tables.hpp"
#include "quorvel_core/types/seed_type_builder.hpp"

namespace quorvel::types {

namespace bj = boost::json;

using seed::Field;
using seed::Look;
using seed::outcomePair;
using seed::SeedType;

namespace {

// Fields that plugins contribute for their kinds are settings of the card,
// whatever the plugin wrote.
bj::object withPluginFields(bj::object type, const std::vector<bj::object>& pluginFields) {
    // Works on a type that is already built, because the `fields` array is looked up in the
    // finished object. Both at() and as_array() throw when it is absent or not an array, so
    // build() has to come first.
    bj::array& fields = type.at("fields").as_array();
    // The loop variable is a copy on purpose: the next lines change it and move it away, while the
    // plugin's own definition stays as it was.
    for (bj::object field : pluginFields) {
        // Indexing inserts the key or overwrites it, so a plugin field that says `config: false`
        // still ends up as a setting.
        field["config"] = true;
        // Plugin fields land after the card's own ones, in the order given, so the built-in fields
        // keep their positions whatever plugins are loaded.
        fields.emplace_back(std::move(field));
    }
    return type;
}

// Shared by data sources and actions, so parameters are declared alike on both. The query card
// repeats the same chain of calls for its own `params`; keep them in step if one changes.
Field paramsField() { return Field("params", "параметры", "text").config().acceptsAny().input().gather(); }
// A plain setting on data sources and actions. The schema import card declares its own
// `connection`, which accepts a wire instead.
Field connectionField() { return Field("connection", "подключение", "string").config(); }
// Together with the method field this picks a call from an API description; data sources and
// actions both carry the pair. The tracker's `spec` is a different field that holds JSON text.
Field specField() { return Field("spec", "описание API", "string").config(); }
Field methodField() { return Field("method", "метод", "string").config(); }
// Used by jobs, projects, assistant requests and trackers, so the agent is stored under one key on
// all four.
Field agentField() { return Field("agent", "агент", "string").config(); }
// Shared by the three import cards: database schema, translations and API description. The file
// code card has a `status` of its own, which is longer text and shown in the panel.
Field statusField() { return Field("status", "состояние", "string").sparse(); }
// Leaving it empty selects all cases, as the label says. Actions use the field as it is; the API
// card adds panel() to the returned copy without affecting the action.
Field caseField() { return Field("case", "сценарий (пусто — все)", "string").config(); }

}  // namespace

// One type serves all kinds of source, so its fields are the union of what the kinds need: a path,
// a connection, a query or an API method. The list of kinds comes from the plugin registry passed
// in, so the built type depends on the plugins known at the time of the call.
bj::object dataSourceType(const PluginKinds& plugins) {
    bj::object type =
        SeedType("data-source", "Источник", Look{"#0f2418", "#3ddc84", "#14713f", "#e9ffee", 8})
            .valueSource()
            .defaultInput("query")
            .field(Field("kind", "вид", "string").config().options(plugins.allDataSourceKinds()).defaultValue("json"))
            .field(Field("path", "путь", "string").config())
            .field(connectionField())
            .field(Field("query", "text").config())
            .field(specField())
            .field(methodField())
            .field(paramsField())
            .field(Field("format", "формат", "string")
                       .config()
                       .options({"auto", "json", "csv", "text"})
                       .defaultValue("auto"))
            .field(Field("value", "значение", "string"))
            .fields(outcomePair())
            .build();
    // The type is moved in and handed back, which spares a copy of the whole object; `type` must
    // not be read after this. The plugin fields therefore follow even the value and the outcome
    // pair.
    return withPluginFields(std::move(type), plugins.sourceFieldsUnion());
}

// An action is both a step in a chain, through its exec input and output, and a value source whose
// output is `result` rather than `value`. As with data sources, a single type holds the fields of
// all kinds. `confirm` starts as true, so a new card asks before it writes until someone turns
// that off.
bj::object actionType(const PluginKinds& plugins) {
    bj::object type =
        SeedType("action", "⚡ Действие", Look{"#2b1f12", "#ffb454", "#8a5b16", "#fff7df", 8})
            .valueSource()
            .compute("action")
            .outputField("result")
            .execPorts({{"input", true}, {"output", true}})
            .field(Field("name", "string").defaultValue("Действие"))
            .field(Field("kind", "вид", "string").config().options(plugins.allActionKinds()).defaultValue("write-file"))
            .field(Field("path", "путь", "string").config())
            .field(connectionField())
            .field(Field("data", "object").acceptsAny())
            .field(Field("expression", "выражение", "text").config())
            .field(specField())
            .field(methodField())
            .field(paramsField())
            .field(Field("target", "адрес API (живой вызов)", "string").config())
            .field(Field("timeout", "таймаут, с", "number").config())
            .field(Field("auth", "авторизация (токен)", "string").acceptsAny())
            .field(caseField())
            .field(Field("secrets", "секретные переменные", "text").config())
            .field(Field("query", "text").acceptsAny())
            .field(Field("fn", "функция", "string").config())
            .field(Field("confirm", "спрашивать перед записью", "bool").config().panel().defaultValue(true))
            .field(Field("defaults", "умолчания функции", "text").config().panel().acceptsAny())
            .field(Field("command", "команда", "text").config())
            .field(Field("node", "узел", "string").config())
            .field(Field("result", "object"))
            .fields(outcomePair())
            .build();
    // Uses the action side of the plugin registry; passing the source fields here would put the
    // wrong settings on the card.
    return withPluginFields(std::move(type), plugins.actionFieldsUnion());
}

// Neither a value source nor part of an exec chain: the card describes a command and keeps its run
// beside it. The run's state, exit code, start time, duration and log are ordinary stored fields,
// so they are saved with the card.
bj::object jobType() {
    return SeedType("job", "⚙ Задание", Look{"#131c2b", "#8fc4ff", "#254a7a", "#eaf3ff", 8})
        .field(Field("name", "string").defaultValue("Задание"))
        .field(agentField())
        .field(Field("command", "команда", "text").config())
        .field(Field("stop", "стоп-команда", "text").config().panel())
        .field(Field("state", "состояние", "string").config())
        .field(Field("exitCode", "exit", "int").config().panel())
        .field(Field("startedAt", "начато", "string").config().panel())
        .field(Field("ms", "мс", "int").config().panel())
        .field(Field("log", "лог", "text").config().panel())
        .build();
}

// A record of settings with no compute key and no output. `targets` and `config` are structured
// values, an array and an object, while `deploy` is free text. Two fields start filled in besides
// the name: the version with "0.1.0" and the output folder with "gen".
bj::object projectType() {
    return SeedType("project", "⚑ Проект", Look{"#1b1626", "#c9a2ff", "#4b2f7a", "#f3ecff", 10})
        .field(Field("name", "string").defaultValue("Проект"))
        .field(Field("bundleName", "bundle_name", "string").config())
        .field(Field("version", "версия", "string").config().defaultValue("0.1.0"))
        .field(Field("repo", "репозиторий", "string").config())
        .field(agentField())
        .field(Field("mount", "mount кода", "string").config().panel())
        .field(Field("path", "путь в mount", "string").config().panel())
        .field(Field("description", "описание", "text").config().panel())
        .field(Field("targets", "сборки", "array").config().panel().acceptsAny())
        .field(Field("deploy", "деплой", "text").config().panel())
        .field(Field("config", "конфиг", "object").config().panel().acceptsAny())
        .field(Field("meta", "мета-файл", "string").config().panel())
        .field(Field("metaLang", "язык мета", "string").config().panel())
        .field(Field("metaOut", "выходы в", "string").config().panel().defaultValue("gen"))
        .field(Field("metaStrategy", "стратегия", "string").config().panel())
        .build();
}

// A value source without a compute key, whose answer goes to `result`. `prompt` and `context` are
// settings that are also marked as inputs, so they can be typed in or wired. The model has no
// default here.
bj::object claudeAskType() {
    return SeedType("claude-ask", "🤖 Запрос к Claude", Look{"#1a1524", "#d9a5ff", "#5a2f8a", "#f7edff", 10})
        .valueSource()
        .outputField("result")
        .field(Field("name", "string").defaultValue("Запрос к Claude"))
        .field(agentField())
        .field(Field("prompt", "промпт", "text").config().input())
        .field(Field("context", "контекст", "text").config().acceptsAny().input())
        .field(Field("model", "модель", "string").config().panel())
        .field(Field("result", "ответ", "text"))
        .fields(seed::panelOutcomePair())
        .build();
}

// The known trackers, plus "custom" for any other service.
bj::object trackerType() {
    std::vector<std::string> kinds{"github", "gitea", "tolvar"};
    // Added last, so the catch-all stays at the end of the choices when more trackers are put in
    // the list above.
    kinds.emplace_back("custom");
    // The default kind has to be one of the names in the list built above. For a service without
    // its own kind, `url` and the JSON in `spec` give the card room to describe it.
    return SeedType("tracker", "🔗 Трекер", Look{"#12201a", "#7ee2b8", "#1f5c44", "#e6fff4", 8})
        .field(Field("name", "string").defaultValue("Трекер"))
        .field(Field("kind", "вид", "string").config().options(kinds).defaultValue("github"))
        .field(Field("project", "проект", "string").config())
        .field(agentField())
        .field(Field("url", "адрес", "string").config().panel())
        .field(Field("release", "релиз", "string").config().panel())
        .field(Field("spec", "описание (JSON)", "text").config().panel())
        .build();
}

// `schema` names the schema on the database side and `ns` the one drawn on the canvas; the two may
// differ, so keep them apart when reading or writing this card.
bj::object dbSchemaType() {
    return SeedType("db-schema", "🗄 Схема из БД", Look{"#101c30", "#38d5ff", "#0f3f73", "#e7fbff", 8})
        .field(Field("name", "string").defaultValue("Схема БД"))
        .field(Field("connection", "подключение", "string").acceptsAny())
        .field(Field("schema", "схема (pgsql)", "string").config().panel())
        .field(Field("ns", "схема на холсте", "string").config().panel())
        .field(statusField())
        .build();
}

// Follows the same pattern as the schema import: a wired or typed source, a name for the result on
// the canvas in `ns`, and a status.
bj::object l10nDictType() {
    return SeedType("l10n-dict", "🌐 Переводы", Look{"#171428", "#b79cff", "#3a2a78", "#f1ecff", 8})
        .field(Field("name", "string").defaultValue("Переводы"))
        .field(Field("source", "каталог", "string").acceptsAny())
        .field(Field("family", "файлы", "string").config())
        .field(Field("langs", "языки", "string").config())
        .field(Field("ns", "словарь на холсте", "string").config().panel())
        .field(statusField())
        .build();
}

// Describes a system rather than running anything: there are no outputs and no exec ports. The
// kind is always present with "server" as the default, while the descriptive fields are sparse.
bj::object systemNodeType() {
    return SeedType("system", "🖧 Система", Look{"#10231f", "#5fe0c0", "#14584a", "#e6fff8", 10})
        .field(Field("name", "string").defaultValue("Система"))
        .field(Field("kind", "вид", "string")
                   .config()
                   .options({"site", "server", "app", "bot", "db", "lib", "external"})
                   .defaultValue("server"))
        .field(Field("tech", "на чём", "string").sparse())
        .field(Field("listens", "слушает", "string").sparse())
        .field(Field("api", "API", "text").sparse())
        .field(Field("source", "код", "string").config().sparse())
        .field(Field("note", "заметка", "text").sparse())
        .build();
}

// Open variables and secret ones are separate fields of different types: `vars` is an object that
// accepts a wire, `secrets` is text kept among the settings. Merging them would let secret values
// travel along the same wire as open ones.
bj::object apiSpecType() {
    return SeedType("api-spec", "🔌 API", Look{"#10201b", "#63d8a6", "#184a38", "#e9fff5", 8})
        .field(Field("name", "string").defaultValue("API"))
        .field(Field("source", "описание", "string").acceptsAny())
        .field(Field("target", "окружение", "string").config())
        .field(caseField().panel())
        .field(Field("vars", "открытые переменные", "object").acceptsAny())
        .field(Field("secrets", "секретные переменные", "text").config().panel())
        .field(Field("ns", "рамка на холсте", "string").config().panel())
        .field(statusField())
        .build();
}

// The file's text is the output, declared through outputText, and the card is not marked as a
// value source. It shares content rendering and free geometry with the layout code card.
bj::object codeTextType() {
    return SeedType("code-text", "📄 Код файла", Look{"#111a16", "#7ce3a3", "#1f5c3d", "#eafff2", 8})
        .outputText("text")
        .contentRender()
        .freeGeometry()
        .field(Field("path", "путь", "string").config())
        .field(Field("lang", "язык", "string").config())
        .field(Field("source", "источник", "string").config().panel())
        .field(Field("text", "код", "text"))
        .field(Field("status", "итог", "text").config().panel())
        .build();
}

}  // namespace quorvel::types
