// Prompts: ready-made user messages for common tasks, two of them carrying
// live workspace data.
#include "quorvel_mcp/prompt.hpp"

#include "quorvel_core/json/text_form.hpp"
#include "quorvel_core/text/trim.hpp"
#include "quorvel_mcp/mcp_error.hpp"
#include "quorvel_mcp/tools/tools.hpp"

#include <algorithm>

namespace quorvel::mcp {
namespace {

namespace bj = boost::json;

// Wraps the text as one user message with a single text content. The three builders all end here,
// so their results share one shape.
bj::object promptResult(std::string description, std::string text) {
    bj::object content;
    content["type"] = "text";
    content["text"] = std::move(text);
    bj::object message;
    message["role"] = "user";
    message["content"] = std::move(content);
    bj::object result;
    result["description"] = std::move(description);
    result["messages"] = bj::array{std::move(message)};
    return result;
}

// Reads nothing from the workspace; it is a coroutine only to fit PromptBuilder. Missing arguments
// are reported one at a time, in the order of the need calls: with ws and agent both absent, the
// error names ws.
boost::asio::awaitable<bj::object> codeSchemaPrompt(ToolContext&, const PromptArguments& args) {
    const std::string ws = args.need("ws");
    const std::string agent = args.need("agent");
    const std::string mount = args.need("mount");
    const std::string path = args.optional("path");
    std::string lang = args.optional("lang");
    if (lang.empty()) lang = "dart";
    std::string text = "Вызови инструмент code_schema с ws=" + ws + ", agent=" + agent + ", mount=" + mount +
                       ", path=" + (path.empty() ? "(весь)" : path) + ", lang=" + lang +
                       ". Затем прочитай ресурс quorvel://" + ws +
                       " (или get_scene с typeId code-class) и перескажи структуру: файлы, главные классы, кто от "
                       "кого наследуется, что импортирует что. Отметь, что выглядит лишним или запутанным.";
    // An empty path reads as "(весь)" in the message but stays blank here: agent a and mount m
    // give a/m/.
    co_return promptResult("Схема кода " + agent + "/" + mount + "/" + path + " на холст " + ws, std::move(text));
}

// The arguments are checked before the node is read, so a call lacking task fails without a
// workspace read. The node's record goes into the message exactly as nodeRecordText returns it.
boost::asio::awaitable<bj::object> extendScreenPrompt(ToolContext& context, const PromptArguments& args) {
    const std::string ws = args.need("ws");
    const std::string key = args.need("key");
    const std::string task = args.need("task");
    const std::string sample = co_await tools::nodeRecordText(context, ws, key);
    co_return promptResult(
        "Дописать по образцу " + key,
        "Узел-образец на холсте " + ws + " (JSON записи бандла):\n" + sample + "\n\nЗадача: " + task +
            ". Добавь рядом инструментами add_node/add_edge такие же по типу и стилю узлы (те же typeId и ключи "
            "values, координаты правее образца с шагом по его ширине + 40), свяжи рёбрами как у образца. В "
            "конце перечисли созданные ключи.");
}

// As many scene lines as the review shows.
constexpr double kReviewLines = 400;

// The scene is read while the prompt is being built, so the message shows its state at that time.
// kReviewLines goes in as the selection's limit, which bounds how much of a large scene enters the
// message.
boost::asio::awaitable<bj::object> reviewScenePrompt(ToolContext& context, const PromptArguments& args) {
    const std::string ws = args.need("ws");
    // A named selection: g++ 12 destroys a braced temporary handed to a coroutine twice.
    bundle_text::SceneSelection selection{.limit = kReviewLines};
    const ToolText sceneLines = co_await tools::sceneText(context, ws, std::move(selection));
    const std::string scene = sceneLines.joined();
    co_return promptResult(
        "Обзор сцены " + ws,
        "Сцена воркспейса " + ws + ":\n" + scene +
            "\n\nЭто холст проекта в quorvel (текст → задачи → макеты → код → БД → сборка). Скажи, какие этапы "
            "уже есть, чего не хватает для полного цикла и какие узлы (типы из инструмента types) стоит "
            "добавить. Не добавляй ничего сам — только предложи.");
}

// The trimmed text form of an argument; absent and null read as empty.
std::string optionalArgument(const bj::object& arguments, std::string_view name) {
    const bj::value* value = arguments.if_contains(name);
    // A missing key and an explicit null end here alike, so null never reaches textForm.
    if (!value || value->is_null()) return "";
    // The returned string is built within this one expression, while textForm's result is still
    // alive for trimmed to look at.
    return std::string(text::trimmed(json::textForm(*value)));
}

}  // namespace

// An argument holding only spaces trims to empty and counts as missing, while " main " is returned
// as main. prompt_ and arguments_ are borrowed, so the name and the JSON object must outlive this
// object, also across a builder's awaits.
std::string PromptArguments::need(std::string_view name) const {
    std::string value = optionalArgument(arguments_, name);
    if (value.empty()) throw McpError("подсказке " + std::string(prompt_) + " нужен аргумент " + std::string(name));
    return value;
}

std::string PromptArguments::optional(std::string_view name) const { return optionalArgument(arguments_, name); }

// The title key appears only when the revision's features include titles. The argument list is
// filled through a reference into out, so it comes last and no key is added after it.
bj::object McpPrompt::toJson(const RevisionFeatures& features) const {
    bj::object out;
    out["name"] = name;
    if (features.titles) out["title"] = title;
    out["description"] = description;
    bj::array& list = out["arguments"].emplace_array();
    for (const auto& [argument, required] : arguments) {
        bj::object entry;
        entry["name"] = argument;
        if (required) entry["required"] = true;
        list.push_back(std::move(entry));
    }
    return out;
}

// Filled on the first call and constant afterwards, so references and pointers into it stay valid.
// Each row ties the arguments on offer to the builder that reads them; the two must be changed
// together.
const std::vector<McpPrompt>& mcpPrompts() {
    static const std::vector<McpPrompt> prompts{
        {"code_schema", "Схема кода", "Разобрать каталог проекта в схему кода на холсте и пересказать структуру.",
         {{"ws", true}, {"agent", true}, {"mount", true}, {"path", false}, {"lang", false}}, &codeSchemaPrompt},
        {"extend_screen", "Дописать по образцу",
         "Дописать экран/группу по образцу: взять узел-образец и добавить рядом такие же карточки под новую задачу.",
         {{"ws", true}, {"key", true}, {"task", true}}, &extendScreenPrompt},
        {"review_scene", "Обзор сцены",
         "Прочитать сцену и предложить, чего не хватает для полного цикла (задачи, код, БД, сборка).",
         {{"ws", true}}, &reviewScenePrompt},
    };
    return prompts;
}

// Matches the exact name, case included. The pointer leads into the static list, so the caller
// must not free it.
const McpPrompt* findPrompt(std::string_view name) {
    const auto& prompts = mcpPrompts();
    const auto found =
        std::find_if(prompts.begin(), prompts.end(), [&](const McpPrompt& prompt) { return prompt.name == name; });
    return found == prompts.end() ? nullptr : &*found;
}

}  // namespace quorvel::mcp
