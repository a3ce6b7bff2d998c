#pragma once
// NextPosition: a next-target trigger that hides itself when anything drives into it and
// counts the entry in "NextTarget".

#include "engine/object.hpp"

namespace game {

class NextPosition : public engine::Behaviour {
 public:
  void onTriggerEnter(engine::SceneObject& other) override;
};

}  // namespace game
