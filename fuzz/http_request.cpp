// Bytes as a client sends them on one connection to --http: any heads,
// bodies, chunked bodies, pipelined requests, session ids, Origin and Host,
// served by the MCP endpoint over a canvas answered from memory (the request
// guard in front, the bearer token "t0ken" configured). What comes back is a
// sequence of whole HTTP/1.1 responses, each with a status the transport
// defines; a JSON body is JSON; an event stream carries only JSON-RPC
// messages; and the connection ends on its own once the client stops.
#include "fake_canvas.hpp"
#include "fuzz_check.hpp"

#include "canvas_dev/sample_workspace.hpp"
#include "quorvel_core/json/json_read.hpp"
#include "quorvel_mcp/http/http_connection.hpp"
#include "quorvel_mcp/http/mcp_endpoint.hpp"
#include "quorvel_mcp/mcp_server.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/beast/_experimental/test/stream.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

using namespace quorvel;

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace bj = boost::json;

constexpr std::array<unsigned, 12> kStatuses{200, 202, 400, 401, 403, 404, 405, 406, 413, 415, 503, 500};

void checkEvents(std::string_view events) {
    std::size_t at = 0;
    while ((at = events.find("data: ", at)) != std::string_view::npos) {
        const std::size_t end = events.find('\n', at);
        FUZZ_CHECK(end != std::string_view::npos);
        bj::value message;
        FUZZ_CHECK(json::tryParseJson(events.substr(at + 6, end - at - 6), message));
        FUZZ_CHECK(message.is_object() && message.get_object().contains("jsonrpc"));
        at = end;
    }
}

// Reads the responses one after the other; an event stream is the last.
void checkResponses(std::string_view written) {
    beast::flat_buffer buffer;
    while (!written.empty()) {
        beast::http::response_parser<beast::http::string_body> parser;
        parser.body_limit(std::size_t{64} << 20);
        parser.eager(true);
        beast::error_code ec;
        const std::size_t used = parser.put(asio::buffer(written.data(), written.size()), ec);
        FUZZ_CHECK(!ec || ec == beast::http::error::need_more);
        FUZZ_CHECK(parser.is_header_done());
        const auto& head = parser.get();
        FUZZ_CHECK(std::find(kStatuses.begin(), kStatuses.end(), head.result_int()) != kStatuses.end());
        if (head[beast::http::field::content_type] == "text/event-stream") {
            checkEvents(written.substr(used));
            return;
        }
        FUZZ_CHECK(parser.is_done());
        if (!head.body().empty()) {
            bj::value body;
            FUZZ_CHECK(json::tryParseJson(head.body(), body));
        }
        written.remove_prefix(used);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    asio::io_context io;
    mcp::TokenSource tokens = mcp::TokenSource::fixed("fuzz-token");
    fuzz::FakeCanvasApi api(tokens, {{std::string(canvas_dev::kSampleWorkspaceName),
                                      json::parseJson(canvas_dev::sampleWorkspaceJson())}});
    mcp::RoomWatcher room(io.get_executor(), boost::urls::url("http://127.0.0.1:0"), [](const std::string&) {},
                          nullptr, tokens);
    mcp::McpServer server(io.get_executor(), api, room);
    mcp::http::McpEndpoint endpoint(io.get_executor(), server, 4);
    const mcp::http::GuardPolicy policy{"127.0.0.1", std::string("t0ken")};
    mcp::http::ConnectionLimits limits;
    // An idle event stream sends its keep-alive at once, so a stream costs
    // steps of the loop, not waiting time.
    limits.keepAlive = std::chrono::steady_clock::duration::zero();
    limits.maxBody = 64 * 1024;

    auto client = std::make_unique<beast::test::stream>(io);
    beast::test::stream connection(io);
    client->connect(connection);
    connection.append(std::string_view(reinterpret_cast<const char*>(data), size));
    client->close();
    bool served = false;
    asio::co_spawn(io, mcp::http::serveConnection(connection, endpoint, policy, limits),
                   [&](std::exception_ptr failure) {
                       if (failure) std::rethrow_exception(failure);
                       served = true;
                   });
    // An open event stream goes on until writing fails: the client leaves
    // once the server has had its say.
    for (int step = 0; step < 2000 && !served; ++step) io.run_one();
    const std::string written = client->str();
    client.reset();
    while (!served) io.run_one();
    checkResponses(written);

    endpoint.closeAll();
    server.dispose();
    io.restart();
    io.run();
    return 0;
}
