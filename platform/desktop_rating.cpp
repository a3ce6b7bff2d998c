/*
 * Decides when to ask for a rating, shows the dialog and stores the outcome as key and integer
 * rows in the database. showIfDue() passes through three gates: the current scene, one showing per
 * run, and the stored counts and answer checked by due(). A request made in the wrong scene sets
 * waiting_, and sceneLoaded() tries again. The buttons and the headless timer all end in
 * answered(), which closes the dialog and writes either a final answer or the next launch to ask
 * at.
 */
#include "platform/desktop_rating.hpp"

#include <algorithm>

#include "platform/trace_kinds.hpp"

namespace platform {

DesktopRatingPrompt::DesktopRatingPrompt(std::shared_ptr<DesktopContext> context, Links& links)
    : context_(std::move(context)), links_(links) {
  if (!context_->db->exec("CREATE TABLE IF NOT EXISTS rating_prompt("
                          "key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)")) {
    context_->storeFailed("create the rating table");
  }
}

// A key with no row reads as 0, so a fresh database means no launches, no events and Answer::None
// without any rows being set up.
int64_t DesktopRatingPrompt::value(const char* key) const {
  int64_t v = 0;
  context_->db->run("SELECT value FROM rating_prompt WHERE key = ?1", {std::string(key)},
                    [&](const engine::SqlRow& r) { v = r.integer(0); });
  return v;
}

void DesktopRatingPrompt::setValue(const char* key, int64_t v) {
  if (!context_->db->run("INSERT INTO rating_prompt(key, value) VALUES(?1, ?2) "
                         "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                         {std::string(key), v})) {
    context_->storeFailed("store the rating prompt's state");
  }
}

void DesktopRatingPrompt::countLaunch() {
  const int64_t n = launches() + 1;
  setValue("launches", n);
  context_->trace(trace_kinds::RatingLaunch, {{"launches", n}});
}

void DesktopRatingPrompt::countCustomEvent() {
  const int64_t n = customEvents() + 1;
  setValue("custom_events", n);
  context_->trace(trace_kinds::RatingEvent, {{"events", n}});
}

bool DesktopRatingPrompt::due() const {
  if (answer() != Answer::None) return false;
  // The later of the two launch numbers wins. With a minimum of 3, "Later" at launch 3 stores 6,
  // so launches 4 and 5 stay quiet. Until then remind_at_launch reads 0 and the minimum decides.
  const int64_t from =
      std::max<int64_t>(context_->settings().ratingMinLaunches, value("remind_at_launch"));
  return launches() >= from && customEvents() >= context_->settings().ratingMinCustomEvents;
}

bool DesktopRatingPrompt::allowedIn(const std::string& scene) const {
  const auto& scenes = context_->options.ratingScenes;
  return scenes.empty() || std::find(scenes.begin(), scenes.end(), scene) != scenes.end();
}

void DesktopRatingPrompt::sceneLoaded(const std::string& scene) {
  if (!waiting_ || !allowedIn(scene)) return;
  waiting_ = false;
  showIfDue();
}

void DesktopRatingPrompt::showIfDue() {
  // The scene is checked before due(), so waiting_ may be set for a prompt that is not due; the
  // retry from sceneLoaded() checks that again.
  if (!allowedIn(context_->runtime.sceneName())) {
    waiting_ = true;
    context_->trace(trace_kinds::RatingWaiting, {{"scene", context_->runtime.sceneName()}});
    return;
  }
  if (shownThisRun_ || !due()) {
    context_->trace(trace_kinds::RatingNotDue);
    return;
  }
  shownThisRun_ = true;
  Overlays& ui = context_->overlays;
  engine::SceneObject& o = ui.open("RateDialog", true, {0.0f, 0.0f, 0.0f, 0.6f});
  auto& card = context_->runtime.createObject("Card", &o).add<engine::Panel>();
  card.rect = {170, 110, 460, 260};
  card.color = {0.95f, 0.95f, 0.97f, 1.0f};
  engine::SceneObject& c = card.object();
  ui.label(c, "Question", "Enjoying Gatecrash?", {0, 24, 460, 40}, 30.0f).color = {0.1f, 0.1f,
                                                                                   0.15f, 1.0f};
  ui.label(c, "Text", "Would you rate it on the store?", {0, 72, 460, 32}, 22.0f).color = {
      0.2f, 0.2f, 0.25f, 1.0f};
  ui.button(c, "RateNow", "Rate now", {20, 180, 130, 52}, [this] { answered("rate"); });
  // Escape puts the question off; it never declines for good.
  ui.button(c, "Later", "Later", {165, 180, 130, 52}, [this] { answered("later"); }).shortcuts = {
      engine::Key::Back};
  ui.button(c, "Never", "Never", {310, 180, 130, 52}, [this] { answered("never"); });
  dialog_ = &o;
  if (context_->headless()) {
    ui.afterRealtime(context_->settings().headlessDialogSeconds, [this] { answered("later"); });
  }
  context_->trace(trace_kinds::RatingShown, {{"launches", launches()}, {"events", customEvents()}});
}

void DesktopRatingPrompt::answered(const std::string& choice) {
  // The headless timer is not cancelled when the dialog closes, so a call can come after an
  // answer. The cleared dialog_ makes it do nothing, and the first answer stands.
  if (!dialog_) return;
  context_->overlays.close(*dialog_);
  dialog_ = nullptr;
  std::string answer = choice;
  if (choice == "rate") {
    // Rated only once the store page is open; otherwise the player is asked again later.
    const std::string& address = context_->settings().rateAddress;
    if (address.empty()) context_->runtime.log().warn("rating prompt: no store page is configured");
    // Headless, DesktopLinks::open returns true for an accepted address it only records, so that
    // counts as rated too.
    if (address.empty() || !links_.open(address)) answer = "later";
  }
  if (answer == "rate") {
    setValue("answer", static_cast<int64_t>(Answer::Rated));
  } else if (answer == "never") {
    setValue("answer", static_cast<int64_t>(Answer::Never));
  } else {
    // At least one launch is added, so a configured minimum of 0 still puts the question off to a
    // later launch.
    setValue("remind_at_launch", launches() + std::max(1, context_->settings().ratingMinLaunches));
  }
  context_->trace(trace_kinds::RatingAnswer, {{"answer", answer}});
}

}  // namespace platform
