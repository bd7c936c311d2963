#pragma once

#include "canvas_dev/canvas_dev_server.hpp"
#include "mcp_session.hpp"
#include "temp_folder.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace quorvel::test_support {

// A local canvas server in-process (its own data folder, a free port) and a
// real quorvel_mcp process pointed at it.
class CanvasTest : public ::testing::Test {
protected:
    void SetUp() override;

    // Replaces the canvas server with one of these options on the same data
    // folder (a port of 0 picks a free one).
    void startServer(canvas_dev::CanvasDevOptions options = {});

    // Starts (or restarts) quorvel_mcp with extra environment variables.
    McpSession& startSession(const std::map<std::string, std::string>& extraEnvironment = {});
    McpSession& session();

    // The text of a tool result's single content item.
    static std::string resultText(const boost::json::object& result);
    static bool isError(const boost::json::object& result);
    // A workspace of one card whose value v is `version`: each version is a change.
    static boost::json::value versionedBundle(int version);

    TempFolder folder;
    std::unique_ptr<canvas_dev::CanvasDevServer> server;

private:
    std::unique_ptr<McpSession> session_;
};

}  // namespace quorvel::test_support
