#pragma once

#include <stdexcept>

namespace quorvel::scene {

// Raised when a workspace bundle holds a value of the wrong JSON type where
// the loader needs a specific one (a string where a number belongs, a list
// element that is not an object, ...). Bundles come from anywhere, so this
// is an expected failure that the caller catches.
class SceneDocError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace quorvel::scene
