#include "quorvel_mcp/api_paths.hpp"
#include "quorvel_core/code_graph/bundle_group.hpp"
#include "quorvel_core/code_graph/code_graph.hpp"
#include "quorvel_core/code_graph/code_picture.hpp"
#include "quorvel_core/code_graph/picture_namespace.hpp"
#include "quorvel_core/json/text_form.hpp"
#include "quorvel_core/text/trim.hpp"
#include "quorvel_mcp/mcp_error.hpp"
#include "quorvel_mcp/tool_arguments.hpp"
#include "quorvel_mcp/tool_schema.hpp"
#include "quorvel_mcp/tools/tools.hpp"

namespace quorvel::mcp::tools {
namespace {

namespace bj = boost::json;

constexpr std::string_view kDefaultLang = "dart";

// What one call draws: which agent reads which folder, and into which workspace.
struct PictureRequest {
    std::string ws;
    std::string agent;
    std::string mount;
    std::string path;  // inside the mount, without leading or trailing "/"; empty for the whole mount
    std::string lang;

    // Stable across runs, so that a repeat finds the earlier picture.
    std::string folder() const { return agent + "/" + mount + "/" + path; }
    std::string title() const {
        std::string title = "Код: " + folder();
        if (lang != kDefaultLang) title += " · " + lang;
        return title;
    }
};

std::string trimmedText(const bj::object& arguments, std::string_view name, std::string_view fallback = "") {
    return std::string(text::trimmed(args::text(arguments, name, fallback)));
}

std::string withoutEdgeSlashes(std::string_view path) {
    const auto first = path.find_first_not_of('/');
    if (first == std::string_view::npos) return {};
    return std::string(path.substr(first, path.find_last_not_of('/') - first + 1));
}

PictureRequest readRequest(const bj::object& arguments) {
    PictureRequest request{
        .ws = args::named(arguments, "ws"),
        .agent = trimmedText(arguments, "agent"),
        .mount = trimmedText(arguments, "mount"),
        .path = withoutEdgeSlashes(trimmedText(arguments, "path")),
        .lang = trimmedText(arguments, "lang", kDefaultLang),
    };
    if (request.agent.empty() || request.mount.empty()) throw McpError("нужны agent и mount");
    return request;
}

// The outline an agent answered; McpError with the agent's own error when
// it could not read one.
bj::object outlineOf(const ApiResponse& answer) {
    const bj::object* body = answer.body ? answer.body->if_object() : nullptr;
    if (answer.status == 200 && body) {
        const bj::value* ok = body->if_contains("ok");
        if (ok && ok->is_bool() && ok->get_bool()) return *body;
    }
    std::string failure = "схема кода: ";
    if (!body) {
        failure += std::to_string(answer.status) + " " + answer.bodyText();
    } else if (const bj::value* error = body->if_contains("error"); error && !error->is_null()) {
        failure += json::textForm(*error);
    } else {
        failure += json::textForm(*answer.body);
    }
    throw McpError(failure);
}

// "группа NS::parse: файлов F, классов C", and what the agent could not
// read when it says so.
std::string summary(const bj::object& outline, const std::string& groupNamespace) {
    std::size_t fileCount = 0;
    std::size_t classCount = 0;
    const bj::value* files = outline.if_contains("files");
    if (files && files->is_array()) {
        fileCount = files->get_array().size();
        for (const bj::value& file : files->get_array()) {
            const bj::value* classes = file.is_object() ? file.get_object().if_contains("classes") : nullptr;
            if (classes && classes->is_array()) classCount += classes->get_array().size();
        }
    }
    std::string text = "группа " + groupNamespace + "::parse: файлов " + std::to_string(fileCount) + ", классов " +
                       std::to_string(classCount);
    const bj::value* problems = outline.if_contains("problems");
    const bool noProblems = !problems || problems->is_null() || (problems->is_number() && problems->to_number<double>() == 0);
    if (!noProblems) text += ", не разобрано " + json::textForm(*problems);
    return text;
}

// Draws the outline of an agent's source folder as one group of file and
// class cards, replacing the group of an earlier run for the same folder.
// The whole bundle is written once, at the end; a failure before writes nothing.
boost::asio::awaitable<ToolText> run(ToolContext& context, const bj::object& arguments) {
    const PictureRequest request = readRequest(arguments);
    const std::string outlinePath =
        api_paths::outline(request.ws, request.agent, request.mount, request.path, request.lang);
    const ApiResponse answer = co_await context.api.call(std::string_view("GET"), outlinePath);
    bj::object outline = outlineOf(answer);
    if (request.lang != kDefaultLang) outline["lang"] = request.lang;

    // Only the tree is read from this first fetch: which namespaces are taken.
    const FetchedBundle fetchedFirst =
        co_await context.bundles.bundle(request.ws, BundleAccess::Parts::withoutEdges);
    const bj::object& current = fetchedFirst.tree;
    const std::string groupNamespace = code_graph::pictureNamespace(
        request.folder(), [&current](std::string_view candidate) { return code_graph::namespaceInUse(current, candidate); });
    // The picture's records live in an arena held here and are released all
    // at once when it goes, instead of one by one.
    auto arena = code_graph::detail::graphArena();
    bj::object picture = code_graph::wrapBundleInGroup(
        code_graph::codeGraphBundle(outline, "agent:" + request.folder(), arena.get()), groupNamespace, request.title());

    // Fetched again so that what changed in the workspace meanwhile survives;
    // nothing below waits until the write.
    FetchedBundle fetched = co_await context.bundles.bundle(request.ws);
    code_graph::placeCodePicture(fetched.tree, std::move(picture), groupNamespace);
    // Placed, the picture is a copy in the workspace's tree; what is left of
    // it is empty and never reaches back into its arena.
    arena.reset();
    co_await context.bundles.post(request.ws, std::move(fetched.tree));
    co_return summary(outline, groupNamespace);
}

}  // namespace

McpTool codeSchema() {
    using namespace schema;
    return {"code_schema",
            "Схема кода на холст (CYCLE_PLAN веха 1/8): агент компании читает каталог mount/path у себя "
            "(dart — сам, языки dyx — сайдкар сервера), на холст ложится группа «Код: агент/mount/путь» "
            "(файлы группами, классы карточками с членами, рёбра импорта/наследования); повтор обновляет на "
            "месте. Возвращает сводку файлов и классов.",
            object({{"ws", workspace()}, {"agent", described("string", "имя агента компании")},
                    {"mount", described("string", "mount агента (папка проекта)")},
                    {"path", described("string", "путь внутри mount'а (пусто — весь)")},
                    {"lang", described("string", "dart (по умолчанию) или язык dyx")}},
                   {"ws", "agent", "mount"}),
            &run};
}

}  // namespace quorvel::mcp::tools
