#include "quorvel_mcp/stdio/stdout_writer.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <exception>
#include <string>
#include <thread>

namespace mcp = quorvel::mcp;
namespace asio = boost::asio;

namespace {

// Standard output turned into a pipe for the life of the fixture; the
// writer takes its own copy of the descriptor when it is made.
class PipedStdout {
public:
    PipedStdout() {
        int ends[2];
        EXPECT_EQ(::pipe(ends), 0);
        readEnd_ = ends[0];
        saved_ = ::dup(STDOUT_FILENO);
        ::dup2(ends[1], STDOUT_FILENO);
        ::close(ends[1]);
    }
    ~PipedStdout() {
        restore();
        closeReadEnd();
    }
    void closeReadEnd() {
        if (readEnd_ >= 0) ::close(readEnd_);
        readEnd_ = -1;
    }
    void restore() {
        if (saved_ < 0) return;
        ::dup2(saved_, STDOUT_FILENO);
        ::close(saved_);
        saved_ = -1;
    }
    int readEnd() const { return readEnd_; }

private:
    int readEnd_ = -1;
    int saved_ = -1;
};

std::string readAll(int fd) {
    std::string all;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) all.append(buffer, static_cast<std::size_t>(n));
    return all;
}

mcp::OutputLine piecesOf(std::string head, std::string body, std::string tail) {
    return mcp::OutputLine{std::move(head), std::move(body), std::move(tail)};
}

}  // namespace

// Lines far larger than a pipe holds, posted and written while the reader
// is slow: each comes out whole, in order, and the answer's write ends only
// once everything before it is out.
TEST(StdoutWriter, LargeLinesLeaveWholeAndInOrderThroughAFullPipe) {
    PipedStdout piped;
    std::string received;
    std::thread reader([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // let the pipe fill first
        received = readAll(piped.readEnd());
    });

    const std::string big(3 << 20, 'a');
    std::string expected;
    {
        asio::io_context io;
        mcp::StdoutWriter out(io.get_executor(), nullptr);
        piped.restore();  // the writer holds its own descriptor; the test's output goes back

        out.post(piecesOf("{\"n\":1,\"t\":\"", big, "\"}\n"));
        out.post(piecesOf("{\"n\":2}\n", "", ""));
        expected = "{\"n\":1,\"t\":\"" + big + "\"}\n{\"n\":2}\n";
        bool answered = false;
        asio::co_spawn(io, out.write(piecesOf("{\"n\":3,\"t\":\"", big, "\"}\n")), [&](std::exception_ptr failure) {
            if (failure) std::rethrow_exception(failure);
            answered = true;
        });
        expected += "{\"n\":3,\"t\":\"" + big + "\"}\n";
        io.run();
        EXPECT_TRUE(answered);
        EXPECT_FALSE(out.closed());
    }  // the writer's descriptor closes: the reader sees the end
    reader.join();
    EXPECT_EQ(received.size(), expected.size());
    EXPECT_TRUE(received == expected);
}

// A reader that has gone away closes the writer once and drops the rest.
TEST(StdoutWriter, ClosedPipeEndsWritingAndSaysSoOnce) {
    std::signal(SIGPIPE, SIG_IGN);  // as the server runs
    PipedStdout piped;
    asio::io_context io;
    int closings = 0;
    mcp::StdoutWriter out(io.get_executor(), [&] { ++closings; });
    piped.restore();
    piped.closeReadEnd();
    out.post(piecesOf("{\"n\":1}\n", "", ""));
    out.post(piecesOf("{\"n\":2}\n", "", ""));
    io.run();
    EXPECT_TRUE(out.closed());
    EXPECT_EQ(closings, 1);
}
