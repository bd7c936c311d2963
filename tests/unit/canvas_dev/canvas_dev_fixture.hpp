#pragma once

#include "canvas_client.hpp"
#include "canvas_dev/canvas_dev_server.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace quorvel::canvas_dev::testing {

// A server on an ephemeral port of 127.0.0.1 over a data folder of its own,
// open to everyone unless a test starts it with tokens.
class CanvasDevTest : public ::testing::Test {
protected:
    void SetUp() override { start({}); }

    void start(CanvasDevOptions options) {
        options.dataDir = dataDir();
        server_ = std::make_unique<CanvasDevServer>(std::move(options));
        server_->start();
    }

    std::filesystem::path dataDir() const { return root_.path() / "data"; }
    CanvasDevServer& server() { return *server_; }

    Reply call(std::string method, std::string target, std::optional<std::string> body = std::nullopt,
               std::optional<std::string> authorization = std::nullopt) {
        return send(server_->port(), Call{std::move(method), std::move(target), std::move(body), std::move(authorization)});
    }

private:
    TempFolder root_;
    std::unique_ptr<CanvasDevServer> server_;
};

}  // namespace quorvel::canvas_dev::testing
