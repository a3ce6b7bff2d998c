#pragma once
// TestDrive: on the level controller while a course is tried out from the editor, by the
// player (a test drive) or by the autopilot (a trial). The back key, or an ending of any kind,
// returns to the editor and tells it how the run went; nothing is recorded, paid or stored. A
// trial gives up when the vehicle has come no nearer the next gate or the end point for
// giveUpAfter seconds, and says which one it could not reach.

#include <string>
#include <string_view>

#include "engine/object.hpp"

namespace game {

class TestDrive : public engine::Behaviour {
 public:
  float giveUpAfter = 20.0f;  // game seconds
  float progressStep = 1.0f;  // metres nearer the target that count as getting on
  inline static engine::Ref<TestDrive> instance;

  void onCreate() override;
  void onUpdate() override;

  // The back-to-editor control: the run is left as it stands.
  void BackToEditor();
  // Every ending of the level comes here instead of the result screen.
  void ended(std::string_view outcome);

 private:
  void leave(std::string outcome, bool gaveUp);
  const engine::SceneObject* target() const;

  bool left_ = false;
  const engine::SceneObject* watched_ = nullptr;
  float nearest_ = 0.0f;
  double nearestAt_ = 0.0;
};

}  // namespace game
