// A canvas server that does not answer: the HTTP client's limits end the wait
// with a time-out failure, and the next request is served as usual. The
// program's own limits are a minute long; these run with short ones.
#include "quorvel_mcp/failure_text.hpp"
#include "quorvel_mcp/quorvel_api.hpp"
#include "canvas_dev/canvas_dev_server.hpp"

#include "run_sync.hpp"
#include "temp_folder.hpp"

#include <gtest/gtest.h>

namespace {

using namespace quorvel;
using namespace std::chrono_literals;
using canvas_dev::Fault;
using canvas_dev::Route;

TEST(HttpTimeOut, AHangingAnswerEndsInTheTimeOutFailure) {
    test_support::TempFolder folder;
    canvas_dev::CanvasDevServer server({.dataDir = folder.path()});
    server.start();
    server.putWorkspace("w", boost::json::value{{"tree", boost::json::array{}}});
    const net::Origin origin{false, "127.0.0.1", std::to_string(server.port())};
    auto tokens = mcp::TokenSource::fixed(std::nullopt);

    struct Case {
        const char* name;
        net::HttpLimits limits;
    };
    const std::vector<Case> cases{
        {"waiting for the head", {.head = 1s}},
        {"the whole answer", {.total = 1s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mcp::QuorvelApi api(origin, tokens, c.limits);
        server.injectFault(Route::ReadWorkspace, Fault::delayed(60s));
        std::string failure = "(no failure)";
        try {
            test_support::runSync(api.call("GET", "/workspaces/w"));
        } catch (...) {
            failure = mcp::failureText(std::current_exception());
        }
        EXPECT_EQ(failure, "ответ от 127.0.0.1:" + origin.port + ": time-out");
        EXPECT_EQ(test_support::runSync(api.call("GET", "/workspaces/w")).status, 200);
    }
}

}  // namespace
