#pragma once

#include "quorvel_core/scene/model/scene.hpp"
#include "quorvel_core/types/type_registry.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <memory>

namespace quorvel::picture {

// A workspace bundle loaded into a fresh scene of its own and laid out, for
// drawing it or reading its geometry.
//
// Workspaces often store only their own types, so the registry holds the
// built-in types with the bundle's types over them: a bundle type replaces
// the built-in type of the same id in its place, and new ones follow.
//
// Ownership: the registry views the type documents, so the object keeps the
// bundle and the built-in documents alive for as long as the scene.
class LaidOutScene {
public:
    // Throws scene::SceneDocError and types::TypeDocError for a bundle that
    // does not load, and what Scene::layout throws.
    explicit LaidOutScene(boost::json::object bundle);

    LaidOutScene(const LaidOutScene&) = delete;
    LaidOutScene& operator=(const LaidOutScene&) = delete;

    const scene::Scene& scene() const { return *scene_; }

private:
    boost::json::object bundle_;
    boost::json::array builtInTypes_;
    std::shared_ptr<types::TypeRegistry> registry_;
    std::shared_ptr<scene::Scene> scene_;
};

}  // namespace quorvel::picture
