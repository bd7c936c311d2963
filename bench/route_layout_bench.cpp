// Scene layout with edge routing on a generated workspace, for comparing the
// router with other routers on the same scene (scripts/route_versus_libavoid.sh).
//
//   bench_route_layout BUNDLE OUT.json [--move KEY] [--dx D] [--repeat R]
//
// Each repeat loads the bundle into a fresh scene over the built-in types
// (as quorvel_render does) and times:
//   full      Scene::layout() on the fresh scene, then the route of every
//             edge: the first layout fills every route cache;
//   relayout  after moving the card KEY (default: the middle card in walk
//             order) by D world units along x (default 37): Scene::layout()
//             and every edge's route again; unchanged routes come from the
//             caches. The first repeat counts the edges routed anew
//             (outside the timed parts), by whether their obstacle set
//             changed.
// Layout and routes are also given apart. OUT.json holds the median and
// every repeat's figures, the world rectangle of every card and every
// edge's world route as laid out before the move (taken after the first
// repeat's full layout, outside the timed parts).
#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/json/json_write.hpp"
#include "quorvel_core/scene/model/edge.hpp"
#include "quorvel_core/scene/model/loaded_scene.hpp"
#include "quorvel_core/scene/model/scene.hpp"
#include "quorvel_core/scene/model/typed_node.hpp"
#include "quorvel_core/scene/routing/edge_route.hpp"
#include "quorvel_core/scene/routing/route_keys.hpp"
#include "quorvel_core/types/catalog/seed_types.hpp"

#include <boost/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace bj = boost::json;
namespace sc = quorvel::scene;

struct Options {
    std::string bundlePath;
    std::string outPath;
    std::string moveKey;  // empty: the middle card
    double dx = 37;
    int repeat = 3;
};

// The figures of one repeat, in milliseconds.
struct Timings {
    double load = 0;
    double fullLayout = 0;
    double fullRoutes = 0;
    double relayoutLayout = 0;
    double relayoutRoutes = 0;
    double full() const { return fullLayout + fullRoutes; }
    double relayout() const { return relayoutLayout + relayoutRoutes; }
};

[[noreturn]] void usage(const std::string& problem) {
    std::cerr << "bench_route_layout: " << problem << "\n"
              << "usage: bench_route_layout BUNDLE OUT.json [--move KEY] [--dx D] [--repeat R]\n";
    std::exit(2);
}

Options parseOptions(int argc, char** argv) {
    Options options;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--move" && hasValue) options.moveKey = argv[++i];
        else if (arg == "--dx" && hasValue) options.dx = std::stod(argv[++i]);
        else if (arg == "--repeat" && hasValue) options.repeat = std::max(1, std::stoi(argv[++i]));
        else if (arg.starts_with("--")) usage("unknown option " + arg);
        else positional.push_back(arg);
    }
    if (positional.size() != 2) usage("expected BUNDLE and OUT.json");
    options.bundlePath = positional[0];
    options.outPath = positional[1];
    return options;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) usage("cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

template <class Work>
double millisecondsOf(Work&& work) {
    const auto begin = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
}

std::vector<const sc::Edge*> edgesOf(const sc::Scene& scene) {
    std::vector<const sc::Edge*> edges;
    for (const std::shared_ptr<sc::Node>& node : scene.all())
        if (const auto* edge = dynamic_cast<const sc::Edge*>(node.get())) edges.push_back(edge);
    return edges;
}

std::vector<const sc::TypedNode*> cardsOf(const sc::Scene& scene) {
    std::vector<const sc::TypedNode*> cards;
    for (const std::shared_ptr<sc::Node>& node : scene.all())
        if (const auto* card = dynamic_cast<const sc::TypedNode*>(node.get())) cards.push_back(card);
    return cards;
}

// Asks for every edge's route; returns the number of route points so that
// the work cannot be left out.
std::size_t routeEveryEdge(const std::vector<const sc::Edge*>& edges) {
    std::size_t points = 0;
    for (const sc::Edge* edge : edges) points += sc::routing::computeEdgePoints(*edge).size();
    return points;
}

sc::Node& cardToMove(const sc::Scene& scene, const std::string& key) {
    if (!key.empty()) {
        const std::shared_ptr<sc::Node> node = scene.findByKey(key);
        if (!node) usage("no node " + key);
        return *node;
    }
    const std::vector<const sc::TypedNode*> cards = cardsOf(scene);
    if (cards.empty()) usage("the bundle has no cards");
    return const_cast<sc::TypedNode&>(*cards[cards.size() / 2]);
}

// The scene as laid out before the move: every card's world rectangle and
// every edge's world route, with the lane and the number of obstacles the
// layout gave it, and for an edge moved onto a lane its route on lane 0.
struct Picture {
    bj::array cards;
    bj::array edges;
    // Edges routed anew by the re-layout: their route key changed, for the
    // obstacle set (obstacleKey) or for anything else (ends, lane).
    std::size_t reroutedForObstacles = 0;
    std::size_t reroutedOtherwise = 0;
};

// What tells whether an edge was routed anew: an orthogonal route is kept
// in the edge's slot for the route before its lane, which a routing
// replaces; other routes only by their key.
struct RouteInputs {
    std::string routeKey;
    std::string obstacleKey;
    const quorvel::geometry::Point* routed = nullptr;
};

std::vector<RouteInputs> routeInputsOf(const std::vector<const sc::Edge*>& edges) {
    std::vector<RouteInputs> inputs;
    for (const sc::Edge* edge : edges) {
        const auto& slot = edge->unshiftedRoute();
        inputs.push_back({edge->routeCacheKey().value_or(""), edge->obstacleKey, slot ? slot->route.data() : nullptr});
    }
    return inputs;
}

void countRerouted(Picture& picture, const std::vector<RouteInputs>& before, const std::vector<RouteInputs>& after) {
    for (std::size_t i = 0; i < before.size(); ++i) {
        const bool routed = after[i].routed != nullptr ? after[i].routed != before[i].routed
                                                       : after[i].routeKey != before[i].routeKey;
        if (!routed) continue;
        if (before[i].obstacleKey != after[i].obstacleKey) ++picture.reroutedForObstacles;
        else ++picture.reroutedOtherwise;
    }
}

bj::array routeJson(const sc::routing::Route& route) {
    bj::array points;
    for (const quorvel::geometry::Point& p : route) points.push_back(bj::array{p.x, p.y});
    return points;
}

// The route an edge would take on lane 0: what the obstacle avoidance gave
// before the lane offset moved it. Puts the lane back and routes again, so
// that the route cache holds the laid-out route as before.
sc::routing::Route routeOnLaneZero(const sc::Edge& edge) {
    auto& mutableEdge = const_cast<sc::Edge&>(edge);
    const double offset = mutableEdge.routeLaneOffset;
    mutableEdge.routeLaneOffset = 0;
    sc::routing::Route unshifted = sc::routing::computeEdgePoints(edge);
    mutableEdge.routeLaneOffset = offset;
    sc::routing::computeEdgePoints(edge);
    return unshifted;
}

Picture pictureOf(const sc::Scene& scene, const std::vector<const sc::Edge*>& edges) {
    Picture picture;
    for (const sc::TypedNode* card : cardsOf(scene))
        picture.cards.push_back(bj::object{{"key", card->key()},
                                           {"x", card->worldX()},
                                           {"y", card->worldY()},
                                           {"width", card->width},
                                           {"height", card->height}});
    for (const sc::Edge* edge : edges) {
        bj::object entry{{"key", edge->key()},
                         {"start", edge->start->key()},
                         {"end", edge->end->key()},
                         {"points", routeJson(sc::routing::computeEdgePoints(*edge))},
                         {"laneOffset", edge->routeLaneOffset},
                         {"laneAxis", sc::routing::laneAxisSig(edge->routeLaneAxis)},
                         {"obstacles", edge->routeObstacles.size()}};
        if (edge->routeLaneOffset != 0) entry["laneZeroPoints"] = routeJson(routeOnLaneZero(*edge));
        picture.edges.push_back(std::move(entry));
    }
    return picture;
}

// One fresh scene: load, full layout with routes, move, re-layout with
// routes. Fills `picture` when it is still empty.
Timings runOnce(const bj::object& bundle, const Options& options, Picture& picture, std::string& movedKey) {
    Timings timings;
    std::unique_ptr<sc::LoadedScene> loaded;
    timings.load = millisecondsOf(
        [&] { loaded = std::make_unique<sc::LoadedScene>(bj::object(bundle), quorvel::types::seedTypes()); });
    sc::Scene& scene = loaded->scene();
    timings.fullLayout = millisecondsOf([&] { scene.layout(); });
    const std::vector<const sc::Edge*> edges = edgesOf(scene);
    std::size_t points = 0;
    timings.fullRoutes = millisecondsOf([&] { points = routeEveryEdge(edges); });
    if (points < 2 * edges.size()) throw std::runtime_error("an edge has a route of fewer than two points");
    const bool first = picture.cards.empty();
    if (first) picture = pictureOf(scene, edges);
    const std::vector<RouteInputs> before = first ? routeInputsOf(edges) : std::vector<RouteInputs>{};
    sc::Node& moved = cardToMove(scene, options.moveKey);
    movedKey = moved.key();
    moved.x += options.dx;
    timings.relayoutLayout = millisecondsOf([&] { scene.layout(); });
    timings.relayoutRoutes = millisecondsOf([&] { points = routeEveryEdge(edges); });
    if (first) countRerouted(picture, before, routeInputsOf(edges));
    return timings;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Each figure's median over the runs, figure by figure.
Timings medianOf(const std::vector<Timings>& runs) {
    const auto pick = [&](double Timings::*field) {
        std::vector<double> values;
        for (const Timings& t : runs) values.push_back(t.*field);
        return median(values);
    };
    return Timings{.load = pick(&Timings::load),
                   .fullLayout = pick(&Timings::fullLayout),
                   .fullRoutes = pick(&Timings::fullRoutes),
                   .relayoutLayout = pick(&Timings::relayoutLayout),
                   .relayoutRoutes = pick(&Timings::relayoutRoutes)};
}

bj::object timingJson(const Timings& t) {
    return bj::object{{"loadMs", t.load},
                      {"fullLayoutMs", t.full()},
                      {"fullLayoutOnlyMs", t.fullLayout},
                      {"fullRoutesMs", t.fullRoutes},
                      {"relayoutMs", t.relayout()},
                      {"relayoutLayoutOnlyMs", t.relayoutLayout},
                      {"relayoutRoutesMs", t.relayoutRoutes}};
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parseOptions(argc, argv);
    const bj::value parsed = quorvel::json::parseJson(readFile(options.bundlePath));
    if (!parsed.is_object()) usage(options.bundlePath + " is not a JSON object");

    std::vector<Timings> runs;
    Picture picture;
    std::string movedKey;
    for (int i = 0; i < options.repeat; ++i) runs.push_back(runOnce(parsed.as_object(), options, picture, movedKey));

    bj::array perRun;
    for (const Timings& t : runs) perRun.push_back(timingJson(t));
    const Timings middle = medianOf(runs);
    const std::size_t cardCount = picture.cards.size();
    const std::size_t edgeCount = picture.edges.size();
    const bj::object out{{"router", "quorvel"},
                         {"bundle", options.bundlePath},
                         {"cardCount", cardCount},
                         {"edgeCount", edgeCount},
                         {"moved", bj::object{{"key", movedKey},
                                              {"dx", options.dx},
                                              {"reroutedForObstacles", picture.reroutedForObstacles},
                                              {"reroutedOtherwise", picture.reroutedOtherwise}}},
                         {"repeat", options.repeat},
                         {"median", timingJson(middle)},
                         {"runs", std::move(perRun)},
                         {"cards", std::move(picture.cards)},
                         {"edges", std::move(picture.edges)}};
    std::ofstream file(options.outPath, std::ios::binary);
    file << quorvel::json::toJson(out) << "\n";
    if (!file) usage("cannot write " + options.outPath);

    std::cout << options.bundlePath << ": " << cardCount << " cards, " << edgeCount << " edges; full "
              << middle.full() << " ms, relayout " << middle.relayout() << " ms (median of " << options.repeat
              << ")\n";
    return 0;
}
