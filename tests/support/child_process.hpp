#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::test_support {

// A program started with pipes on its standard streams, read line by line.
class ChildProcess {
public:
    // `environment` replaces the whole environment of the child.
    ChildProcess(const std::string& program, const std::vector<std::string>& args,
                 const std::map<std::string, std::string>& environment);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    int pid() const { return pid_; }

    void write(std::string_view bytes);
    void closeStdin();
    void closeStdout();

    // The next line of standard output without its "\n"; none when nothing
    // came within the time-out or the stream ended.
    std::optional<std::string> readLine(std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // Everything written to standard error so far (waits briefly for more).
    std::string errorText(std::chrono::milliseconds settle = std::chrono::milliseconds(50));

    // The exit status, or none when the child did not end in time (it is then killed).
    std::optional<int> wait(std::chrono::milliseconds timeout = std::chrono::seconds(20));

private:
    void pump(std::chrono::milliseconds timeout);

    int pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    int err_ = -1;
    std::string outBuffer_;
    std::string errBuffer_;
    std::optional<int> status_;
};

// The environment of a test child: PATH and HOME plus the given variables.
std::map<std::string, std::string> minimalEnvironment(const std::map<std::string, std::string>& extra = {});

}  // namespace quorvel::test_support
