#pragma once

#include <string>
#include <string_view>

namespace quorvel::canvas_dev {

// The text with its "//" and "/* */" comments blanked out (each byte a
// space, line feeds kept, so lines keep their numbers), as C, C++, Java,
// JavaScript and TypeScript write them. String and character literals are
// kept as they are: a "//" inside one starts no comment. A quote opens a
// literal only up to the end of its line, except JavaScript's backquote.
std::string withoutComments(std::string_view text);

}  // namespace quorvel::canvas_dev
