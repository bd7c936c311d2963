#include "quorvel_core/text/lower_case.hpp"

#include <unicode/bytestream.h>
#include <unicode/casemap.h>

namespace quorvel::text {

std::string lowerCase(std::string_view utf8) {
    std::string lowered;
    lowerCaseInto(lowered, utf8);
    return lowered;
}

void lowerCaseInto(std::string& out, std::string_view utf8) {
    out.clear();
    icu::StringByteSink<std::string> sink(&out);
    UErrorCode status = U_ZERO_ERROR;
    // "" names the root locale; a null locale would mean the process default.
    icu::CaseMap::utf8ToLower("", 0, icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())), sink, nullptr,
                              status);
    if (U_FAILURE(status)) out.assign(utf8);
}

}  // namespace quorvel::text
