/*
 * Turns the reason a patch was refused into an HTTP status; a value matching neither case yields
 * 400.
 */
#include "canvas_dev/patch_status.hpp"

namespace quorvel::canvas_dev {

int patchStatus(bundle::PatchRejected::Reason reason) {
    switch (reason) {
        case bundle::PatchRejected::Reason::Malformed: return 400;
        case bundle::PatchRejected::Reason::Conflict: return 409;
    }
    return 400;
}

}  // namespace quorvel::canvas_dev
