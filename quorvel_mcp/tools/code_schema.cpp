#include "quorvel_mcp/mcp_error.hpp"
#include "quorvel_mcp/tool_schema.hpp"
#include "quorvel_mcp/tools/tools.hpp"

namespace quorvel::mcp::tools {
namespace {

// The code graph generator is not built yet: until it is, a call answers as
// a call of an unknown tool does, so hosts see no half-made pictures.
boost::asio::awaitable<std::string> run(ToolContext&, const boost::json::object&) {
    throw McpError("нет инструмента code_schema");
    co_return std::string();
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
