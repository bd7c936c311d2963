/*
 * Turns a constant table into the JSON array of resource templates, one object per row and in
 * table order, with the revision's features deciding whether a title is written.
 */
#include "quorvel_mcp/resource_templates.hpp"

#include <boost/json/object.hpp>

namespace quorvel::mcp {
namespace {

namespace bj = boost::json;

struct Template {
    const char* uriTemplate;
    const char* name;
    const char* description;
    const char* mimeType;
};

// These shapes have to agree with the paths McpServer::readResource takes apart: no segments,
// "bundle", "node" with a key, and the same followed by "text".
constexpr Template kTemplates[] = {
    {"quorvel://{ws}", "Сцена воркспейса", "узлы и рёбра строками (как get_scene)", "text/plain"},
    {"quorvel://{ws}/bundle", "Бандл воркспейса", "портативный JSON-бандл (types/tree/edges)", "application/json"},
    {"quorvel://{ws}/node/{key}", "Узел", "запись узла JSON", "application/json"},
    {"quorvel://{ws}/node/{key}/text", "Текст узла", "text / outputText / markdown узла", "text/plain"},
};

bj::object resourceTemplate(const Template& entry, const RevisionFeatures& features) {
    bj::object out;
    out["uriTemplate"] = entry.uriTemplate;
    out["name"] = entry.name;
    if (features.titles) out["title"] = entry.name;
    out["description"] = entry.description;
    out["mimeType"] = entry.mimeType;
    return out;
}

}  // namespace

bj::array resourceTemplates(const RevisionFeatures& features) {
    bj::array list;
    for (const Template& entry : kTemplates) list.push_back(resourceTemplate(entry, features));
    return list;
}

}  // namespace quorvel::mcp
