#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace quorvel::mcp {

// The protocol revisions the server speaks, oldest first. The legacy ones
// are agreed once by an initialize handshake; the modern one is named by
// every request in its _meta and needs no handshake.
enum class Revision {
    v2024_11_05,
    v2025_03_26,
    v2025_06_18,
    v2025_11_25,
    v2026_07_28,
};

// What each revision added that this server offers.
struct RevisionFeatures {
    bool batches;          // JSON-RPC batches (2025-03-26 only; 2025-06-18 took them out)
    bool toolAnnotations;  // tool annotations: the hints and their title
    bool titles;           // "title" on tools, prompts, resources and templates
    bool modern;           // stateless requests: resultType, cache hints, subscriptions/listen
    bool pictureTool;      // get_picture: sessions of the first revision keep the catalog they knew
};

RevisionFeatures featuresOf(Revision revision);

std::string_view revisionText(Revision revision);
std::optional<Revision> parseRevision(std::string_view text);

// The revision an initialize answers: the client's when it is a legacy
// revision, else the newest legacy one.
Revision negotiatedLegacyRevision(std::string_view requested);

// The revisions a request's _meta may name, and every revision spoken.
const std::vector<std::string_view>& modernRevisionTexts();
const std::vector<std::string_view>& spokenRevisionTexts();

}  // namespace quorvel::mcp
