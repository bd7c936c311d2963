// quorvel_mcp --http through the real binary: what the transport refuses and
// with which status, legacy sessions from initialize to DELETE, stateless
// modern requests, a bearer token, and clients that are slow or vanish.
#include "canvas_test.hpp"
#include "files.hpp"

#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/json/json_write.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <regex>
#include <thread>

using quorvel::test_support::CanvasTest;
using quorvel::test_support::ChildProcess;
using quorvel::test_support::binaryPath;
using quorvel::test_support::minimalEnvironment;
namespace bj = boost::json;
using namespace std::chrono_literals;

namespace {

// One raw connection to the server.
class Connection {
public:
    // Failure to connect is not thrown. send() then gives up at its first error and receive()
    // returns no text, so exchange() reports it as a response with status 0.
    explicit Connection(int port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~Connection() { ::close(fd_); }
    // The object owns its descriptor. A copy would close the same number twice, and by the second
    // close another thread may have been given that number for its own socket.
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool connected() const { return connected_; }
    void send(std::string_view bytes) {
        // The kernel may take only part of a long text, so whatever was accepted is cut from the
        // front and the rest is offered again.
        while (!bytes.empty()) {
            // MSG_NOSIGNAL turns a write to a connection the server has closed into an error
            // return. Without it SIGPIPE would end the whole test process.
            const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            // An error here is no test failure in itself, since a server may refuse a request
            // before taking all of it. The caller goes on to receive() and judges by what came
            // back.
            if (n <= 0) return;
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
    }
    // What arrives until `done` says enough, the peer closes or the time is up.
    std::string receive(std::chrono::milliseconds timeout, const std::function<bool(const std::string&)>& done) {
        // The end is fixed once for the whole call, so a peer that sends a few bytes at a time
        // cannot stretch the wait.
        const auto end = std::chrono::steady_clock::now() + timeout;
        // The test comes before any waiting and looks at everything received since the connection
        // was made. A second call therefore sees the earlier text too, and returns at once if that
        // already satisfies it.
        while (!done(received_)) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            pollfd waiting{fd_, POLLIN, 0};
            // The remaining time has to be checked before poll(), which takes a negative timeout
            // as waiting without limit.
            if (left.count() <= 0 || ::poll(&waiting, 1, static_cast<int>(left.count())) <= 0) break;
            char buffer[65536];
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            // Zero is an orderly close and a negative value an error such as a reset; both count
            // as closed by the peer. A timeout leaves the loop earlier and does not set the flag.
            if (n <= 0) {
                closedByPeer_ = true;
                break;
            }
            received_.append(buffer, static_cast<std::size_t>(n));
        }
        return received_;
    }
    bool closedByPeer() const { return closedByPeer_; }

private:
    int fd_;
    bool connected_ = false;
    bool closedByPeer_ = false;
    std::string received_;
};

// Status 0 means that no complete head arrived.
struct Response {
    int status = 0;
    std::map<std::string, std::string> headers;  // names lower-cased
    std::string body;
};

// A whole response: the head, then the body its Content-Length gives.
bool complete(const std::string& text) {
    const auto headEnd = text.find("\r\n\r\n");
    if (headEnd == std::string::npos) return false;
    // The leading line break ties the match to the start of a header line, so a longer name that
    // merely ends in these words does not match. Being static, the pattern is compiled once, and
    // its initialization is sound when several threads arrive together.
    static const std::regex length("\r\n[Cc]ontent-[Ll]ength: *([0-9]+)");
    std::smatch match;
    const std::string head = text.substr(0, headEnd);
    // Without a Content-Length the head alone counts as the whole response; waiting for more would
    // only run into the timeout.
    if (!std::regex_search(head, match, length)) return true;
    // The 4 is the blank line's "\r\n\r\n". With the head ending at offset 100 and a length of 20,
    // the response is whole from 124 bytes on.
    return text.size() >= headEnd + 4 + std::stoul(match[1]);
}

Response parseResponse(const std::string& text) {
    Response response;
    const auto headEnd = text.find("\r\n\r\n");
    // Twelve characters are just enough for "HTTP/1.1 200", where the status digits start at
    // offset 9.
    if (text.size() < 12 || headEnd == std::string::npos) return response;
    response.status = std::stoi(text.substr(9, 3));
    std::size_t at = text.find("\r\n") + 2;
    // The last header line ends exactly at headEnd, so the step past its line break puts `at`
    // beyond headEnd and ends the loop.
    while (at < headEnd) {
        const auto lineEnd = text.find("\r\n", at);
        const std::string line = text.substr(at, lineEnd - at);
        const auto colon = line.find(':');
        std::string name = line.substr(0, colon);
        // tolower() is undefined for negative values, hence the unsigned char. Lower-casing lets
        // callers look up "mcp-session-id" however the server spells it.
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        response.headers[name] = line.substr(line.find_first_not_of(' ', colon + 1));
        at = lineEnd + 2;
    }
    response.body = text.substr(headEnd + 4);
    return response;
}

// A bare object member without braces, to be spliced into a request's params. The texts built from
// it add the closing "}}" for params and request themselves.
constexpr const char* kModernMeta = R"("_meta":{"io.modelcontextprotocol/protocolVersion":"2026-07-28"})";

// Each test gets the real binary as a child process, pointed at the canvas server that the base
// fixture provides. Base setup must therefore run first, and the workspace is in place before the
// child starts.
class HttpTransport : public CanvasTest {
protected:
    void SetUp() override {
        CanvasTest::SetUp();
        server->putWorkspace("demo", bj::value{{"tree", bj::array{bj::object{{"namespace", "global"}, {"id", "c1"}, {"type", "rect"}}}}});
        start({});
    }

    void start(const std::map<std::string, std::string>& environment) {
        // The previous child is released before the next is launched, so a test can call this
        // again to go on with another environment.
        http_.reset();
        // Port 0 lets the system choose a free port, so the real number is known only from what
        // the child prints.
        http_ = std::make_unique<ChildProcess>(binaryPath("quorvel_mcp"), std::vector<std::string>{"--http", "127.0.0.1:0"},
                                               minimalEnvironment(withCanvas(environment)));
        port_ = listeningPort(*http_);
        ASSERT_GT(port_, 0) << http_->errorText();
    }

    // The argument is a copy, so the caller's map stays as it was; a QUORVEL_URL already in it is
    // overwritten.
    std::map<std::string, std::string> withCanvas(std::map<std::string, std::string> environment) const {
        environment["QUORVEL_URL"] = "http://127.0.0.1:" + std::to_string(server->port());
        return environment;
    }

    static int listeningPort(ChildProcess& child) {
        // This must match the server's announcement word for word. If that wording changes, every
        // test of this fixture fails in start() with port 0.
        static const std::regex listening("слушаю http://127\\.0\\.0\\.1:([0-9]+)/mcp");
        for (int i = 0; i < 100; ++i) {
            std::smatch match;
            const std::string text = child.errorText(50ms);
            if (std::regex_search(text, match, listening)) return std::stoi(match[1]);
        }
        return 0;
    }

    // A POST to /mcp with the headers a client must send, and `extra`.
    static std::string post(const std::string& body, const std::string& extra = "") {
        // `extra` is inserted as it stands, so each header in it must bring its own "\r\n". The
        // length is counted in bytes from the body: "42" yields Content-Length: 2.
        return "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
               "Accept: application/json, text/event-stream\r\n" +
               extra + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    }

    // Every request uses a connection of its own, so a session carries over only through its
    // header. A missing or cut-off answer shows up as an unexpected status, not as an exception
    // from the wait.
    Response exchange(const std::string& request) {
        Connection connection(port_);
        connection.send(request);
        return parseResponse(connection.receive(10s, complete));
    }

    std::string initialize(const std::string& version) {
        const Response answer = exchange(post(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":")" +
                                              version + R"(","capabilities":{},"clientInfo":{"name":"t","version":"1"}}})"));
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value. Without a session header the result is empty.
        EXPECT_EQ(answer.status, 200) << answer.body;
        const auto session = answer.headers.find("mcp-session-id");
        return session == answer.headers.end() ? std::string() : session->second;
    }

    std::unique_ptr<ChildProcess> http_;
    int port_ = 0;
};

TEST_F(HttpTransport, RefusesWhatTheTransportForbidsWithItsStatusAndServesOthersAfter) {
    const std::string ping = R"({"jsonrpc":"2.0","id":1,"method":"ping"})";
    const std::string modernList = std::string(R"({"jsonrpc":"2.0","id":2,"method":"tools/list","params":{)") + kModernMeta + "}}";
    // The call names the one node that SetUp stored, so if a refused request were carried out
    // after all, the check of the tree after the loop would notice.
    const std::string modernDelete = std::string(R"({"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"delete_node","arguments":{"ws":"demo","key":"global::c1"},)") + kModernMeta + "}}";
    const std::string modernHeaders = "MCP-Protocol-Version: 2026-07-28\r\n";
    // An empty bodyPart is found in any body, which leaves only the status to be checked.
    struct Case {
        std::string label;
        std::string request;
        int status;
        std::string bodyPart;
    };
    // The cases with the hosts localhost and [::1]:80 also show that these names are accepted:
    // they get 406 and 405, not the 403 of a foreign host. The oversized body is 5 << 20, or
    // 5,242,880 spaces.
    const std::vector<Case> cases{
        {"not JSON", post("{nope"), 400, "-32700"},
        {"neither request nor batch", post("42"), 400, "-32600"},
        {"no Content-Type", "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: application/json, text/event-stream\r\nContent-Length: 2\r\n\r\n{}", 415, ""},
        {"Accept without event streams", "POST /mcp HTTP/1.1\r\nHost: localhost\r\nContent-Type: application/json\r\nAccept: application/json\r\nContent-Length: 2\r\n\r\n{}", 406, ""},
        {"foreign Origin", post(ping, "Origin: http://evil.example.com\r\n"), 403, ""},
        {"foreign Host", "POST /mcp HTTP/1.1\r\nHost: evil.example.com\r\nContent-Type: application/json\r\nAccept: application/json, text/event-stream\r\nContent-Length: 2\r\n\r\n{}", 403, ""},
        {"a host named like loopback", "GET /mcp HTTP/1.1\r\nHost: 127.0.0.1.evil.com\r\nAccept: text/event-stream\r\n\r\n", 403, ""},
        {"other path", "GET /other HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 404, ""},
        {"other method", "PUT /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n\r\n", 405, ""},
        {"GET without a session", "GET /mcp HTTP/1.1\r\nHost: [::1]:80\r\nAccept: text/event-stream\r\n\r\n", 405, ""},
        {"body over the limit", post(std::string(5 << 20, ' ')), 413, ""},
        {"legacy request without a session", post(ping), 400, "Mcp-Session-Id"},
        {"unknown session", post(ping, "Mcp-Session-Id: 0123\r\n"), 404, ""},
        {"modern without its version header", post(modernList, "Mcp-Method: tools/list\r\n"), 400, "-32020"},
        {"modern with another method header", post(modernList, modernHeaders + "Mcp-Method: tools/call\r\n"), 400, "-32020"},
        {"modern call naming another tool", post(modernDelete, modernHeaders + "Mcp-Method: tools/call\r\nMcp-Name: get_node\r\n"), 400, "-32020"},
        {"modern call without Mcp-Name", post(modernDelete, modernHeaders + "Mcp-Method: tools/call\r\n"), 400, "-32020"},
        {"unsupported version", post(R"({"jsonrpc":"2.0","id":4,"method":"tools/list","params":{"_meta":{"io.modelcontextprotocol/protocolVersion":"2030-01-01"}}})",
                                     "MCP-Protocol-Version: 2030-01-01\r\nMcp-Method: tools/list\r\n"), 400, "-32022"},
        {"removed method", post(std::string(R"({"jsonrpc":"2.0","id":5,"method":"ping","params":{)") + kModernMeta + "}}", modernHeaders + "Mcp-Method: ping\r\n"), 404, "-32601"},
    };
    for (const Case& c : cases) {
        const Response answer = exchange(c.request);
        EXPECT_EQ(answer.status, c.status) << c.label << "\n" << answer.body;
        EXPECT_NE(answer.body.find(c.bodyPart), std::string::npos) << c.label << "\n" << answer.body;
    }
    // None of it reached the canvas; the server still answers.
    EXPECT_TRUE(server->readWorkspace("demo")->at("tree").as_array().size() == 1);
    // The same body was refused twice above; only the headers differ, and now both agree with it.
    const Response listed = exchange(post(modernList, modernHeaders + "Mcp-Method: tools/list\r\n"));
    EXPECT_EQ(listed.status, 200);
    EXPECT_NE(listed.body.find(R"("resultType":"complete")"), std::string::npos) << listed.body;
    // The name may come Base64-encoded, as clients send names a header cannot carry.
    const std::string read = std::string(R"({"jsonrpc":"2.0","id":6,"method":"resources/read","params":{"uri":"quorvel://demo",)") + kModernMeta + "}}";
    const Response encoded = exchange(post(read, modernHeaders + "Mcp-Method: resources/read\r\nMcp-Name: =?base64?cXVvcnZlbDovL2RlbW8=?=\r\n"));
    EXPECT_EQ(encoded.status, 200) << encoded.body;
}

TEST_F(HttpTransport, ALegacySessionLivesFromInitializeToDelete) {
    const std::string session = initialize("2025-03-26");
    // ASSERT, since everything below depends on having a session.
    ASSERT_EQ(session.size(), 32u);
    const std::string headers = "Mcp-Session-Id: " + session + "\r\n";
    EXPECT_EQ(exchange(post(R"({"jsonrpc":"2.0","method":"notifications/initialized"})", headers)).status, 202);
    // Batches belong to revision 2025-03-26, which is why this session asks for that one. The
    // answers are read by position, tools/list being the second.
    const Response batch = exchange(post(R"([{"jsonrpc":"2.0","id":1,"method":"ping"},{"jsonrpc":"2.0","id":2,"method":"tools/list"}])", headers));
    EXPECT_EQ(batch.status, 200);
    const bj::value answers = quorvel::json::parseJson(batch.body);
    ASSERT_TRUE(answers.is_array()) << batch.body;
    EXPECT_EQ(answers.at(1).at("result").at("tools").at(0).as_object().contains("annotations"), true);
    // A session of one revision is not spoken to in another.
    EXPECT_EQ(exchange(post(R"({"jsonrpc":"2.0","id":3,"method":"ping"})", headers + "MCP-Protocol-Version: 2026-07-28\r\n")).status, 400);
    // `headers` ends its own line, so one more "\r\n" makes the blank line that closes the head.
    EXPECT_EQ(exchange("DELETE /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers + "\r\n").status, 200);
    EXPECT_EQ(exchange(post(R"({"jsonrpc":"2.0","id":4,"method":"ping"})", headers)).status, 404);
}

TEST_F(HttpTransport, SessionNotificationsArriveOnItsEventStream) {
    const std::string session = initialize("2025-11-25");
    const std::string headers = "Mcp-Session-Id: " + session + "\r\nMCP-Protocol-Version: 2025-11-25\r\n";
    Connection stream(port_);
    stream.send("GET /mcp HTTP/1.1\r\nHost: localhost\r\nAccept: text/event-stream\r\n" + headers + "\r\n");
    // Waiting for the head ensures that the stream is open before the subscription and the change,
    // so the notification has somewhere to go.
    EXPECT_NE(stream.receive(5s, [](const std::string& text) { return text.find("\r\n\r\n") != std::string::npos; })
                  .find("Content-Type: text/event-stream"),
              std::string::npos);
    // The subscription travels on another connection than the stream; only the session id ties the
    // two together.
    const Response subscribed = exchange(post(R"({"jsonrpc":"2.0","id":1,"method":"resources/subscribe","params":{"uri":"quorvel://demo"}})", headers));
    EXPECT_EQ(subscribed.body, R"({"jsonrpc":"2.0","id":1,"result":{}})");
    server->putWorkspace("demo", bj::value{{"tree", bj::array{}}});
    const std::string events = stream.receive(10s, [](const std::string& text) { return text.find("resources/updated") != std::string::npos; });
    EXPECT_NE(events.find(R"(data: {"jsonrpc":"2.0","method":"notifications/resources/updated","params":{"uri":"quorvel://demo"}})"), std::string::npos) << events;
}

TEST_F(HttpTransport, SlowAndVanishedClientsHoldNobodyUp) {
    // A client that stops halfway through its head, one that leaves its
    // event stream without a word, and many at once.
    Connection slow(port_);
    // The head breaks off inside a header name and the connection stays open, so this client is
    // still pending while all the others are served.
    slow.send("POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Ty");
    {
        const std::string session = initialize("2025-11-25");
        Connection vanishing(port_);
        // Nothing is read from this stream: the block ends right here, and the destructor closes
        // the socket.
        vanishing.send("GET /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: text/event-stream\r\nMcp-Session-Id: " + session + "\r\n\r\n");
    }
    std::vector<std::thread> clients;
    std::atomic<int> answered = 0;
    for (int i = 0; i < 32; ++i) {
        // The threads share the counter by reference, so it is atomic, and it is read only after
        // all have been joined.
        clients.emplace_back([&] {
            if (exchange(post(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18"}})")).status == 200)
                ++answered;
        });
    }
    for (auto& client : clients) client.join();
    EXPECT_EQ(answered, 32);
    // The slow one is let go once its deadline has passed.
    slow.receive(15s, [](const std::string&) { return false; });
    EXPECT_TRUE(slow.closedByPeer());
}

TEST_F(HttpTransport, ABearerTokenIsCheckedAndNeededOffLoopback) {
    // Listening on every interface without a token must end the program with status 2 and a
    // message naming the setting.
    ChildProcess open(binaryPath("quorvel_mcp"), {"--http", "0.0.0.0:0"}, minimalEnvironment(withCanvas({})));
    EXPECT_EQ(open.wait(10s), 2);
    EXPECT_NE(open.errorText().find("QUORVEL_HTTP_TOKEN"), std::string::npos) << open.errorText();

    const std::string tokenFile = (folder.path() / "http.token").string();
    // The file ends in a newline that the accepted header does not have, so the 200 below shows
    // that it is not taken as part of the token.
    quorvel::test_support::writeFile(tokenFile, "s3cret-token\n");
    start({{"QUORVEL_HTTP_TOKEN_FILE", tokenFile}});
    // This text hides the fixture's initialize(), which expects status 200 and so would not suit
    // the refusals.
    const std::string initialize = R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-11-25"}})";
    // One token is a character short and one a character long, so a comparison of prefixes alone
    // would let one of them through. The right token under another scheme is refused as well.
    const std::vector<std::pair<std::string, int>> cases{
        {"", 401}, {"Authorization: Bearer s3cret-toke\r\n", 401}, {"Authorization: Bearer s3cret-token2\r\n", 401},
        {"Authorization: Basic s3cret-token\r\n", 401}, {"Authorization: Bearer s3cret-token\r\n", 200},
    };
    for (const auto& [header, status] : cases) EXPECT_EQ(exchange(post(initialize, header)).status, status) << header;
}

}  // namespace
