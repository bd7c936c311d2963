#include "quorvel_core/picture/laid_out_scene.hpp"

#include "quorvel_core/types/catalog/seed_types.hpp"

namespace quorvel::picture {

// Nothing reads the bundle's records after the load, so the cards take their values instead of copying them.
LaidOutScene::LaidOutScene(boost::json::object bundle)
    : loaded_(std::move(bundle), types::seedTypes(), scene::RecordObjects::moved) {
    loaded_.scene().layout();
}

}  // namespace quorvel::picture
