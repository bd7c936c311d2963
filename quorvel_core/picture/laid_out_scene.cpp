#include "quorvel_core/picture/laid_out_scene.hpp"

#include "quorvel_core/types/catalog/seed_types.hpp"

namespace quorvel::picture {

LaidOutScene::LaidOutScene(boost::json::object bundle) : loaded_(std::move(bundle), types::seedTypes()) {
    loaded_.scene().layout();
}

}  // namespace quorvel::picture
