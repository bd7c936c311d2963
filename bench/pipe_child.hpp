#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace quorvel::bench {

// A program started with pipes on its standard input and output, spoken to
// with plain blocking reads and writes so that the client side adds as little
// as possible to a round trip. Its standard error goes to a file.
class PipeChild {
public:
    // `command` is the program and its arguments (looked up on PATH); the
    // child inherits the environment.
    PipeChild(const std::vector<std::string>& command, const std::string& stderrPath);
    ~PipeChild();
    PipeChild(const PipeChild&) = delete;
    PipeChild& operator=(const PipeChild&) = delete;

    void write(std::string_view bytes);
    // The next line of standard output without its "\n", valid until the
    // next call. Throws when the output ends first.
    std::string_view readLine();
    // Closes standard input (a stdio MCP server ends on that) and waits for
    // the exit; a child still running after a few seconds is killed. Returns
    // the wait status.
    int finish();

private:
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::string buffer_;
    std::size_t consumed_ = 0;
};

}  // namespace quorvel::bench
