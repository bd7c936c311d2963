#pragma once

#include "quorvel_core/scene/model/scene.hpp"
#include "quorvel_core/scene/model/scene_load.hpp"
#include "quorvel_core/types/type_registry.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <memory>

namespace quorvel::scene {

// A bundle loaded into a fresh scene of its own, not laid out, together with
// everything the scene needs to stay valid.
//
// The registry holds the base types with the bundle's `types` over them: a
// bundle type replaces the base type of the same id in its place, and new
// ones follow. Pass the built-in types as the base for a workspace that
// stores only its own types, or none when the bundle brings all it uses.
//
// Ownership: the registry views the type documents and the cards resolve
// their types in the registry, so this one object owns the bundle, the base
// types, the registry and the scene, and they live and die together.
class LoadedScene {
public:
    // Takes `bundle` over and loads it. Throws SceneDocError and
    // types::TypeDocError for a bundle that does not load; `bundle` then
    // holds the caller's bundle again (its type documents may have been
    // migrated), so a failed load loses nothing. With RecordObjects::moved
    // the nodes take the records' `values` and `style` objects instead of
    // copying them, for a caller that never reads the records again: they
    // are left empty, in bundle() and in a bundle that a failed load gives back.
    LoadedScene(boost::json::object&& bundle, boost::json::array baseTypes,
                RecordObjects objects = RecordObjects::copied);

    LoadedScene(const LoadedScene&) = delete;
    LoadedScene& operator=(const LoadedScene&) = delete;

    Scene& scene() { return *scene_; }
    const Scene& scene() const { return *scene_; }

    // The loaded bundle. Unless they were moved, the loaded nodes copy what
    // they keep of their records, so a caller may take any key back, but
    // must leave `types` as it is: the registry views those documents.
    boost::json::object& bundle() { return bundle_; }

private:
    void load(RecordObjects objects);

    boost::json::object bundle_;
    boost::json::array baseTypes_;
    std::shared_ptr<types::TypeRegistry> registry_;
    std::shared_ptr<Scene> scene_;
};

}  // namespace quorvel::scene
