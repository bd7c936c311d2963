#pragma once

#include <boost/json/value.hpp>

namespace quorvel::bundle_text {

// A node record (or list of records) as it may be shown whole: every
// non-empty hidden value (fields::isHiddenValue, judged by "typeId") reads
// "•••". Records are
// followed through "children" only. Takes the value by value so a caller that
// owns it can move it in instead of copying.
boost::json::value maskSecrets(boost::json::value value);

}  // namespace quorvel::bundle_text
