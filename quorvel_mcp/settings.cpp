/*
 * Fills the settings from the environment first and from the command line second, so an option
 * overrides its variable. One table ties each option that takes a value to the field it sets;
 * parsing and takesSettingsValue both go by it, so a new row reaches both.
 */
#include "quorvel_mcp/settings.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace quorvel::mcp {

namespace {

struct ValueOption {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing, and it
    // lets the table be constexpr.
    void (*assign)(Settings&, const std::string&);
};

constexpr std::array<ValueOption, 6> kValueOptions{{
    {"--url", [](Settings& settings, const std::string& v) { settings.baseUrl = v; }},
    {"--token", [](Settings& settings, const std::string& v) { settings.workspaceToken = v; }},
    {"--app-token", [](Settings& settings, const std::string& v) { settings.appToken = v; }},
    {"--app-token-file", [](Settings& settings, const std::string& v) { settings.appTokenFile = v; }},
    {"--http", [](Settings& settings, const std::string& v) { settings.http = v; }},
    {"--http-token-file", [](Settings& settings, const std::string& v) { settings.httpTokenFile = v; }},
}};

}  // namespace

std::optional<std::string> processEnvironment(const char* name) {
    const char* value = std::getenv(name);
    // getenv gives null for an unset variable, which becomes none, while a variable set to an
    // empty value stays a present, empty string.
    return value ? std::optional<std::string>(value) : std::nullopt;
}

Settings readSettings(const std::vector<std::string>& args, const EnvironmentLookup& environment) {
    Settings settings;
    // An absent variable leaves the default URL in place; the optional fields below take the
    // lookup's result as it is, none included.
    if (auto url = environment("QUORVEL_URL")) settings.baseUrl = *url;
    settings.workspaceToken = environment("QUORVEL_TOKEN");
    settings.appToken = environment("QUORVEL_APP_TOKEN");
    settings.appTokenFile = environment("QUORVEL_APP_TOKEN_FILE");
    settings.httpToken = environment("QUORVEL_HTTP_TOKEN");
    settings.httpTokenFile = environment("QUORVEL_HTTP_TOKEN_FILE");

    for (std::size_t position = 0; position < args.size(); ++position) {
        for (const ValueOption& option : kValueOptions) {
            // An option standing last has no value to take, so it is passed over and the setting
            // keeps what it had.
            if (args[position] != option.name || position + 1 >= args.size()) continue;
            ++position;
            option.assign(settings, args[position]);
        }
    }
    const auto present = [&](const char* flag) { return std::find(args.begin(), args.end(), flag) != args.end(); };
    settings.help = present("--help");
    settings.login = present("--login");
    return settings;
}

bool takesSettingsValue(std::string_view arg) {
    return std::any_of(kValueOptions.begin(), kValueOptions.end(),
                       [&](const ValueOption& option) { return arg == option.name; });
}

const std::string& helpText() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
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
