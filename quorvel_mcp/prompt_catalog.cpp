/*
 * Holds a fixed list of prompts as ready JSON. buildPrompts assembles the entries through prompt,
 * and mcpPrompts keeps the finished array in a static that the first call fills and later calls
 * share.
 */
#include "quorvel_mcp/prompt_catalog.hpp"

#include <boost/json/object.hpp>

#include <initializer_list>
#include <utility>

namespace quorvel::mcp {
namespace {

namespace bj = boost::json;

using Argument = std::pair<const char*, bool>;  // name, required

// The arguments array is present even when the list is empty. The reference named list points into
// out, so no key may be added to out while it is in use.
bj::object prompt(const char* name, const char* description, std::initializer_list<Argument> arguments) {
    bj::object out;
    out["name"] = name;
    out["description"] = description;
    bj::array& list = out["arguments"].emplace_array();
    for (const auto& [argument, required] : arguments) {
        bj::object entry;
        entry["name"] = argument;
        // An optional argument gets no required key rather than a false one: path comes out as
        // just its name.
        if (required) entry["required"] = true;
        list.push_back(std::move(entry));
    }
    return out;
}

bj::array buildPrompts() {
    bj::array prompts;
    prompts.push_back(prompt("code_schema",
                             "Разобрать каталог проекта в схему кода на холсте и пересказать структуру.",
                             {{"ws", true}, {"agent", true}, {"mount", true}, {"path", false}, {"lang", false}}));
    prompts.push_back(prompt("extend_screen",
                             "Дописать экран/группу по образцу: взять узел-образец и добавить рядом такие же "
                             "карточки под новую задачу.",
                             {{"ws", true}, {"key", true}, {"task", true}}));
    prompts.push_back(prompt("review_scene",
                             "Прочитать сцену и предложить, чего не хватает для полного цикла (задачи, код, БД, "
                             "сборка).",
                             {{"ws", true}}));
    return prompts;
}

}  // namespace

const bj::array& mcpPrompts() {
    static const bj::array prompts = buildPrompts();
    return prompts;
}

}  // namespace quorvel::mcp
