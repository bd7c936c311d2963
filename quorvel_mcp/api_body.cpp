#include "quorvel_mcp/api_body.hpp"

#include "quorvel_core/text/utf8.hpp"

#include <boost/json/monotonic_resource.hpp>
#include <boost/json/string.hpp>

namespace quorvel::mcp {
namespace {

namespace bj = boost::json;

bool labelledJson(std::string_view contentType) {
    std::string_view media = contentType.substr(0, contentType.find(';'));
    while (!media.empty() && media.back() == ' ') media.remove_suffix(1);
    std::string lower(media);
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return lower == "application/json" || lower.ends_with("+json");
}

bool continuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::size_t letterLength(char lead) {
    const auto byte = static_cast<unsigned char>(lead);
    if (byte >= 0xF0) return 4;
    if (byte >= 0xE0) return 3;
    if (byte >= 0xC0) return 2;
    return 1;
}

// The length of the text without a multi-byte letter that a cut split.
std::size_t wholeLetters(std::string_view text) {
    if (text.empty()) return 0;
    std::size_t lead = text.size() - 1;
    while (lead > 0 && continuationByte(text[lead])) --lead;
    return lead + letterLength(text[lead]) > text.size() ? lead : text.size();
}

}  // namespace

void ApiBodyDecoder::begin(int, std::string_view contentType, std::optional<std::uint64_t> contentLength) {
    // A storage that does not own its arena frees nothing value by value.
    bj::storage_ptr storage = options_.arena ? bj::storage_ptr(options_.arena)
                                             : bj::make_shared_resource<bj::monotonic_resource>();
    reader_.emplace(std::move(storage), options_.droppedKeys);
    text_.clear();
    received_ = 0;
    streaming_ = labelledJson(contentType);
    if (!streaming_ && contentLength) text_.reserve(static_cast<std::size_t>(*contentLength));
}

void ApiBodyDecoder::append(std::string_view piece) {
    const bool parsing = streaming_ && reader_->write(piece);
    // While the text is still whole it is worth keeping once parsing fails;
    // after a part was let go only the head is kept, to show what came.
    if (!parsing && keepsWholeText()) {
        text_.append(piece);
    } else if (text_.size() < kKeptText) {
        text_.append(piece.substr(0, kKeptText - text_.size()));
    }
    received_ += piece.size();
}

std::optional<bj::value> ApiBodyDecoder::finish() {
    if (received_ == 0) return std::nullopt;
    if (streaming_ && reader_->finish()) return reader_->release();
    if (!streaming_) {
        bj::value parsed;
        if (json::tryParseJson(text_, parsed)) return parsed;
    }
    return textValue();
}

bj::value ApiBodyDecoder::textValue() {
    if (!keepsWholeText()) {
        text_.resize(wholeLetters(text_));
        text_ += "…";
    }
    if (!text::isValidUtf8(text_)) throw net::NetError("ответ сервера не в UTF-8");
    return bj::value(bj::string(text_));
}

std::optional<bj::value> decodeBody(int status, std::string_view contentType, std::string_view body) {
    ApiBodyDecoder decoder;
    decoder.begin(status, contentType, body.size());
    decoder.append(body);
    return decoder.finish();
}

}  // namespace quorvel::mcp
