#pragma once
// OptionsPanel: the options screen over the main menu or a paused level. Each change takes
// effect at once, is heard where it is a volume, and is written to the options file; the
// objects it covers are hidden while it is open and come back when it closes. A binding button
// waits for the next key or gamepad button and takes it, swapping with a key that had it.

#include <array>
#include <memory>
#include <vector>

#include "engine/audio.hpp"
#include "engine/bindings.hpp"
#include "engine/object.hpp"
#include "engine/widgets.hpp"
#include "names/game_names.hpp"
#include "progress/options_file.hpp"

namespace game {

class OptionsPanel : public engine::Behaviour {
 public:
  std::shared_ptr<OptionsFile> file;
  std::vector<engine::Ref<engine::SceneObject>> covered;
  engine::Ref<engine::SceneObject> soundPage;
  engine::Ref<engine::SceneObject> screenPage;
  engine::Ref<engine::SceneObject> controlsPage;
  engine::Label* masterValue = nullptr;
  engine::Label* effectsValue = nullptr;
  engine::Label* engineValue = nullptr;
  engine::Label* sizeValue = nullptr;
  engine::Label* deadZoneValue = nullptr;
  engine::Label* qualityValue = nullptr;
  engine::Label* qualityNow = nullptr;  // what Auto picked
  engine::Label* frameLimitValue = nullptr;
  engine::Label* status = nullptr;
  engine::Button* fullscreenButton = nullptr;
  engine::Button* controlButton = nullptr;
  engine::Button* ghostButton = nullptr;
  engine::Button* vsyncButton = nullptr;
  // The pages' tabs: Sound, Screen, Controls.
  std::vector<engine::Button*> tabs;
  std::array<std::array<engine::Button*, engine::Bindings::kSlots>, engine::kBindableKeys.size()>
      bindingButtons{};
  engine::AudioClip click{clips::Click};
  engine::AudioClip engineSample{clips::Engine};

  void onEnable() override;
  void onDisable() override;
  void onUpdate() override;

  void Open();
  void Back();
  void MasterDown() { stepVolume(&GameOptions::masterVolume, -kVolumeStep); }
  void MasterUp() { stepVolume(&GameOptions::masterVolume, kVolumeStep); }
  void EffectsDown() { stepVolume(&GameOptions::effectsVolume, -kVolumeStep); }
  void EffectsUp() { stepVolume(&GameOptions::effectsVolume, kVolumeStep); }
  void EngineDown() { stepVolume(&GameOptions::engineVolume, -kVolumeStep); }
  void EngineUp() { stepVolume(&GameOptions::engineVolume, kVolumeStep); }
  void ToggleFullscreen();
  void SmallerWindow() { stepWindowSize(-1); }
  void LargerWindow() { stepWindowSize(1); }
  void ToggleControl();
  void ToggleGhost();
  void DeadZoneDown() { stepDeadZone(-kDeadZoneStep); }
  void DeadZoneUp() { stepDeadZone(kDeadZoneStep); }
  void QualityDown() { stepQuality(-1); }
  void QualityUp() { stepQuality(1); }
  void FrameLimitDown() { stepFrameLimit(-1); }
  void FrameLimitUp() { stepFrameLimit(1); }
  void ToggleVsync();
  void ShowControls() { showPage(controlsPage); }
  void ShowSound() { showPage(soundPage); }
  void ShowScreen() { showPage(screenPage); }
  void ResetDefaults();
  // Waits for the next key (or gamepad button, for the last slot) for key `index` of
  // kBindableKeys.
  void Rebind(size_t index, int slot);

  static constexpr float kVolumeStep = 0.1f;
  static constexpr float kDeadZoneStep = 0.05f;

 private:
  void change(const GameOptions& next);
  void stepVolume(float GameOptions::*field, float delta);
  void stepWindowSize(int direction);
  void stepDeadZone(float delta);
  void stepQuality(int direction);
  void stepFrameLimit(int direction);
  void showPage(const engine::Ref<engine::SceneObject>& page);
  void refresh();

  bool waiting_ = false;
  size_t waitIndex_ = 0;
  int waitSlot_ = 0;
};

}  // namespace game
