#pragma once

#include "quorvel_core/bundle/bundle_patch.hpp"

namespace quorvel::canvas_dev {

// The HTTP status that answers a refused patch: 400 when the patch itself is
// malformed, 409 when it does not fit the stored bundle, which tells the
// client to write the whole bundle instead.
int patchStatus(bundle::PatchRejected::Reason reason);

}  // namespace quorvel::canvas_dev
