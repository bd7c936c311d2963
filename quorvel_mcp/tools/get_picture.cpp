#include "quorvel_core/picture/laid_out_scene.hpp"
#include "quorvel_core/picture/picture_items.hpp"
#include "quorvel_core/picture/picture_window.hpp"
#include "quorvel_core/picture/pixel_plan.hpp"
#include "quorvel_core/text/base64.hpp"
#include "quorvel_core/text/join.hpp"
#include "quorvel_mcp/mcp_error.hpp"
#include "quorvel_mcp/png/png_picture.hpp"
#include "quorvel_mcp/tool_arguments.hpp"
#include "quorvel_mcp/tool_schema.hpp"
#include "quorvel_mcp/tools/tools.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

namespace quorvel::mcp::tools {
namespace {

namespace bj = boost::json;
using geometry::Rect;
using picture::PictureItems;
using picture::PixelPlan;

// Hosts pass an image to the model's vision only up to about 1568 pixels on
// the long edge (they scale larger ones down) and refuse results of about a
// megabyte: the PNG stays under 500 kB, its base64 under 700 kB.
constexpr picture::PixelCaps kCaps{
    .preferredScale = 1.5, .maxLongEdge = 1568, .maxPixels = 1568.0 * 1568.0, .overviewBelow = 0.25};
constexpr std::size_t kMaxPngBytes = 500'000;
// A PNG's size goes roughly with its pixels: each try at a smaller size
// scales by the root of the share of bytes allowed, with some room.
constexpr double kScaleRoom = 0.9;
// The keys named for a closer look.
constexpr std::size_t kKeysToName = 8;

// What the call asks to see: the whole workspace, one node and its
// surroundings, or a world region.
struct Ask {
    std::optional<std::string> key;
    std::optional<Rect> region;
};

Ask askOf(const bj::object& arguments) {
    Ask ask;
    const bool anyRegion = args::given(arguments, "x") || args::given(arguments, "y") ||
                           args::given(arguments, "width") || args::given(arguments, "height");
    if (args::given(arguments, "key")) ask.key = args::named(arguments, "key");
    if (!anyRegion) return ask;
    if (ask.key) throw McpError("картинка: либо key, либо область x, y, width, height — не вместе");
    const auto x = args::numberValue(arguments, "x");
    const auto y = args::numberValue(arguments, "y");
    const auto width = args::numberValue(arguments, "width");
    const auto height = args::numberValue(arguments, "height");
    if (!x || !y || !width || !height) throw McpError("картинка: область — это четыре числа x, y, width, height");
    ask.region = Rect{*x, *y, *width, *height};
    return ask;
}

std::string fixed(double value, int decimals) {
    char buffer[64];
    // Past 1e15 the exponent form reads better, and fits the buffer.
    std::snprintf(buffer, sizeof buffer, std::fabs(value) < 1e15 ? "%.*f" : "%.*e", decimals, value);
    return buffer;
}

std::string regionText(const Rect& box) {
    return "x " + fixed(box.left, 0) + ", y " + fixed(box.top, 0) + ", ширина " + fixed(box.width, 0) + ", высота " +
           fixed(box.height, 0);
}

// What one picture shows: the window, a line saying what that is, and the
// node it frames, if any.
struct Frame {
    Rect window;
    std::string shown;
    const scene::Node* node = nullptr;
};

// A node too large for legible text within the image is shown from its top
// left corner at the legible scale; the text names the region that follows
// below, so that the names and members of a long card or file read as a
// list, part after part.
// (A hair less than the cap allows, so that rounding never drops the scale under legible.)
constexpr double kLegibleSide = kCaps.maxLongEdge / picture::kLegibleScale * 0.999;

Frame framedNode(const scene::Node& node, const std::string& key) {
    Frame frame{picture::framedWindow(node), "Показано: узел " + key + " и его окрестности.", &node};
    const Rect whole = frame.window;
    if (std::max(whole.width, whole.height) <= kLegibleSide) return frame;
    frame.window.width = std::min(whole.width, kLegibleSide);
    frame.window.height = std::min(whole.height, kLegibleSide);
    frame.shown = "Показано: начало узла " + key + " (левый верхний угол; узел крупнее кадра с читаемым текстом).";
    if (whole.height > frame.window.height) {
        const Rect below{whole.left, frame.window.bottom(), frame.window.width,
                         std::min(kLegibleSide, whole.bottom() - frame.window.bottom())};
        frame.shown += "\nДальше вниз: область " + regionText(below) + ".";
    }
    return frame;
}

Frame frameOf(const Ask& ask, const scene::Scene& scene, const PictureItems& items, const std::string& ws) {
    if (ask.key) {
        const std::shared_ptr<scene::Node> node = scene.findByKey(*ask.key);
        if (!node) throw McpError("нет узла " + *ask.key);
        return framedNode(*node, *ask.key);
    }
    if (ask.region) {
        if (!picture::drawableRegion(*ask.region, items.bounds()))
            throw McpError("картинка: область вне сцены (" + regionText(*ask.region) + "); сцена: " +
                           regionText(items.bounds()));
        return {*ask.region, "Показано: область воркспейса " + ws + "."};
    }
    return {items.bounds(), "Показано: воркспейс " + ws + " целиком."};
}

std::string countsLine(const PictureItems& items, const Rect& window) {
    std::size_t groups = 0;
    std::size_t others = 0;
    std::size_t edges = 0;
    for (const PictureItems::Node& group : items.groups()) groups += picture::touches(group.box, window);
    for (const PictureItems::Node& other : items.others()) others += picture::touches(other.box, window);
    for (const PictureItems::Edge& edge : items.edges()) edges += picture::touches(edge.box, window);
    return "В кадре: групп " + std::to_string(groups) + ", карточек и фигур " + std::to_string(others) +
           ", рёбер " + std::to_string(edges) + ".";
}

// The note that goes with a picture whose text is too small to read.
std::string closerLookLine(const PictureItems& items, const Frame& frame) {
    const std::vector<std::string> keys = picture::keysToFrame(items, frame.window, kKeysToName, frame.node);
    std::string line = "Текст на этом масштабе не читается. Крупнее: ";
    if (!keys.empty()) line += "key одного из: " + text::joined(keys, ", ") + "; или ";
    return line + "область x, y, width, height.";
}

// The PNG of the window within the caps: at the planned size, then smaller
// until it fits the byte limit.
std::pair<std::string, PixelPlan> pngWithinCaps(const PictureItems& items, const Rect& window) {
    PixelPlan plan = picture::planPixels(window, kCaps);
    std::string image = png::drawPng(items, window, plan);
    while (image.size() > kMaxPngBytes && plan.width * plan.height > 1) {
        const double share = static_cast<double>(kMaxPngBytes) / static_cast<double>(image.size());
        plan = picture::planPixelsAt(window, plan.scale * std::sqrt(share) * kScaleRoom, kCaps);
        image = png::drawPng(items, window, plan);
    }
    return {std::move(image), plan};
}

ToolText pictureAnswer(const std::string& ws, bj::object bundle, const Ask& ask) {
    std::optional<picture::LaidOutScene> laidOut;
    try {
        laidOut.emplace(std::move(bundle));
    } catch (const std::exception& error) {
        throw McpError("картинка: сцена воркспейса " + ws + " не загружается: " + error.what());
    }
    const PictureItems items(laidOut->scene());
    const Frame frame = frameOf(ask, laidOut->scene(), items, ws);
    const Rect& window = frame.window;
    const auto [image, plan] = pngWithinCaps(items, window);

    std::vector<std::string> lines{frame.shown, "Мир: " + regionText(window) + "."};
    lines.push_back("Масштаб: " + fixed(plan.scale, 3) + " px на единицу; картинка " + std::to_string(plan.width) +
                    " × " + std::to_string(plan.height) + " px.");
    lines.push_back(countsLine(items, window));
    if (plan.detail == picture::PictureDetail::overview)
        lines.push_back("Обзор: группы и узлы блоками, без текста и рёбер.");
    if (!plan.legible()) lines.push_back(closerLookLine(items, frame));
    return ToolText(ToolImage{text::base64(image), "image/png"}, text::joined(lines, "\n"));
}

boost::asio::awaitable<ToolText> run(ToolContext& context, const bj::object& arguments) {
    const std::string ws = args::named(arguments, "ws");
    const Ask ask = askOf(arguments);
    FetchedBundle fetched = co_await context.bundles.bundle(ws);
    co_return pictureAnswer(ws, std::move(fetched.tree), ask);
}

}  // namespace

McpTool getPicture() {
    using namespace schema;
    return {"get_picture",
            "Картинка воркспейса (PNG, длинная сторона до 1568 px) и короткий текст: что показано, границы в мире, "
            "масштаб, счёт узлов. Без key и области — весь воркспейс; key — группа или карточка с окрестностью; "
            "x, y, width, height — область в мировых координатах. Если текст на картинке мелкий, текст назовёт "
            "ключи, которые стоит показать крупнее.",
            object({{"ws", workspace()},
                    {"key", nodeKey()},
                    {"x", typed("number")},
                    {"y", typed("number")},
                    {"width", typed("number")},
                    {"height", typed("number")}},
                   {"ws"}),
            &run};
}

}  // namespace quorvel::mcp::tools
