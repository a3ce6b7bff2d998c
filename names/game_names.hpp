#pragma once
// The names the course builder, the scenes and the behaviours must agree on: tags, scene names,
// the balloon gates' object names and the sounds' clip names. Each is spelt once, here, so a
// misspelling fails to compile; the texts are the game's own and compare exactly, case and all.

#include <array>

namespace game::tags {

inline constexpr const char* Player = "Player";
inline constexpr const char* MainCamera = "MainCamera";
// Ground, roads and ramps: driving on them leaves no dent.
inline constexpr const char* Concrete = "Concrete";

inline constexpr const char* CheckPoint = "CheckPoint";
inline constexpr const char* EndPoint = "EndPoint";
inline constexpr const char* Finish = "Finish";
inline constexpr const char* Fail = "Fail";
inline constexpr const char* GameOver = "GameOver";

inline constexpr const char* Ball = "ball";
inline constexpr const char* Coin = "coin";
inline constexpr const char* BreakBox = "breakbox";
inline constexpr const char* BalloonGate = "ballon";

inline constexpr const char* Football = "football";
inline constexpr const char* Card = "card";
inline constexpr const char* Cards = "cards";
inline constexpr const char* Bottle = "bottle";
inline constexpr const char* Vlc = "vlc";
inline constexpr const char* Target = "target";
inline constexpr const char* Pipe = "pipe";
// The crates that free mode hides; hitting one scores like a prop.
inline constexpr const char* Box = "box";

inline constexpr const char* Signal = "signal";
inline constexpr const char* Truck = "Truck";
inline constexpr const char* Hardle = "Hardle";

// The arena's collectable stars.
inline constexpr const char* Star = "star";

}  // namespace game::tags

namespace game::scene_names {

// The first scene of a run: the game's title card.
inline constexpr const char* Splash = "Splash";
inline constexpr const char* GamePlay = "GamePlay";
inline constexpr const char* GameOver = "Game Over";
inline constexpr const char* MainMenu = "Main Menu";
inline constexpr const char* FreeMode = "FreeMode";
inline constexpr const char* TestTrack = "TestTrack";
// Nothing at all: a run that needs no scene of the game's, such as a look at start-up alone.
inline constexpr const char* Empty = "Empty";
// The course editor.
inline constexpr const char* Editor = "Editor";
// The best runs of every course, and the replay viewer.
inline constexpr const char* Records = "Records";
inline constexpr const char* Replay = "Replay";

}  // namespace game::scene_names

namespace game::clips {

// The sounds the scenes give their audio sources; the app makes each one under this name.
inline constexpr const char* Click = "click";
inline constexpr const char* Chime = "chime";
inline constexpr const char* Thud = "thud";
inline constexpr const char* Crash = "crash";
inline constexpr const char* Fanfare = "fanfare";
inline constexpr const char* Coin = "coin";
inline constexpr const char* Splash = "splash";
inline constexpr const char* Sizzle = "sizzle";
inline constexpr const char* Engine = "engine";
inline constexpr std::array<const char*, 9> kAll = {Click, Chime,  Thud,   Crash, Fanfare,
                                                    Coin,  Splash, Sizzle, Engine};

}  // namespace game::clips

namespace game {

// The balloon gates' names in balloon order: the gate named at index i reveals balloon i.
inline constexpr std::array<const char*, 5> kBalloonGates = {"c1b1", "c2b2", "c3b3", "c4b4",
                                                             "c5b5"};

}  // namespace game
