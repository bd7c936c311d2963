/*
 * Hands the command line unchanged to runMain, whose result becomes the exit status.
 */
#include "quorvel_mcp/app.hpp"

int main(int argc, char** argv) { return quorvel::mcp::runMain(argc, argv); }
