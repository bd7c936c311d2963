/*
 * Keeps each revision's date text and features together in one constant table. Lookups by
 * enumerator or by exact text walk its rows, and the initialize negotiation is built on those
 * lookups.
 */
#include "quorvel_mcp/protocol/revision.hpp"

#include <array>

namespace quorvel::mcp {
namespace {

struct RevisionEntry {
    Revision revision;
    // Views a string literal, so copies handed out stay valid for the whole run.
    std::string_view text;
    RevisionFeatures features;
};

// Newest first: the order in which server/discover lists them.
constexpr std::array<RevisionEntry, 5> kRevisions{{
    {Revision::v2026_07_28, "2026-07-28", {.batches = false, .toolAnnotations = true, .titles = true,
      .modern = true, .pictureTool = true}},
    {Revision::v2025_11_25, "2025-11-25", {.batches = false, .toolAnnotations = true, .titles = true,
      .modern = false, .pictureTool = true}},
    {Revision::v2025_06_18, "2025-06-18", {.batches = false, .toolAnnotations = true, .titles = true,
      .modern = false, .pictureTool = true}},
    {Revision::v2025_03_26, "2025-03-26", {.batches = true, .toolAnnotations = true, .titles = false,
      .modern = false, .pictureTool = true}},
    {Revision::v2024_11_05, "2024-11-05", {.batches = false, .toolAnnotations = false, .titles = false,
      .modern = false, .pictureTool = false}},
}};

// Each enumerator has a row, so the last line serves only a value outside the enumeration, which
// is treated as the oldest revision.
const RevisionEntry& entryOf(Revision revision) {
    for (const RevisionEntry& entry : kRevisions)
        if (entry.revision == revision) return entry;
    return kRevisions.back();
}

}  // namespace

RevisionFeatures featuresOf(Revision revision) { return entryOf(revision).features; }

std::string_view revisionText(Revision revision) { return entryOf(revision).text; }

std::optional<Revision> parseRevision(std::string_view text) {
    for (const RevisionEntry& entry : kRevisions)
        if (entry.text == text) return entry.revision;
    return std::nullopt;
}

// Unknown and modern texts end the same way: 2024-01-01 and 2026-07-28 both give 2025-11-25, while
// 2025-03-26 is given back as asked. The fallback is written out, so a newer legacy row does not
// move it.
Revision negotiatedLegacyRevision(std::string_view requested) {
    const std::optional<Revision> revision = parseRevision(requested);
    if (revision && !featuresOf(*revision).modern) return *revision;
    return Revision::v2025_11_25;
}

// Names its revision directly and does not read the modern flag, so a further modern row has to be
// added here too.
const std::vector<std::string_view>& modernRevisionTexts() {
    static const std::vector<std::string_view> texts{revisionText(Revision::v2026_07_28)};
    return texts;
}

const std::vector<std::string_view>& spokenRevisionTexts() {
    static const std::vector<std::string_view> texts = [] {
        std::vector<std::string_view> all;
        for (const RevisionEntry& entry : kRevisions) all.push_back(entry.text);
        return all;
    }();
    return texts;
}

}  // namespace quorvel::mcp
