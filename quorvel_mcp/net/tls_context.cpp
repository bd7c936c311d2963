/*
 * Builds the process's one client TLS context on the first call; later calls get the same object
 * by reference.
 */
#include "quorvel_mcp/net/tls_context.hpp"

namespace quorvel::net {

boost::asio::ssl::context& clientTlsContext() {
    static boost::asio::ssl::context context = [] {
        boost::asio::ssl::context ctx(boost::asio::ssl::context::tls_client);
        ctx.set_default_verify_paths();
        ctx.set_verify_mode(boost::asio::ssl::verify_peer);
        // With these four switched off, TLS 1.2 is the oldest version left.
        ctx.set_options(boost::asio::ssl::context::no_sslv2 | boost::asio::ssl::context::no_sslv3 |
                        boost::asio::ssl::context::no_tlsv1 | boost::asio::ssl::context::no_tlsv1_1);
        return ctx;
    }();
    return context;
}

}  // namespace quorvel::net
