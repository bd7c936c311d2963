/*
 * Hands the command line unchanged to runRender, whose result becomes the exit status.
 */
#include "quorvel_mcp/render/render_main.hpp"

int main(int argc, char** argv) { return quorvel::mcp::render::runRender(argc, argv); }
