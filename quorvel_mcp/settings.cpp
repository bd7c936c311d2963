#include "quorvel_mcp/settings.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace quorvel::mcp {

Settings readSettings(const std::vector<std::string>& args, const EnvironmentLookup& environment) {
    Settings settings;
    if (auto url = environment("QUORVEL_URL")) settings.baseUrl = *url;
    settings.workspaceToken = environment("QUORVEL_TOKEN");
    settings.appToken = environment("QUORVEL_APP_TOKEN");
    settings.appTokenFile = environment("QUORVEL_APP_TOKEN_FILE");

    const std::array<std::pair<const char*, std::function<void(const std::string&)>>, 4> options{{
        {"--url", [&](const std::string& v) { settings.baseUrl = v; }},
        {"--token", [&](const std::string& v) { settings.workspaceToken = v; }},
        {"--app-token", [&](const std::string& v) { settings.appToken = v; }},
        {"--app-token-file", [&](const std::string& v) { settings.appTokenFile = v; }},
    }};
    for (std::size_t position = 0; position < args.size(); ++position) {
        for (const auto& [name, assign] : options) {
            if (args[position] != name || position + 1 >= args.size()) continue;
            ++position;
            assign(args[position]);
        }
    }
    const auto present = [&](const char* flag) { return std::find(args.begin(), args.end(), flag) != args.end(); };
    settings.help = present("--help");
    settings.login = present("--login");
    return settings;
}

const std::string& helpText() {
    static const std::string text =
        "QUORVEL MCP\n"
        "  --url URL                  Canvas API URL\n"
        "  --login                    Sign in through the site device flow\n"
        "  --app-token-file PATH      Private application token file\n"
        "  --token TOKEN              Short-lived workspace token\n"
        "Environment: QUORVEL_URL, QUORVEL_APP_TOKEN_FILE, QUORVEL_TOKEN.\n";
    return text;
}

}  // namespace quorvel::mcp
