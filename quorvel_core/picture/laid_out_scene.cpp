#include "quorvel_core/picture/laid_out_scene.hpp"

#include "quorvel_core/scene/model/scene_load.hpp"
#include "quorvel_core/types/catalog/seed_types.hpp"

namespace quorvel::picture {

LaidOutScene::LaidOutScene(boost::json::object bundle)
    : bundle_(std::move(bundle)), builtInTypes_(types::seedTypes()),
      registry_(std::make_shared<types::TypeRegistry>()), scene_(scene::Scene::create()) {
    std::vector<types::NodeType> documents;
    for (boost::json::value& builtIn : builtInTypes_) documents.emplace_back(builtIn.as_object());
    for (const types::NodeType& own : scene::typeDocumentsOf(bundle_)) documents.push_back(own);
    // A later document with an id already registered takes the earlier one's place.
    registry_->replaceAll(documents);
    scene::fromSceneDoc(*scene_, bundle_, registry_);
    scene_->layout();
}

}  // namespace quorvel::picture
