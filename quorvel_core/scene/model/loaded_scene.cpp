/*
 * Loads a bundle into a new scene: the type documents fill the registry first, then the scene is
 * read from the bundle with that registry.
 */
#include "quorvel_core/scene/model/loaded_scene.hpp"

#include <vector>

namespace quorvel::scene {

LoadedScene::LoadedScene(boost::json::object&& bundle, boost::json::array baseTypes, RecordObjects objects)
    : bundle_(std::move(bundle)), baseTypes_(std::move(baseTypes)),
      registry_(std::make_shared<types::TypeRegistry>()), scene_(Scene::create()) {
    // The members are already built here, so bundle_ still exists in the handler and can be moved
    // back to the caller.
    try {
        load(objects);
    } catch (...) {
        bundle = std::move(bundle_);
        throw;
    }
}

// Base types go in first so that the bundle's own win: base a, b with bundle b, c registers a, the
// bundle's b, then c.
void LoadedScene::load(RecordObjects objects) {
    std::vector<types::NodeType> documents;
    for (boost::json::value& base : baseTypes_) documents.emplace_back(base.as_object());
    for (const types::NodeType& own : typeDocumentsOf(bundle_)) documents.push_back(own);
    // A later document with an id already registered takes the earlier one's place.
    registry_->replaceAll(documents);
    if (objects == RecordObjects::moved) {
        takeSceneDoc(*scene_, bundle_, registry_);
    } else {
        fromSceneDoc(*scene_, bundle_, registry_);
    }
}

}  // namespace quorvel::scene
