#pragma once

#include "quorvel_core/types/kind_tables.hpp"
#include "quorvel_core/types/node_type.hpp"

#include <vector>

namespace quorvel::types {

// Brings type documents written by older versions up to the current shape of
// the built-in types: adds the fields newer versions expect, sets flags such
// as `valueSource` and `compute`, fills in exec ports and replaces the legacy
// `childTypeId` by `childTypeIds`. The "action" and "data-source" types list
// the built-in kinds and then the plugin kinds.
//
// The documents are changed in place, in list order; nothing is copied but
// the field definitions inserted. Running it twice gives the same documents
// as running it once. Throws TypeDocError when a document has the wrong
// shape (a field that is not an object, `execPorts` that is not an object,
// `childTypeIds` that is not a list, an id that is not text); documents met
// before the failing one stay migrated.
void migrateTypes(const std::vector<NodeType>& types, const PluginKinds& plugins = {});

}  // namespace quorvel::types
