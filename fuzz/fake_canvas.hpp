#pragma once

#include "quorvel_mcp/quorvel_api.hpp"

#include <boost/json/value.hpp>

#include <map>
#include <string>

namespace quorvel::fuzz {

// The canvas API answered from memory: the workspaces it is given, read,
// written whole and patched the way the canvas server does it, and hooks
// that always succeed. Nothing goes over a network.
class FakeCanvasApi final : public mcp::QuorvelApi {
public:
    FakeCanvasApi(mcp::TokenSource& tokens, std::map<std::string, boost::json::value> workspaces);

    boost::asio::awaitable<mcp::ApiResponse> call(std::string_view method, std::string path,
                                                const boost::json::value* body,
                                                const mcp::TreeOptions* tree) override;
    boost::asio::awaitable<net::HttpResponse> getInto(std::string path, net::BodySink& sink) override;

    // Requests other than GET that reached the canvas, refused ones included.
    std::size_t writeRequests() const { return writeRequests_; }

private:
    mcp::ApiResponse answer(std::string_view method, const std::string& path, const boost::json::value* body);
    mcp::ApiResponse workspaceList() const;
    mcp::ApiResponse patch(boost::json::value& bundle, const boost::json::value* body);

    std::map<std::string, boost::json::value> workspaces_;
    std::size_t writeRequests_ = 0;
};

// The workspaces the dispatch targets start every input from: the sample
// `demo`, `empty` and `a/b ц`. Fresh for every call, so that no input sees
// what an earlier one wrote.
std::map<std::string, boost::json::value> startingWorkspaces();

}  // namespace quorvel::fuzz
