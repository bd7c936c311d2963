/*
 * Turns a caught exception into text by rethrowing it and letting the first matching handler
 * choose the wording.
 */
#include "quorvel_mcp/failure_text.hpp"

#include "quorvel_mcp/mcp_error.hpp"

#include <algorithm>

namespace quorvel::mcp {
namespace {

std::string oneLine(std::string text) {
    std::replace_if(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return text;
}

}  // namespace

std::string failureText(const std::exception_ptr& failure) {
    try {
        // Needs a non-null pointer, as std::rethrow_exception does; a null one is undefined
        // behaviour.
        std::rethrow_exception(failure);
    } catch (const McpError& error) {
        return error.what();
    } catch (const StateError& error) {
        return std::string("Bad state: ") + error.what();
    } catch (const std::exception& error) {
        return oneLine(error.what());
    } catch (...) {
        return "неизвестная ошибка";
    }
}

}  // namespace quorvel::mcp
