#pragma once

#include "quorvel_mcp/protocol/revision.hpp"
#include "quorvel_mcp/tool.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/json/object.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace quorvel::mcp {

// The arguments of one prompts/get, read as trimmed texts.
class PromptArguments {
public:
    PromptArguments(std::string_view prompt, const boost::json::object& arguments)
        : prompt_(prompt), arguments_(arguments) {}

    // McpError when the argument is absent, null or blank.
    std::string need(std::string_view name) const;
    // Empty when absent, null or blank.
    std::string optional(std::string_view name) const;

private:
    std::string_view prompt_;
    const boost::json::object& arguments_;
};

// Builds the prompt's result (description and messages); may read the
// workspace through the same reads the tools use.
using PromptBuilder = boost::asio::awaitable<boost::json::object> (*)(ToolContext& context,
                                                                      const PromptArguments& arguments);

struct PromptArgument {
    const char* name;
    bool required;
};

// One prompt as prompts/list offers it, together with the code that builds it.
struct McpPrompt {
    std::string name;
    std::string title;  // for the revisions that know titles
    std::string description;
    std::vector<PromptArgument> arguments;
    PromptBuilder build;

    // The entry of prompts/list; "required" only on required arguments.
    boost::json::object toJson(const RevisionFeatures& features) const;
};

// The three prompts in the order prompts/list offers them; built once.
const std::vector<McpPrompt>& mcpPrompts();

// The prompt of that name, or none.
const McpPrompt* findPrompt(std::string_view name);

}  // namespace quorvel::mcp
