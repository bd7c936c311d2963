#include "quorvel_mcp/tool_hints.hpp"

#include <array>
#include <stdexcept>
#include <string>

namespace quorvel::mcp {
namespace {

struct NamedHints {
    std::string_view tool;
    ToolHints hints;
};

// Reads change nothing. Of the edits, update_node and delete_node leave the
// same canvas when repeated, and code_schema replaces its own earlier group;
// delete_node removes what the user made, code_schema the cards of its
// earlier run (which the user may have edited) and run_hook starts a flow
// that may do anything the canvas lets it.
constexpr std::array<NamedHints, 13> kHints{{
    {"list_workspaces", {"Воркспейсы", true, false, true}},
    {"get_scene", {"Сцена воркспейса", true, false, true}},
    {"get_node", {"Узел", true, false, true}},
    {"node_text", {"Текст узла", true, false, true}},
    {"types", {"Типы узлов", true, false, true}},
    {"add_node", {"Добавить узел", false, false, false}},
    {"update_node", {"Изменить узел", false, false, true}},
    {"delete_node", {"Удалить узел", false, true, true}},
    {"add_edge", {"Добавить ребро", false, false, false}},
    {"run_hook", {"Запустить поток", false, true, false}},
    {"code_schema", {"Схема кода", false, true, true}},
    {"get_picture", {"Картинка воркспейса", true, false, true}},
    {"view_scene", {"Сцена для окна холста", true, false, true}},
}};

}  // namespace

const ToolHints& toolHints(std::string_view tool) {
    for (const NamedHints& entry : kHints)
        if (entry.tool == tool) return entry.hints;
    throw std::out_of_range("no hints for the tool " + std::string(tool));
}

boost::json::object toolAnnotations(const ToolHints& hints) {
    boost::json::object annotations;
    annotations["title"] = hints.title;
    annotations["readOnlyHint"] = hints.readOnly;
    annotations["destructiveHint"] = hints.destructive;
    annotations["idempotentHint"] = hints.idempotent;
    annotations["openWorldHint"] = false;
    return annotations;
}

}  // namespace quorvel::mcp
