#pragma once
// The sky, sun and fog of a place as a component: while it is live the renderer draws with
// its settings, and the settings from before come back when it goes (its object hidden or its
// scene replaced).

#include "engine/runtime.hpp"

namespace engine {

class Environment : public Component {
 public:
  RenderSettings settings;

  void onEnable() override {
    previous_ = runtime().renderSettings();
    runtime().renderSettings() = settings;
  }
  void onDisable() override { runtime().renderSettings() = previous_; }
  GATECRASH_CLONEABLE(Environment)

 private:
  RenderSettings previous_;
};

}  // namespace engine
