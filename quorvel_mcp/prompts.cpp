// Prompts: ready-made user messages for common tasks, two of them carrying
// live workspace data.
#include "quorvel_mcp/mcp_server.hpp"

#include "quorvel_mcp/mcp_error.hpp"
#include "quorvel_core/json/text_form.hpp"
#include "quorvel_core/text/trim.hpp"

namespace quorvel::mcp {
namespace {

namespace bj = boost::json;

// The trimmed text form of an argument; absent and null read as empty.
std::string optionalArgument(const bj::object& arguments, std::string_view name) {
    const bj::value* value = arguments.if_contains(name);
    if (!value || value->is_null()) return "";
    return std::string(text::trimmed(json::textForm(*value)));
}

class PromptArguments {
public:
    PromptArguments(std::string_view prompt, const bj::object& arguments) : prompt_(prompt), arguments_(arguments) {}

    std::string need(std::string_view name) const {
        std::string value = optionalArgument(arguments_, name);
        if (value.empty())
            throw McpError("подсказке " + std::string(prompt_) + " нужен аргумент " + std::string(name));
        return value;
    }
    std::string optional(std::string_view name) const { return optionalArgument(arguments_, name); }

private:
    std::string_view prompt_;
    const bj::object& arguments_;
};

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

bj::object codeSchemaPrompt(const PromptArguments& args) {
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
    return promptResult("Схема кода " + agent + "/" + mount + "/" + path + " на холст " + ws, std::move(text));
}

}  // namespace

boost::asio::awaitable<bj::object> McpServer::getPrompt(std::string_view name, const bj::object& arguments) {
    const PromptArguments args(name, arguments);
    if (name == "code_schema") co_return codeSchemaPrompt(args);
    if (name == "extend_screen") {
        const std::string ws = args.need("ws");
        const std::string key = args.need("key");
        const std::string task = args.need("task");
        const bj::object request{{"ws", ws}, {"key", key}};
        const std::string sample = co_await callTool(std::string_view("get_node"), request);
        co_return promptResult(
            "Дописать по образцу " + key,
            "Узел-образец на холсте " + ws + " (JSON записи бандла):\n" + sample + "\n\nЗадача: " + task +
                ". Добавь рядом инструментами add_node/add_edge такие же по типу и стилю узлы (те же typeId и ключи "
                "values, координаты правее образца с шагом по его ширине + 40), свяжи рёбрами как у образца. В "
                "конце перечисли созданные ключи.");
    }
    if (name == "review_scene") {
        const std::string ws = args.need("ws");
        const bj::object request{{"ws", ws}, {"limit", 400}};
        const std::string scene = co_await callTool(std::string_view("get_scene"), request);
        co_return promptResult(
            "Обзор сцены " + ws,
            "Сцена воркспейса " + ws + ":\n" + scene +
                "\n\nЭто холст проекта в quorvel (текст → задачи → макеты → код → БД → сборка). Скажи, какие этапы "
                "уже есть, чего не хватает для полного цикла и какие узлы (типы из инструмента types) стоит "
                "добавить. Не добавляй ничего сам — только предложи.");
    }
    throw McpError("нет подсказки " + std::string(name));
}

}  // namespace quorvel::mcp
