#pragma once
// The kinds of event the engine writes to the trace, each spelt once; the texts are what a
// trace file holds and what its readers look for.

#include <string_view>

namespace engine::trace_kinds {

inline constexpr std::string_view SceneRequest = "scene.request";
inline constexpr std::string_view SceneBuilt = "scene.built";
inline constexpr std::string_view SceneLoaded = "scene.loaded";
inline constexpr std::string_view PrefSet = "pref.set";
inline constexpr std::string_view TimeScale = "time.scale";
inline constexpr std::string_view Log = "log";
inline constexpr std::string_view Warning = "warning";
inline constexpr std::string_view Sound = "sound";
inline constexpr std::string_view AudioPause = "audio.pause";
inline constexpr std::string_view UiPress = "ui.press";
inline constexpr std::string_view UiRefused = "ui.refused";
inline constexpr std::string_view UiToggle = "ui.toggle";
inline constexpr std::string_view UiFocus = "ui.focus";
inline constexpr std::string_view VehicleRighted = "vehicle.righted";

}  // namespace engine::trace_kinds
