#pragma once
// The object that carries the two service singletons, as the first scene holds it. Start-up
// at another scene creates it first, so callers always find the Instance fields set.

#include "engine/runtime.hpp"

namespace game {

engine::SceneObject& createServiceObjects(engine::Runtime& runtime);

}  // namespace game
