#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quorvel::bundle {

// Digits 0-9 then a-z, most significant first; 0 is "0".
std::string base36(std::uint64_t value);

// The caller's prefix followed by the given time in microseconds since the
// Unix epoch in base 36. The prefix tells which program made the record and
// whether it is a node or an edge; one call makes at most one record, so the
// clock alone keeps ids apart.
std::string recordId(std::string_view prefix, std::uint64_t microsSinceEpoch);

// The same with the current wall-clock time.
std::string recordId(std::string_view prefix);

}  // namespace quorvel::bundle
