/*
 * Sorts a request into an era from params._meta alone: no version means legacy, then a reserved
 * value of the wrong kind means malformed, and only then is the version compared with the modern
 * revisions.
 */
#include "quorvel_mcp/protocol/request_era.hpp"

#include "quorvel_mcp/protocol/revision.hpp"

#include <algorithm>

namespace quorvel::mcp {
namespace {

namespace bj = boost::json;

// Gives null both for a missing key and for a value that is not an object, so params sent as an
// array leave the request legacy.
const bj::object* objectAt(const bj::object& holder, std::string_view key) {
    const bj::value* value = holder.if_contains(key);
    return value ? value->if_object() : nullptr;
}

// A reserved key that is present must hold an object.
bool presentButNotObject(const bj::object& meta, std::string_view key) {
    const bj::value* value = meta.if_contains(key);
    return value && !value->is_object();
}

// "_meta: <key> — <what>".
RequestEra malformed(std::string_view key, std::string_view what) {
    RequestEra era{.kind = RequestEra::Kind::malformed, .version = {}, .problem = "_meta: "};
    era.problem.append(key).append(" — ").append(what);
    return era;
}

}  // namespace

RequestEra requestEraOf(const bj::object& message) {
    const bj::object* params = objectAt(message, "params");
    const bj::object* meta = params ? objectAt(*params, "_meta") : nullptr;
    const bj::value* version = meta ? meta->if_contains(kProtocolVersionKey) : nullptr;
    if (!version) return {};
    if (!version->is_string()) return malformed(kProtocolVersionKey, "не строка");
    // Either key may be absent; a bad one gives malformed even beside an unknown version.
    for (const char* key : {kClientCapabilitiesKey, kClientInfoKey}) {
        if (presentButNotObject(*meta, key)) return malformed(key, "не объект");
    }
    std::string text(version->get_string());
    const auto& modern = modernRevisionTexts();
    // A legacy date such as 2025-06-18 is not in this list, so naming it in _meta gives
    // unsupported.
    const bool spoken = std::find(modern.begin(), modern.end(), text) != modern.end();
    return RequestEra{.kind = spoken ? RequestEra::Kind::modern : RequestEra::Kind::unsupported,
                      .version = std::move(text),
                      .problem = {}};
}

}  // namespace quorvel::mcp
