#pragma once

#include <boost/json/object.hpp>

#include <string>

namespace quorvel::mcp {

// How a request declares its protocol era. A request whose params._meta
// names a protocol version is a modern, stateless request; any other is
// served within the legacy session of its client, as before.
struct RequestEra {
    enum class Kind {
        legacy,
        modern,       // `version` is a modern revision this server speaks
        unsupported,  // `version` names a revision this server does not take per request
        malformed,    // `problem` says which reserved _meta value is of the wrong kind
    };
    Kind kind = Kind::legacy;
    std::string version;
    std::string problem;
};

// Reads the reserved keys of params._meta; never throws. A _meta that is
// not an object, or carries no protocol version, leaves the request legacy:
// legacy clients may send _meta with keys of their own.
RequestEra requestEraOf(const boost::json::object& message);

// The reserved _meta keys of the modern era.
inline constexpr const char* kProtocolVersionKey = "io.modelcontextprotocol/protocolVersion";
inline constexpr const char* kClientCapabilitiesKey = "io.modelcontextprotocol/clientCapabilities";
inline constexpr const char* kClientInfoKey = "io.modelcontextprotocol/clientInfo";
inline constexpr const char* kServerInfoKey = "io.modelcontextprotocol/serverInfo";
inline constexpr const char* kSubscriptionIdKey = "io.modelcontextprotocol/subscriptionId";

}  // namespace quorvel::mcp
