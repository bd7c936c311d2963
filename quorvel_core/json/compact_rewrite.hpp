#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel::json {

// The compact text (as toJson writes it) of a JSON object document, without
// its top-level key `droppedKey`, made straight from the text without
// building the tree, which for a large workspace is several times the size
// of the text. None when the text is not one object, or when its tree form
// would not be a plain rewrite of it (a repeated key, which the tree keeps
// only once): the caller then takes the tree.
//
// `escaped` writes that text already escaped as the content of a JSON
// string (what appendEscaped makes of it), for a document that carries it
// as a string, so that a large text is not written twice.
enum class CompactForm { plain, escaped };
std::optional<std::string> compactObjectWithout(std::string_view text, std::string_view droppedKey,
                                                CompactForm form = CompactForm::plain);

// The same rewrite of a text that arrives in pieces, made as they come: the
// pieces may split the text anywhere, inside a string, an escape, a number,
// a key or a UTF-8 sequence, and the result is the same as for the whole
// text. It keeps the whole text as it came, for the caller's fallback.
//
// Text that is already compact and written as toJson writes it (what the
// canvas server sends) is only checked, and copied into the result in long
// runs; the rewrite proper starts where the text first differs from its
// compact form.
class CompactRewriter {
public:
    // `expectedSize` reserves room for the text, when its size is known.
    CompactRewriter(std::string_view droppedKey, CompactForm form, std::size_t expectedSize = 0);
    ~CompactRewriter();
    CompactRewriter(const CompactRewriter&) = delete;
    CompactRewriter& operator=(const CompactRewriter&) = delete;

    void append(std::string_view piece);
    // What compactObjectWithout gives for text(); once, after the last piece.
    std::optional<std::string> finish();
    // Every piece so far, joined.
    const std::string& text() const;

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace quorvel::json
