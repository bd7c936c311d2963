/*
 * Turns the settings into the two things a canvas client needs: the parsed base URL with its
 * origin, and a token source for that origin. An application token leads to the exchange form;
 * without one the workspace token is used as it stands.
 */
#include "quorvel_mcp/canvas_access.hpp"

#include "quorvel_core/text/trim.hpp"
#include "quorvel_mcp/stdio/error_log.hpp"

#include <boost/url/parse.hpp>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace quorvel::mcp {
namespace {

// The application token from its file, when no token was given directly.
std::optional<std::string> appTokenFromFile(const Settings& settings) {
    if (settings.appToken && !settings.appToken->empty()) return settings.appToken;
    // Here appToken is unset or empty, and tokenSourceFor takes both as no token.
    if (!settings.appTokenFile || settings.appTokenFile->empty()) return settings.appToken;
    std::ifstream file(*settings.appTokenFile, std::ios::binary);
    std::stringstream content;
    if (file) content << file.rdbuf();
    if (!file || file.bad()) {
        logLine("quorvel mcp: токен приложения не прочитан (" + *settings.appTokenFile +
                "): " + std::string(std::strerror(errno)));
        return settings.appToken;
    }
    // Trimming drops a line break at the end of the file; a file of blanks alone gives an empty
    // text and so leads to the workspace token.
    return std::string(text::trimmed(content.str()));
}

}  // namespace

CanvasAddress canvasAddress(const Settings& settings) {
    auto parsed = boost::urls::parse_uri(settings.baseUrl);
    if (!parsed) throw std::runtime_error("адрес API не разобран: " + parsed.error().message());
    return {boost::urls::url(*parsed), net::originOf(*parsed)};
}

TokenSource tokenSourceFor(const net::Origin& origin, const Settings& settings) {
    const std::optional<std::string> appToken = appTokenFromFile(settings);
    if (appToken && !appToken->empty()) return TokenSource::exchange(origin, *appToken);
    return TokenSource::fixed(settings.workspaceToken);
}

}  // namespace quorvel::mcp
