#include "quorvel_mcp/tool_arguments.hpp"
#include "quorvel_core/json/text_form.hpp"
#include "quorvel_core/text/join.hpp"
#include "quorvel_core/types/catalog/seed_types.hpp"
#include "quorvel_mcp/tool_schema.hpp"
#include "quorvel_mcp/tools/tools.hpp"

#include <unordered_map>
#include <vector>

namespace quorvel::mcp::tools {
namespace {

namespace bj = boost::json;

// Type names by id in first-seen order; a later name for a known id replaces
// the earlier one in its place.
class TypeNames {
public:
    void set(std::string id, std::string name) {
        const auto [slot, added] = indexById_.try_emplace(id, entries_.size());
        if (added) entries_.emplace_back(std::move(id), std::move(name));
        else entries_[slot->second].second = std::move(name);
    }

    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        out.reserve(entries_.size());
        for (const auto& [id, name] : entries_) out.push_back(id + " — " + name);
        return out;
    }

private:
    std::vector<std::pair<std::string, std::string>> entries_;
    std::unordered_map<std::string, std::size_t> indexById_;
};

// The node types a workspace knows: the built-in ones and its own.
boost::asio::awaitable<ToolText> run(ToolContext& context, const bj::object& arguments) {
    // Fetched even though only its types are read: an unknown workspace is an error.
    const std::string ws = args::named(arguments, "ws");
    const FetchedBundle fetched = co_await context.bundles.bundle(ws, BundleAccess::Parts::withoutEdges);
    const bj::object& bundle = fetched.tree;
    TypeNames names;
    for (const bj::value& seed : quorvel::types::seedTypes()) {
        const bj::object& document = seed.as_object();
        names.set(json::textFormOr(document, "id", ""), json::textFormOr(document, "name", ""));
    }
    const bj::value* own = bundle.if_contains("types");
    if (own && own->is_array()) {
        for (const bj::value& entry : own->get_array())
            if (const bj::object* document = entry.if_object())
                names.set(json::textFormOf(*document, "id"), json::textFormOr(*document, "name", ""));
    }
    co_return text::joined(names.lines(), "\n");
}

}  // namespace

McpTool types() {
    using namespace schema;
    return {"types", "Типы узлов: id и имя (семена ядра + типы воркспейса).", object({{"ws", workspace()}}, {"ws"}),
            &run};
}

}  // namespace quorvel::mcp::tools
