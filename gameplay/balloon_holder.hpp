#pragma once
// ballonmovement: holds the balloons that the balloon gates reveal.

#include <vector>

#include "engine/object.hpp"

namespace game {

class ballonmovement : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::SceneObject>> ballons;
  inline static engine::Ref<ballonmovement> instance;

  void onCreate() override { instance = this; }
};

}  // namespace game
