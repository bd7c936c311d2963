#pragma once

#include "quorvel_core/scene/model/scene.hpp"
#include "quorvel_core/scene/model/scene_doc_error.hpp"
#include "quorvel_core/types/type_registry.hpp"

#include <boost/json/object.hpp>

#include <memory>

namespace quorvel::scene {

// Loading a workspace bundle (a decoded JSON object) into a typed scene.
//
// Reading rules: every key of a record is read with its default when absent
// or null; the flags hasInput, hasOutput, collapsed, landscape, compactView
// and showFieldPorts are set only by the JSON value true; `customPorts` that
// is not a list counts as no ports; any other value of the wrong JSON type,
// and any element of types, layers, tree, children, customPorts, points,
// waypoints or edges that is not an object, throws SceneDocError. Edge
// values (role, anchors, lane mode) are normalised; edges whose start or end
// names no node of the loaded tree are skipped without a message, so an edge
// never ends at another edge.
//
// Failure: there is no rollback. After an error the registry may hold the
// new types and the tree may be partly rebuilt, but nothing dangles or
// leaks; the caller discards the scene and the registry.
//
// Nesting: the tree is built and walked with explicit stacks, never by
// recursion, so the depth of a bundle is bounded only by the JSON reader
// (its nesting limit) and by memory, never by the call stack.

// fromTypesDoc, then fromSceneDoc.
void fromJson(Scene& scene, boost::json::object& bundle, const std::shared_ptr<types::TypeRegistry>& registry);

// Replaces the registry's types with the bundle's `types` documents, which
// the registry migrates in place. The registry keeps views over the
// bundle's own documents: the bundle must stay alive, its `types` list
// unchanged, for as long as the registry is used. Throws SceneDocError for
// `types` that is not a list of objects and TypeDocError when a migration
// finds a document of the wrong shape.
void fromTypesDoc(types::TypeRegistry& registry, boost::json::object& bundle);

// Views over the bundle's `types` documents, in order; none when the bundle
// has no `types`. Throws SceneDocError for `types` that is not a list of objects.
std::vector<types::NodeType> typeDocumentsOf(boost::json::object& bundle);

// Replaces the scene's tree, edges and layers with the bundle's. Nodes of
// the old tree whose key and kind (class, and for shapes the shape kind) are
// unchanged keep their identity and take over the new state (adopt); edges
// likewise. Nodes of the old tree
// that the bundle no longer has leave the scene. Edges start as children of
// the root, after the tree's top-level nodes; nothing is laid out. Cards
// resolve their types in `registry`.
void fromSceneDoc(Scene& scene, const boost::json::object& bundle,
                  const std::shared_ptr<types::TypeRegistry>& registry);

// Whether a load copies the `values` and `style` objects of the records or
// moves them out, leaving empty objects behind.
enum class RecordObjects { copied, moved };

// fromSceneDoc for a bundle that nobody reads again: the `values` and
// `style` objects of the records are moved into the nodes, and the records
// keep empty objects in their place (also after a failed load).
void takeSceneDoc(Scene& scene, boost::json::object& bundle, const std::shared_ptr<types::TypeRegistry>& registry);

}  // namespace quorvel::scene
