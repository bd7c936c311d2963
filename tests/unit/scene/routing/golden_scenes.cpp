/*
 * Builds scene bundles as JSON from a seeded number generator, for tests that compare the laid-out
 * result with stored text. Each scene function makes its own generator, fills a tree of cards and
 * groups, then draws edges that name those cards by key, and wraps both in a bundle. All draws of
 * a scene come from one sequence, so an added, removed or reordered draw changes everything after
 * it in that scene, though not in the others. That is why values are often drawn in statements of
 * their own.
 */
#include "golden_scenes.hpp"

#include <boost/json/array.hpp>

#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace quorvel::scene::testing {

namespace bj = boost::json;

namespace {

// splitmix64: small, fast and the same everywhere.
class Numbers {
public:
    explicit Numbers(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next() {
        // The state moves on by a fixed step and may wrap, which is well defined for unsigned
        // numbers. The lines after it only mix a copy, so the state itself stays a plain counter.
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }

    // A whole number in [low, high].
    int between(int low, int high) {
        // Needs low <= high. For (-2, 2) the remainder is taken by 5, giving 0 to 4, and the
        // result is -2 to 2.
        return low + static_cast<int>(next() % static_cast<std::uint64_t>(high - low + 1));
    }

    // A real in [low, high), kept to thousandths as a bundle would store it.
    double real(double low, double high) {
        // A double holds 53 bits exactly, so the top 53 are kept and scaled by 2^-53. That gives a
        // value from 0 to just under 1 with no rounding on the way.
        const double unit = static_cast<double>(next() >> 11) * 0x1.0p-53;
        return std::round((low + unit * (high - low)) * 1000) / 1000;
    }

    // Takes one number from the sequence whatever the answer; 0 percent is never true and 100
    // always is.
    bool chance(int percent) { return between(1, 100) <= percent; }

    template <class T, std::size_t N>
    const T& pick(const std::array<T, N>& items) {
        // Picks by position, so N must be at least 1.
        return items[static_cast<std::size_t>(between(0, static_cast<int>(N) - 1))];
    }

private:
    std::uint64_t state_;
};

// The order and the number of entries in these tables are part of the scenes: a new or moved entry
// changes what pick returns for the same draw, and with it the expected geometry.
constexpr std::array<std::string_view, 9> kAnchors{"auto",     "left",      "right",       "top",         "bottom",
                                                   "top-left", "top-right", "bottom-left", "bottom-right"};
constexpr std::array<std::string_view, 3> kKinds{"orthogonal", "line", "bezier"};
constexpr std::array<std::string_view, 3> kLaneModes{"fan", "auto", "merge"};
constexpr std::array<std::string_view, 3> kContactFields{"name", "phone", "email"};

// Edges name their ends by namespace and id together, so the prefix has to match the "global"
// namespace that the builders below write into each node.
std::string key(std::string_view id) { return "global::" + std::string(id); }

bj::object noteCard(const std::string& id, double x, double y, double width, double height, Numbers& numbers) {
    constexpr std::array<std::string_view, 6> kWords{"route", "card", "edge", "lane", "grid", "port"};
    std::string text;
    // The count is drawn once, then one number for each word, so a card uses two to nine draws.
    // They come after the position and size, which the caller has already drawn.
    for (int i = numbers.between(1, 8); i > 0; --i) text += std::string(numbers.pick(kWords)) + " ";
    return {{"namespace", "global"}, {"id", id},         {"type", "typed"},       {"typeId", "note"},
            {"x", x},                {"y", y},           {"width", width},        {"height", height},
            {"values", bj::object{{"text", text}}},      {"children", bj::array{}}};
}

// Draws nothing itself, unlike noteCard, so a card built here moves the sequence only by what its
// caller draws.
bj::object typedCard(const std::string& id, std::string_view typeId, double x, double y, double width,
                     double height) {
    return {{"namespace", "global"}, {"id", id},         {"type", "typed"},        {"typeId", typeId},
            {"x", x},                {"y", y},           {"width", width},         {"height", height},
            {"values", bj::object{}}, {"children", bj::array{}}};
}

// Takes the children by value so that callers can move a finished list in. The layout starts as
// "free"; a caller that wants another one overwrites it afterwards.
bj::object group(const std::string& id, double x, double y, double width, double height, bj::array children) {
    return {{"namespace", "global"}, {"id", id},         {"type", "group"},  {"x", x},
            {"y", y},                {"width", width},   {"height", height}, {"frame", true},
            {"layout", "free"},      {"children", std::move(children)}};
}

// Holds just what every edge needs. Anchors, lane mode, role, fields and waypoints are added by
// the callers, and a key that is left out means the edge does not ask for it.
bj::object edge(const std::string& id, std::string_view from, std::string_view to, std::string_view kind) {
    return {{"namespace", "global"}, {"id", id}, {"type", "edge"}, {"start", key(from)}, {"end", key(to)}, {"kind", kind}};
}

// The types list stays empty, as the golden test hands the seed types to the loader beside the
// bundle.
bj::object bundle(bj::array tree, bj::array edges) {
    return {{"version", 1}, {"types", bj::array{}}, {"layers", bj::array{}}, {"tree", std::move(tree)},
            {"edges", std::move(edges)}};
}

}  // namespace

// Cards on a jittered grid, each joined to a card at most two cells away:
// the everyday diagram, many edges fanned, some with fixed side anchors.
GoldenScene shortEdgeScene(std::uint64_t seed, int cards) {
    Numbers numbers(seed);
    constexpr int kColumns = 8;
    bj::array tree;
    for (int i = 0; i < cards; ++i) {
        // Drawn one statement each, last argument first: the order the
        // committed geometry was made with, whatever the compiler's order of
        // evaluating arguments.
        const double width = numbers.between(14, 26) * 10;
        // The division is between whole numbers and gives the row: card 10 is in row 1, column 2,
        // so near (840, 240).
        const double y = (i / kColumns) * 240 + numbers.real(-30, 30);
        const double x = (i % kColumns) * 420 + numbers.real(-30, 30);
        tree.push_back(noteCard("c" + std::to_string(i), x, y, width, 120, numbers));
    }
    bj::array edges;
    // Multiplied before dividing, as 3 / 2 alone would be 1. Forty cards get 60 edges: one from
    // each card, then a second from the first twenty.
    for (int k = 0; k < cards * 3 / 2; ++k) {
        const int from = k % cards;
        int to = from;
        // Draws again until the target exists and is another card. Starting with to equal to from
        // makes the loop run at least once; it needs two cards or more to end.
        while (to == from || to < 0 || to >= cards) {
            // Kept apart from the column draw below, since the two operands of a sum may be
            // evaluated in either order.
            const int rows = numbers.between(-2, 2);
            to = from + rows * kColumns + numbers.between(-2, 2);
        }
        bj::object e = edge("e" + std::to_string(k), "c" + std::to_string(from), "c" + std::to_string(to), "orthogonal");
        e["laneMode"] = numbers.pick(kLaneModes);
        // Both anchors or neither. The two picks are drawn only when the chance comes true, so a
        // different percentage also shifts all later edges.
        if (numbers.chance(30)) {
            e["startAnchor"] = numbers.pick(kAnchors);
            e["endAnchor"] = numbers.pick(kAnchors);
        }
        edges.push_back(std::move(e));
    }
    return {"short-" + std::to_string(seed), bundle(std::move(tree), std::move(edges))};
}

// Cards 240 by 120 on a jittered 480 by 300 grid, each edge from the right
// middle of one card to the left middle of any other: routes across the
// whole scene, with ends behind their starts. Image cards keep their height
// and have their side anchors at their vertical middle.
GoldenScene longEdgeScene(std::uint64_t seed, int cards) {
    Numbers numbers(seed);
    constexpr int kColumns = 6;
    bj::array tree;
    for (int i = 0; i < cards; ++i) {
        const double y = (i / kColumns) * 300 + numbers.real(-40, 40);
        const double x = (i % kColumns) * 480 + numbers.real(-40, 40);
        tree.push_back(typedCard("c" + std::to_string(i), "image", x, y, 240, 120));
    }
    bj::array edges;
    for (int k = 0; k < cards * 4 / 3; ++k) {
        const int from = numbers.between(0, cards - 1);
        // One draw without retries: the range is one short, and values from the start card upwards
        // move up by one. With from = 5, 0 to 4 stay and 5 to 28 become 6 to 29, so the start is
        // never hit and each other card is equally likely. Needs at least two cards.
        int to = numbers.between(0, cards - 2);
        if (to >= from) ++to;
        bj::object e = edge("e" + std::to_string(k), "c" + std::to_string(from), "c" + std::to_string(to), "orthogonal");
        e["startAnchor"] = "right";
        e["endAnchor"] = "left";
        e["laneMode"] = numbers.chance(25) ? "fan" : "auto";
        edges.push_back(std::move(e));
    }
    return {"long-" + std::to_string(seed), bundle(std::move(tree), std::move(edges))};
}

namespace {

// Groups within groups (free, column flow and contact sheet), cards with
// fields and exec ports, and edges of every kind and anchor: self loops,
// waypoints, field and exec ends, edges out of a group into another.
GoldenScene mixed(std::uint64_t seed) {
    Numbers numbers(seed);
    // The cards an edge may join, 19 in the end. Groups are left out, and the order counts,
    // because ends are picked by position.
    std::vector<std::string> ids;
    // Records the id as well as making the card, so every note placed through it can be an edge's
    // end. Height is drawn first, then width, then the words.
    const auto note = [&](const std::string& id, double x, double y) {
        ids.push_back(id);
        const double height = numbers.between(6, 14) * 10;
        const double width = numbers.between(12, 24) * 10;
        return noteCard(id, x, y, width, height, numbers);
    };
    bj::array inner;
    // Two by two: card 3 gets x = 40 + 300 and y = 60 + 200, measured within its group.
    for (int i = 0; i < 4; ++i) inner.push_back(note("in" + std::to_string(i), 40 + (i % 2) * 300, 60 + (i / 2) * 200));
    bj::array outer{group("inner", 60, 60, 700, 480, std::move(inner))};
    for (int i = 0; i < 3; ++i) outer.push_back(note("out" + std::to_string(i), 860, 60 + i * 180));
    bj::array column;
    for (int i = 0; i < 3; ++i) {
        const double y = numbers.real(0, 300);
        const double x = numbers.real(0, 40);
        column.push_back(note("col" + std::to_string(i), x, y));
    }
    bj::object flow = group("flow", 1400, 0, 320, 600, std::move(column));
    flow["layout"] = "column";
    bj::array sheetItems;
    for (int i = 0; i < 4; ++i) sheetItems.push_back(note("sheet" + std::to_string(i), 0, 0));
    bj::object sheet = group("sheet", 1400, 700, 416, 442, std::move(sheetItems));
    sheet["contactSheet"] = true;

    bj::array tree{group("outer", 0, 0, 1200, 700, std::move(outer)), std::move(flow), std::move(sheet)};
    for (int i = 0; i < 3; ++i) {
        // The first letters of these ids matter: further down, edges get a field or an exec role
        // according to whether an end's id begins with "contact" or "branch".
        ids.push_back("contact" + std::to_string(i));
        tree.push_back(typedCard(ids.back(), "contact", 100 + i * 420, 900 + numbers.real(-40, 40), 220, 0));
    }
    for (int i = 0; i < 2; ++i) {
        ids.push_back("branch" + std::to_string(i));
        tree.push_back(typedCard(ids.back(), "flow-branch", 200 + i * 500, 1250, 200, 0));
    }

    bj::array edges;
    const auto any = [&] { return ids[static_cast<std::size_t>(numbers.between(0, static_cast<int>(ids.size()) - 1))]; };
    for (int k = 0; k < 40; ++k) {
        const std::string from = any();
        // One edge in ten is made a self loop on purpose. The other draw can also land on the same
        // card, one time in 19.
        const std::string to = numbers.chance(10) ? from : any();
        bj::object e = edge("e" + std::to_string(k), from, to, numbers.pick(kKinds));
        e["startAnchor"] = numbers.pick(kAnchors);
        e["endAnchor"] = numbers.pick(kAnchors);
        e["laneMode"] = numbers.pick(kLaneModes);
        if (numbers.chance(15)) {
            bj::array waypoints;
            for (int w = numbers.between(1, 3); w > 0; --w) {
                // Inside braces the values are evaluated from left to right, so x is drawn before
                // y without a statement for each.
                waypoints.push_back(bj::object{{"x", numbers.real(0, 1800)}, {"y", numbers.real(0, 1400)}});
            }
            e["waypoints"] = std::move(waypoints);
        }
        // The chance is drawn only if the id matches, so renaming a card would change the sequence
        // too.
        if (from.starts_with("branch") && numbers.chance(60)) {
            e["role"] = "exec";
            e["startField"] = numbers.chance(50) ? "true" : "false";
        }
        if (to.starts_with("contact") && numbers.chance(60)) e["endField"] = numbers.pick(kContactFields);
        edges.push_back(std::move(e));
    }
    return {"mixed-" + std::to_string(seed), bundle(std::move(tree), std::move(edges))};
}

// Bundles of two to four fanned edges between the same two cards, side by
// side so that their routes also share runs with their neighbours.
GoldenScene fans(std::uint64_t seed) {
    Numbers numbers(seed);
    bj::array tree;
    bj::array edges;
    // Runs on across the pairs, so that edge ids stay unique in the whole scene.
    int edgeCount = 0;
    for (int pair = 0; pair < 8; ++pair) {
        const std::string a = "a" + std::to_string(pair);
        const std::string b = "b" + std::to_string(pair);
        const double y = pair * 220 + numbers.real(-20, 20);
        tree.push_back(noteCard(a, 0, y, 200, 100, numbers));
        // Pairs start 220 apart, yet the second card may sit up to 180 above or below the first.
        // Edges of one pair can thus reach the rows of the next and compete for the same lanes.
        const double by = y + numbers.real(-180, 180);
        const double bx = 700 + numbers.real(-150, 150);
        tree.push_back(noteCard(b, bx, by, 200, 100, numbers));
        for (int k = numbers.between(2, 4); k > 0; --k) {
            bj::object e = edge("e" + std::to_string(edgeCount++), a, b, "orthogonal");
            e["laneMode"] = "fan";
            // Only the start is ever fixed here, so edges of one bundle may leave from different
            // sides while their end anchor stays unset.
            if (numbers.chance(20)) e["startAnchor"] = numbers.pick(kAnchors);
            edges.push_back(std::move(e));
        }
    }
    return {"fans-" + std::to_string(seed), bundle(std::move(tree), std::move(edges))};
}

}  // namespace

std::vector<GoldenScene> goldenScenes() {
    // The order is that of the blocks in the expected file, and each name of family and seed is
    // used once. The edges come to 60 + 60 short, 3 × 40 long and 2 × 40 mixed, plus 16 to 32
    // fanned.
    return {shortEdgeScene(1), shortEdgeScene(2), longEdgeScene(1), longEdgeScene(2), longEdgeScene(3),
            mixed(1),          mixed(2),          fans(1)};
}

}  // namespace quorvel::scene::testing
