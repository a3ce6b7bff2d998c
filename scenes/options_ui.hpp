#pragma once
// The options panel's objects, built under a canvas (the main menu's or the HUD), and the
// paths scripts and tests press.

#include <memory>
#include <string>

#include "engine/runtime.hpp"
#include "menus/options_panel.hpp"

namespace game::scenes {

inline constexpr const char* kMenuOptionsButton = "Canvas/MainMenu/Options";
inline constexpr const char* kMenuOptionsPanel = "Canvas/Options";
inline constexpr const char* kPauseOptionsButton = "HUD/Pause/Options";
inline constexpr const char* kHudOptionsPanel = "HUD/Options";

// Controls below a panel's path.
inline constexpr const char* kOptionsBack = "/Back";
inline constexpr const char* kOptionsDefaults = "/Defaults";
// The pages' tabs, under every page.
inline constexpr const char* kOptionsShowSound = "/Tabs/Sound";
inline constexpr const char* kOptionsShowScreen = "/Tabs/Screen";
inline constexpr const char* kOptionsShowControls = "/Tabs/Controls";
inline constexpr const char* kOptionsMasterDown = "/Sound/Volume/Down";
inline constexpr const char* kOptionsMasterUp = "/Sound/Volume/Up";
inline constexpr const char* kOptionsEffectsDown = "/Sound/Effects/Down";
inline constexpr const char* kOptionsEffectsUp = "/Sound/Effects/Up";
inline constexpr const char* kOptionsEngineDown = "/Sound/Engine/Down";
inline constexpr const char* kOptionsEngineUp = "/Sound/Engine/Up";
inline constexpr const char* kOptionsFullscreen = "/Screen/FullScreen/Switch";
inline constexpr const char* kOptionsSmaller = "/Screen/WindowSize/Down";
inline constexpr const char* kOptionsLarger = "/Screen/WindowSize/Up";
inline constexpr const char* kOptionsQualityDown = "/Screen/Quality/Down";
inline constexpr const char* kOptionsQualityUp = "/Screen/Quality/Up";
inline constexpr const char* kOptionsQualityNow = "/Screen/Quality/Now";
inline constexpr const char* kOptionsFrameLimitDown = "/Screen/FrameLimit/Down";
inline constexpr const char* kOptionsFrameLimitUp = "/Screen/FrameLimit/Up";
inline constexpr const char* kOptionsVsync = "/Screen/VSync/Switch";
inline constexpr const char* kOptionsControl = "/Sound/OnScreenControls/Switch";
inline constexpr const char* kOptionsDeadZoneDown = "/Sound/DeadZone/Down";
inline constexpr const char* kOptionsDeadZoneUp = "/Sound/DeadZone/Up";
inline constexpr const char* kOptionsGhostRow = "/Sound/Ghost";
inline constexpr const char* kOptionsGhost = "/Sound/Ghost/Switch";

// The binding button of slot `slot` (0 and 1 keys, 2 the gamepad) of key `index` of
// engine::kBindableKeys, below `panel`: ".../Controls/Throttle/Slot0".
std::string bindingButtonPath(const std::string& panel, size_t index, int slot);

// Builds the hidden panel under `parent`; `covered` objects are hidden while it is open.
OptionsPanel& buildOptionsPanel(engine::Runtime& rt, engine::SceneObject& parent,
                                std::shared_ptr<OptionsFile> file);

}  // namespace game::scenes
