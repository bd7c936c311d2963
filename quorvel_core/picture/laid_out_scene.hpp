#pragma once

#include "quorvel_core/scene/model/loaded_scene.hpp"

#include <boost/json/object.hpp>

namespace quorvel::picture {

// A workspace bundle loaded into a fresh scene of its own over the built-in
// types (scene::LoadedScene) and laid out, for drawing it or reading its
// geometry.
class LaidOutScene {
public:
    // Throws scene::SceneDocError and types::TypeDocError for a bundle that
    // does not load, and what Scene::layout throws.
    explicit LaidOutScene(boost::json::object bundle);

    const scene::Scene& scene() const { return loaded_.scene(); }

private:
    scene::LoadedScene loaded_;
};

}  // namespace quorvel::picture
