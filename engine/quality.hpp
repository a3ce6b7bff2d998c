#pragma once
// How much the renderer draws: the player's choice of quality, the presets it picks from and
// what each sets. Auto picks a preset by the renderer (a software renderer shades every pixel
// on the processor, so it starts lower) and, in the first seconds of a level, steps down one
// preset if too many frames come late; it steps down once in a run and never back up, and
// says in the log what it chose and why.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Log;

// Multisampling costs a software rasteriser several times the frame; there a pass over the
// finished picture that blends across the edges it finds costs a few milliseconds instead.
enum class Antialiasing {
  Auto,  // multisampling on a GPU, none on a software renderer
  Off,
  Smoothing,    // edges found by contrast and blended along, after the scene is drawn
  Multisample,  // four samples a pixel
};

enum class QualityLevel { Low, Medium, High };
enum class QualityChoice { Auto, Low, Medium, High };

// The choices as the options file and the command line write them, and as Options shows them.
inline constexpr std::array<std::string_view, 4> kQualityChoiceNames = {"auto", "low", "medium",
                                                                         "high"};
inline constexpr std::array<std::string_view, 4> kQualityChoiceShown = {"Auto", "Low", "Medium",
                                                                         "High"};
std::optional<QualityChoice> qualityChoiceNamed(std::string_view name);
std::string_view qualityLevelShown(QualityLevel level);

struct QualitySettings {
  // The 3D scene is drawn this share of the window across and down, then stretched over it;
  // the UI is drawn at full size over that.
  float renderScale = 1.0f;
  int shadowMapSize = 1024;     // texels a side; 0 draws no shadows
  float shadowReach = 1.0f;     // share of the setting's shadow square
  bool smoothShadows = false;   // shadow edges blended across texels, else a texel sharp
  float sceneryDensity = 1.0f;  // share of the far scenery drawn
  float drawDistance = 1.0f;    // share of the fog's distances; beyond its end nothing is drawn
  float detailDistance = 1.0f;  // share of the distances where meshes give way to plainer ones
  // Textures, and the scene stretched over the window, blended between texels, else the
  // nearest taken.
  bool smoothTextures = false;
  float particles = 1.0f;       // share of the particles set off
  Antialiasing antialiasing = Antialiasing::Auto;

  bool operator==(const QualitySettings&) const = default;
};

QualitySettings qualityPreset(QualityLevel level);

// What Auto goes by.
struct RendererInfo {
  std::string name;  // as the driver names it
  bool software = false;
  int threads = 0;  // threads a software renderer shades with
};

class Quality {
 public:
  // Auto's first look at a level: frames before this much real time are its loading and
  // warming up; those of the next kWatchSeconds are counted.
  static constexpr double kWarmUpSeconds = 1.0;
  static constexpr double kWatchSeconds = 2.0;
  // A frame is late when it takes this much longer than the budget; Auto steps down when more
  // than kLateShare of the frames it watched were late.
  static constexpr double kLateBy = 1.2;
  static constexpr double kLateShare = 0.25;
  // A software renderer with fewer threads than this starts at Low, else at Medium.
  static constexpr int kMediumThreads = 4;

  explicit Quality(Log& log) : log_(log) {}

  void choose(QualityChoice choice);
  QualityChoice choice() const { return choice_; }
  // The renderer that draws; Auto picks its preset by it.
  void setRenderer(RendererInfo renderer);
  const std::optional<RendererInfo>& renderer() const { return renderer_; }
  // Antialiasing asked for by name (the command line), over the preset's.
  void setAntialiasing(std::optional<Antialiasing> mode);

  QualityLevel level() const { return level_; }
  const QualitySettings& settings() const { return settings_; }
  // Changes whenever the settings do, so what follows them can tell.
  uint64_t version() const { return version_; }

  // A level has begun: Auto watches its first seconds.
  void levelStarted();
  // One frame took `seconds` of real time against a budget of `budget` seconds.
  void frameTook(double seconds, double budget);
  bool watching() const { return watch_.has_value(); }
  bool steppedDown() const { return steppedDown_; }

 private:
  struct Watch {
    double elapsed = 0.0;
    int frames = 0, late = 0;
    double budget = 0.0;  // the last frame's
  };

  QualityLevel autoLevel(std::string& why) const;
  // Takes `level`'s preset; logs `line` unless it is empty or was the last said.
  void apply(QualityLevel level, const std::string& line);
  void finishWatch();

  Log& log_;
  QualityChoice choice_ = QualityChoice::Auto;
  std::optional<RendererInfo> renderer_;
  std::optional<Antialiasing> antialiasing_;
  QualityLevel level_ = QualityLevel::High;
  QualitySettings settings_ = qualityPreset(QualityLevel::High);
  uint64_t version_ = 0;
  std::optional<Watch> watch_;
  bool steppedDown_ = false;
  std::string said_;
};

}  // namespace engine
