#pragma once
// Backends plugged into the frame (physics world, scripts, renderer, UI, device input, the
// platform's services), and the slots that put them in order.

#include <cstdint>

namespace engine {

class Runtime;

// Where a system runs among the others. Each system hook (input, fixed step, drawing, scene
// loaded) calls the systems slot by slot in this order; systems in one slot run in the order
// they were added.
enum class SystemSlot : uint8_t {
  Physics,   // the physics world
  Script,    // input read from a script file
  Gameplay,  // the game's own systems, such as a driver that plays by itself
  Device,    // window, keyboard and controller events: a controller in use takes over from
             // the script and the game's driver
  Effects,   // particles, moved on before the scene is drawn
  Render,    // the 3D scene
  Ui,        // the UI: pointer input after the window's events, drawing over the scene
  Platform,  // the platform's services
};

class System {
 public:
  virtual ~System() = default;
  virtual void onInput(Runtime&) {}
  virtual void onFixedStep(Runtime&, double /*dt*/) {}
  virtual void onDraw(Runtime&) {}
  // After the old scene has gone and before the new one comes to life: what belonged to the
  // old scene alone starts over here, so each scene begins the same whatever ran before it.
  virtual void onSceneEnded(Runtime&) {}
  // After the scene was replaced and the new one is live.
  virtual void onSceneLoaded(Runtime&) {}
};

}  // namespace engine
