#pragma once

// The small edits the type migrations are made of. They are shared by the
// migration rules only; they live in `detail` so tests can reach them.

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <cstddef>
#include <optional>
#include <string_view>

namespace quorvel::types::detail {

// Stores `value` under `key`, or removes the key when `value` is null.
void setOrRemove(boost::json::object& object, std::string_view key, const boost::json::value& value);

// Makes sure `fields` holds a field with the definition's id.
//
// An existing field (the first with that id) stays in its place and is
// brought up to the definition: `name` and `kind` are taken from it;
// `config`, `acceptsAny` and `options` are taken from it or removed when it
// has none; `defaultValue` is written only where the field has none (null
// when the definition has none either); other keys are kept. Without such a
// field a copy of the definition is inserted at `at`, clamped to the list,
// or appended when `at` is none; the copy carries `defaultValue` null when
// the definition has no default, so that a second run leaves it as it is.
//
// Throws TypeDocError when an element of `fields` is not an object or has an
// id that is not text.
void ensureField(boost::json::array& fields, const boost::json::object& definition,
                 std::optional<std::size_t> at = std::nullopt);

// Rewrites the document's `execPorts` as a new object: its current entries,
// then `input` true, then `output` when given. Throws TypeDocError when the
// current `execPorts` is not an object.
void mergeExecPorts(boost::json::object& document, const boost::json::value* output = nullptr);

// The same, but `output` is set to true only when it is missing or null.
void ensureExecOutput(boost::json::object& document);

// The index of the first field with this id, or none.
std::optional<std::size_t> fieldIndex(const boost::json::array& fields, std::string_view id);

}  // namespace quorvel::types::detail
