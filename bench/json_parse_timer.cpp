// Times the project's JSON reader on one file: the parse part of the floor
// that a tool call cannot go below (fetch the bundle, parse it).
//
//   json_parse_timer FILE [--runs N]
//
// Reads the file once, parses it once untimed (to warm caches and the
// allocator), then N times timed (default 10), and prints one JSON object
// with the median, p90 and min in milliseconds.
#include "latency_summary.hpp"

#include "quorvel_core/json/json_read.hpp"

#include <cstdio>
#include <exception>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace quorvel::bench;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

Clock::duration timeOneParse(const std::string& text) {
    const auto start = Clock::now();
    const auto value = quorvel::json::parseJson(text);
    const auto elapsed = Clock::now() - start;
    if (!value.is_object()) throw std::runtime_error("the file is not a JSON object");
    return elapsed;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--runs"))
            throw std::invalid_argument("usage: json_parse_timer FILE [--runs N]");
        const std::size_t runs = argc == 4 ? std::stoul(argv[3]) : 10;
        const auto text = readFile(argv[1]);
        timeOneParse(text);
        std::vector<Clock::duration> durations;
        const auto seriesStart = Clock::now();
        for (std::size_t k = 0; k < runs; ++k) durations.push_back(timeOneParse(text));
        const double seconds = std::chrono::duration<double>(Clock::now() - seriesStart).count();
        std::printf("{\"bytes\":%zu,%s}\n", text.size(), summaryJsonMembers(summarize(std::move(durations), seconds)).c_str());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "json_parse_timer: %s\n", e.what());
        return 1;
    }
}
