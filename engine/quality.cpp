/*
 * Turns the player's choice, the renderer and measured frame times into one set of drawing
 * settings. Choosing a quality, learning the renderer, overriding the antialiasing and stepping
 * down all end in apply, which rebuilds the settings from a preset, lays the override on top and
 * raises the version if anything differs. The start of a level opens a watch, frame times feed it,
 * and its end may lower the preset.
 */
#include "engine/quality.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/trace.hpp"

namespace engine {

std::optional<QualityChoice> qualityChoiceNamed(std::string_view name) {
  for (size_t i = 0; i < kQualityChoiceNames.size(); ++i) {
    // The index becomes the enum value, so the names must stay in the order of QualityChoice. The
    // match is exact, case included.
    if (kQualityChoiceNames[i] == name) return static_cast<QualityChoice>(i);
  }
  return std::nullopt;
}

std::string_view qualityLevelShown(QualityLevel level) {
  // The shown names begin with Auto, which is no level: Low is 0 and reads entry 1.
  return kQualityChoiceShown[static_cast<size_t>(level) + 1];
}

// On a software renderer the pixels are most of the frame on few cores and the vertices on
// many: Low and Medium cut both, the pixels by the scale and the shadows, the vertices by the
// plainer meshes and the fewer things far off.
QualitySettings qualityPreset(QualityLevel level) {
  QualitySettings s;
  switch (level) {
    case QualityLevel::Low:
      s.renderScale = 0.5f;
      s.shadowMapSize = 0;
      s.shadowReach = 0.0f;
      s.sceneryDensity = 0.5f;
      s.drawDistance = 0.7f;
      s.detailDistance = 0.5f;
      s.particles = 0.35f;
      s.antialiasing = Antialiasing::Off;
      break;
    case QualityLevel::Medium:
      s.renderScale = 0.75f;
      s.shadowMapSize = 1024;
      s.shadowReach = 0.75f;
      s.sceneryDensity = 0.75f;
      s.drawDistance = 0.85f;
      s.detailDistance = 0.75f;
      s.particles = 0.65f;
      s.antialiasing = Antialiasing::Off;
      break;
    case QualityLevel::High:
      // Fields not set here keep the defaults of QualitySettings, such as a render scale of 1.
      s.shadowMapSize = 1024;
      s.smoothShadows = true;
      s.smoothTextures = true;
      break;
  }
  return s;
}

void Quality::choose(QualityChoice choice) {
  choice_ = choice;
  if (choice == QualityChoice::Auto) {
    std::string why;
    const QualityLevel level = autoLevel(why);
    apply(level, "quality: Auto chose " + std::string(qualityLevelShown(level)) + ": " + why);
    return;
  }
  // A fixed choice ends a running watch, so late frames cannot lower what the player picked.
  watch_.reset();
  // Undoes the offset of Auto: the choice Medium is 2, the level Medium is 1.
  const auto level = static_cast<QualityLevel>(static_cast<int>(choice) - 1);
  apply(level, "quality: " + std::string(qualityLevelShown(level)) + ", as chosen");
}

void Quality::setRenderer(RendererInfo renderer) {
  renderer_ = std::move(renderer);
  choose(choice_);
}

void Quality::setAntialiasing(std::optional<Antialiasing> mode) {
  antialiasing_ = mode;
  // The override is kept and laid over later presets too; nullopt gives the preset's own mode
  // back. The empty line logs nothing.
  apply(level_, {});
}

QualityLevel Quality::autoLevel(std::string& why) const {
  if (!renderer_) {
    why = "nothing is drawn yet";
    return QualityLevel::High;
  }
  if (!renderer_->software) {
    why = "the GPU " + renderer_->name + " draws";
    // The step down is remembered here, so choosing Auto again later does not return to the higher
    // preset.
    return steppedDown_ ? QualityLevel::Medium : QualityLevel::High;
  }
  const bool few = renderer_->threads < kMediumThreads;
  why = "the software renderer " + renderer_->name + " shades with " +
        std::to_string(renderer_->threads) + (renderer_->threads == 1 ? " thread" : " threads");
  if (steppedDown_) return QualityLevel::Low;
  return few ? QualityLevel::Low : QualityLevel::Medium;
}

void Quality::apply(QualityLevel level, const std::string& line) {
  QualitySettings next = qualityPreset(level);
  if (antialiasing_) next.antialiasing = *antialiasing_;
  const bool changed = next != settings_ || level != level_;
  level_ = level;
  settings_ = next;
  if (changed) ++version_;
  // Said once a renderer is known: before that nothing has been drawn at any quality.
  if (renderer_ && !line.empty() && line != said_) {
    log_.info(line);
    // Remembered only when logged, so a line held back for want of a renderer can still be said
    // later.
    said_ = line;
  }
}

void Quality::levelStarted() {
  if (choice_ != QualityChoice::Auto || steppedDown_ || level_ == QualityLevel::Low || !renderer_)
    return;
  // Replaces a watch still running, so the counts start again from zero.
  watch_ = Watch{};
}

void Quality::frameTook(double seconds, double budget) {
  if (!watch_) return;
  watch_->elapsed += seconds;
  if (watch_->elapsed <= kWarmUpSeconds) return;
  ++watch_->frames;
  // With a budget of 10 ms, a frame is late above 12 ms.
  if (seconds > budget * kLateBy) ++watch_->late;
  watch_->budget = budget;
  if (watch_->elapsed >= kWarmUpSeconds + kWatchSeconds) finishWatch();
}

void Quality::finishWatch() {
  const Watch w = *watch_;
  watch_.reset();
  // Of 120 counted frames, 30 late ones are still accepted and 31 are too many.
  if (w.frames == 0 || double(w.late) <= kLateShare * double(w.frames)) return;
  steppedDown_ = true;
  const QualityLevel lower = static_cast<QualityLevel>(static_cast<int>(level_) - 1);
  char line[200];
  std::snprintf(line, sizeof line,
                "quality: Auto stepped down from %s to %s: %d of the level's first %d frames "
                "took over %.1f ms, against a budget of %.1f ms",
                std::string(qualityLevelShown(level_)).c_str(),
                std::string(qualityLevelShown(lower)).c_str(), w.late, w.frames,
                1e3 * w.budget * kLateBy, 1e3 * w.budget);
  apply(lower, line);
}

}  // namespace engine
