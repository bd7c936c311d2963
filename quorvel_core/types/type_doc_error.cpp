/*
 * Raises wrong-type errors in type documents as TypeDocError, with the key quoted by the shared
 * JSON helper.
 */
#include "quorvel_core/types/type_doc_error.hpp"

namespace quorvel::types {

void throwWrongType(std::string_view owner, std::string_view key, std::string_view expected,
                    const boost::json::value& found) {
    json::throwWrongType<TypeDocError>(owner, json::quotedKey(key), expected, found);
}

}  // namespace quorvel::types
