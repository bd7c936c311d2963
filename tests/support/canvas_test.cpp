#include "canvas_test.hpp"

namespace quorvel::test_support {

namespace bj = boost::json;

void CanvasTest::SetUp() { startServer(); }

void CanvasTest::startServer(canvas_dev::CanvasDevOptions options) {
    options.dataDir = folder.path() / "data";
    server.reset();
    server = std::make_unique<canvas_dev::CanvasDevServer>(options);
    server->start();
}

McpSession& CanvasTest::startSession(const std::map<std::string, std::string>& extraEnvironment) {
    auto environment = minimalEnvironment(extraEnvironment);
    if (!environment.contains("QUORVEL_URL")) environment["QUORVEL_URL"] = server->baseUrl();
    session_ = std::make_unique<McpSession>(environment);
    return *session_;
}

McpSession& CanvasTest::session() {
    if (!session_) startSession();
    return *session_;
}

bj::value CanvasTest::versionedBundle(int version) {
    bj::object node{{"namespace", "global"}, {"id", "c1"}, {"type", "typed"}, {"typeId", "note"},
                    {"values", bj::object{{"v", version}}}};
    return bj::value{{"version", 1}, {"types", bj::array{}}, {"tree", bj::array{node}}, {"edges", bj::array{}}};
}

std::string CanvasTest::resultText(const bj::object& result) {
    return std::string(result.at("content").at(0).at("text").as_string());
}

bool CanvasTest::isError(const bj::object& result) {
    const bj::value* flag = result.if_contains("isError");
    return flag && flag->is_bool() && flag->get_bool();
}

}  // namespace quorvel::test_support
