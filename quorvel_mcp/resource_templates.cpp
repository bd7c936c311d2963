#include "quorvel_mcp/resource_templates.hpp"

#include <boost/json/object.hpp>

namespace quorvel::mcp {
namespace {

namespace bj = boost::json;

bj::object resourceTemplate(const char* uriTemplate, const char* name, const char* description, const char* mimeType) {
    bj::object out;
    out["uriTemplate"] = uriTemplate;
    out["name"] = name;
    out["description"] = description;
    out["mimeType"] = mimeType;
    return out;
}

bj::array buildTemplates() {
    bj::array list;
    list.push_back(resourceTemplate("quorvel://{ws}", "Сцена воркспейса", "узлы и рёбра строками (как get_scene)",
                                    "text/plain"));
    list.push_back(resourceTemplate("quorvel://{ws}/bundle", "Бандл воркспейса",
                                    "портативный JSON-бандл (types/tree/edges)", "application/json"));
    list.push_back(resourceTemplate("quorvel://{ws}/node/{key}", "Узел", "запись узла JSON", "application/json"));
    list.push_back(resourceTemplate("quorvel://{ws}/node/{key}/text", "Текст узла", "text / outputText / markdown узла",
                                    "text/plain"));
    return list;
}

}  // namespace

const bj::array& resourceTemplates() {
    static const bj::array templates = buildTemplates();
    return templates;
}

}  // namespace quorvel::mcp
