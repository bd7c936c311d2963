#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::mcp {

inline constexpr const char* kDefaultBaseUrl = "http://127.0.0.1:10002";

struct Settings {
    std::string baseUrl = kDefaultBaseUrl;
    std::optional<std::string> workspaceToken;
    std::optional<std::string> appToken;
    std::optional<std::string> appTokenFile;
    // --http [HOST:]PORT: serve over HTTP instead of standard input and
    // output. The bearer token that HTTP clients must show is read from the
    // environment or from a file, never from the command line, where other
    // users of the machine could read it.
    std::optional<std::string> http;
    std::optional<std::string> httpToken;
    std::optional<std::string> httpTokenFile;
    bool help = false;
    bool login = false;
};

// Reads a variable of the environment; none when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

// The lookup in this process's own environment.
std::optional<std::string> processEnvironment(const char* name);

// The environment first, then the command line over it. Options are matched
// at one position after another: a matching option moves the position onto
// its value, so the later options of the same step test that value
// ("--url --token x" sets the URL to "--token" and the token to "x").
Settings readSettings(const std::vector<std::string>& args, const EnvironmentLookup& environment);

// Whether readSettings reads a value after this option, for programs that
// read their own options beside them.
bool takesSettingsValue(std::string_view arg);

// The six lines of --help, with a line end.
const std::string& helpText();

}  // namespace quorvel::mcp
