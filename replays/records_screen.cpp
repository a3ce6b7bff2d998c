/*
 * Runs the screen of best runs: one course at a time, one row per vehicle, plus a panel for racing
 * replay files. readRecords copies the record book into kept_, a table by course and vehicle, and
 * fillRows draws the shown course from it, so the table must be read again after the book changes.
 * Watching or racing puts the data in the ReplayHandOver system and then changes scene; racing
 * also writes the launch choice. A replay file is first turned into a rival by a RivalMaker, which
 * onUpdate drives a slice at a time.
 */
#include "replays/records_screen.hpp"

#include <algorithm>
#include <cstdio>

#include "engine/runtime.hpp"
#include "engine/text_file.hpp"
#include "progress/launch_choice.hpp"
#include "gameplay/replay_hand_over.hpp"
#include "names/game_names.hpp"
#include "progress/progress_keys.hpp"
#include "replays/screen_text.hpp"

namespace game {

namespace fs = std::filesystem;

namespace {

const engine::Color kChosen{0.95f, 0.6f, 0.1f, 0.95f};
const engine::Color kOther{0.25f, 0.55f, 0.95f, 0.95f};
const engine::Color kPlain{1.0f, 1.0f, 1.0f, 1.0f};
const engine::Color kFaded{0.7f, 0.72f, 0.78f, 1.0f};

using replay_screens::fillBar;
using replay_screens::seconds;
using replay_screens::setText;

// %g drops trailing zeros: 45 gives "45 s" and 52.5 gives "52.5 s".
std::string wholeSeconds(float s) {
  char text[32];
  std::snprintf(text, sizeof text, "%g s", static_cast<double>(s));
  return text;
}

// A widget's object shown or hidden; objects themselves go through engine::show.
template <class W>
void show(const engine::Ref<W>& w, bool on) {
  if (w) w->object().setActive(on);
}

bool levelOpen(const engine::PreferenceStore& prefs, int32_t level) {
  // An absent "UnlockedLevel" counts as 1: the first level is open on a new save.
  return level <= std::max(1, progress::get(prefs, progress::UnlockedLevel));
}

// Vehicle 1 counts as open whatever its key holds, as in raceVehicle; a number outside 1 to 6 has
// no key and is closed.
bool vehicleOpen(const engine::PreferenceStore& prefs, int32_t vehicle) {
  const progress::IntKey* key = progress::vehicleUnlockKey(vehicle);
  return vehicle == 1 || (key && progress::get(prefs, *key) == 1);
}

}  // namespace

fs::path RecordsScreen::ghostFolder() const {
  return book_ ? book_->file().parent_path() / kGhostFolder : fs::path();
}

void RecordsScreen::onStart() {
  book_ = runtime().system<RecordBook>();
  if (!book_) setText(status, "The records could not be opened; see the message at start.");
  const auto* handOver = runtime().system<ReplayHandOver>();
  const size_t last = handOver ? handOver->recordsCourse : 0;
  // kept_ must be filled before ShowCourse, whose fillRows indexes it. The remembered course is
  // held to the last one in the list, and with no courses ShowCourse returns at once.
  readRecords();
  ShowCourse(courses.empty() ? 0 : std::min(last, courses.size() - 1));
}

void RecordsScreen::readRecords() {
  kept_.assign(courses.size(), std::vector<Kept>(rows.size()));
  if (!book_) return;
  for (RecordBook::Listed& listed : book_->all(courseDataHash)) {
    const auto course = std::find_if(courses.begin(), courses.end(), [&](const content::Course& c) {
      return c.number == listed.run.level;
    });
    const int32_t v = listed.run.vehicle;
    // Runs on a course or vehicle this screen has no place for are left out. Vehicles count from 1
    // and rows from 0: vehicle 3 on the second course lands in kept_[1][2].
    if (course == courses.end() || v < 1 || static_cast<size_t>(v) > rows.size()) continue;
    kept_[static_cast<size_t>(course - courses.begin())][static_cast<size_t>(v - 1)] = {
        std::move(listed), true};
  }
}

// `vehicle` is a row index and must be below rows.size(); callers check it first.
const RecordsScreen::Kept& RecordsScreen::kept(size_t vehicle) const {
  return kept_[course_][vehicle];
}

void RecordsScreen::ShowCourse(size_t index) {
  if (index >= courses.size()) return;
  // Choosing the course already shown makes no sound but still redraws the rows.
  if (index != course_) playClick();
  course_ = index;
  for (size_t i = 0; i < courseButtons.size(); ++i) {
    if (courseButtons[i]) courseButtons[i]->color = i == course_ ? kChosen : kOther;
  }
  const content::Course& course = courses[course_];
  setText(courseTitle, course.name);
  const content::MedalTimes& m = course.layout->medals;
  // Without a gold time above 0 the text is left blank.
  setText(medalTimes, m.gold > 0.0f
                          ? "Gold " + wholeSeconds(m.gold) + "    Silver " +
                                wholeSeconds(m.silver) + "    Bronze " + wholeSeconds(m.bronze)
                          : std::string());
  fillRows();
}

std::string RecordsScreen::emptyRowNote(const content::Course& course, size_t vehicle) const {
  const auto& prefs = runtime().prefs();
  // The course lock is named before the vehicle lock, since no vehicle can set a time on a closed
  // course.
  if (!levelOpen(prefs, course.number))
    return "Locked: finish the course before it to open this one.";
  if (!vehicleOpen(prefs, static_cast<int32_t>(vehicle + 1)))
    return "No time yet: unlock it in the garage, then finish " + course.name +
           " in Level Mode with it.";
  return "No time yet: finish " + course.name + " in Level Mode with it.";
}

void RecordsScreen::fillRows() {
  const content::Course& course = courses[course_];
  for (size_t v = 0; v < rows.size(); ++v) {
    const VehicleRow& row = rows[v];
    const Kept& k = kept(v);
    // A kept run with a problem still shows its time, faded, and can be deleted, but its medal and
    // its watch and race buttons stay hidden; the splits line gives the reason.
    const bool counted = k.kept && k.listed.problem.empty();
    setText(row.name, v < vehicleNames.size() ? vehicleNames[v] : "");
    show(row.time, k.kept);
    show(row.medal, counted);
    show(row.splits, k.kept);
    show(row.note, !k.kept);
    show(row.watch, counted);
    show(row.race, counted);
    show(row.remove, k.kept);
    if (!k.kept) {
      setText(row.note, emptyRowNote(course, v));
      continue;
    }
    const RunRecord& run = k.listed.run;
    setText(row.time, seconds(run.seconds()));
    if (row.time) row.time->color = counted ? kPlain : kFaded;
    const char* medal = medalName(medalFor(run.seconds(), course.layout->medals));
    setText(row.medal, *medal ? medal : "-");
    if (!counted) {
      setText(row.splits, "Not counted: it is " + k.listed.problem + ".");
      continue;
    }
    std::string splits = "Gates";
    // Splits of 12.3 and 25.04 seconds read "Gates  12.30  25.04".
    for (size_t g = 0; g < run.splits.size(); ++g) {
      char one[32];
      std::snprintf(one, sizeof one, "  %.2f", run.splitSeconds(g));
      splits += one;
    }
    setText(row.splits, run.splits.empty() ? "" : splits);
  }
}

void RecordsScreen::Watch(size_t vehicle) {
  playClick();
  if (vehicle >= rows.size() || !kept(vehicle).kept) return;
  const RecordBook::Listed& listed = kept(vehicle).listed;
  const engine::TextFile file = engine::readTextFile(listed.replay, kMaxReplayFileBytes);
  Decoded<Replay> decoded = file.ok() ? decodeReplay(file.text) : Decoded<Replay>{};
  auto* handOver = runtime().system<ReplayHandOver>();
  if (!decoded.value || !handOver) {
    setText(status, "Its replay cannot be read: " + (file.ok() ? decoded.problem : file.error));
    return;
  }
  handOver->watch = WatchRequest{std::make_shared<const Replay>(std::move(*decoded.value)),
                                 "Your best run, recorded " + listed.run.recordedAt + " UTC",
                                 scene_names::Records};
  // onStart reads this when the screen opens again, to return to the same course.
  handOver->recordsCourse = course_;
  runtime().loadScene(scene_names::Replay);
}

void RecordsScreen::Race(size_t vehicle) {
  playClick();
  if (!book_ || vehicle >= rows.size()) return;
  const int32_t level = courses[course_].number;
  const int32_t number = static_cast<int32_t>(vehicle + 1);
  const uint64_t hash = courseDataHash(level);
  std::optional<RunRecord> best = book_->best(level, number, hash);
  std::optional<Ghost> ghost = book_->ghost(level, number, hash);
  if (!best || !ghost) {
    setText(status, "That run has no ghost to race.");
    return;
  }
  raceRival(Rival{std::move(*ghost), *best, "your best run"}, number);
}

void RecordsScreen::raceRival(Rival rival, int32_t vehicle) {
  auto* handOver = runtime().system<ReplayHandOver>();
  if (!handOver) return;
  // Taken before `rival` is moved from.
  const int32_t level = rival.run.level;
  handOver->rival = std::move(rival);
  handOver->recordsCourse = course_;
  // Mode 1 is level mode. Level and vehicle must be within their ranges, as applyLaunchChoice
  // writes nothing when one is not.
  applyLaunchChoice(runtime().prefs(), level, vehicle, 1);
  show(loading, true);
  // The loading object is put up first and the scene asked for after kLaunchWait, so that it can
  // be seen before loading begins.
  runtime().after(kLaunchWait, *this, [this] { runtime().loadSceneAsync(scene_names::GamePlay); });
}

void RecordsScreen::Delete(size_t vehicle) {
  playClick();
  if (vehicle >= rows.size() || !kept(vehicle).kept) return;
  // Nothing is moved yet: the row is remembered for DeleteYes, and DeleteNo forgets it.
  deleting_ = vehicle;
  const std::string name = vehicle < vehicleNames.size() ? vehicleNames[vehicle] : "this vehicle";
  setText(deleteText, "Delete the best run of " + courses[course_].name + " with the " + name +
                          "? It is moved aside, not lost.");
  show(deleteDialog, true);
}

void RecordsScreen::DeleteYes() {
  playClick();
  show(deleteDialog, false);
  if (!book_ || !deleting_) return;
  const int32_t level = courses[course_].number;
  const std::string problem = book_->moveAside(level, static_cast<int32_t>(*deleting_ + 1));
  deleting_.reset();
  setText(status, problem.empty() ? "Moved aside: its replay is kept in replays/" +
                                        std::string(RecordBook::kSetAsideFolder) + "."
                                  : "It could not be moved aside: " + problem);
  // kept_ is a copy of the book, so without reading it again a run moved aside would stay on its
  // row.
  readRecords();
  fillRows();
}

void RecordsScreen::DeleteNo() {
  playClick();
  deleting_.reset();
  show(deleteDialog, false);
}

void RecordsScreen::Import() {
  playClick();
  if (!book_) return;
  listFiles();
  show(importPanel, true);
}

// The newest files first, as many as there are rows; each says what it is or why it cannot race.
void RecordsScreen::listFiles() {
  files_.clear();
  const fs::path folder = ghostFolder();
  // Errors from creating or opening the folder go into ec instead of being thrown; a folder that
  // cannot be opened gives an empty list and the note about no files.
  std::error_code ec;
  fs::create_directories(folder, ec);
  std::vector<fs::directory_entry> found;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (entry.path().extension() == ".replay" && entry.is_regular_file(ec)) found.push_back(entry);
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    std::error_code e;
    return a.last_write_time(e) > b.last_write_time(e);
  });
  const auto& prefs = runtime().prefs();
  for (const auto& entry : found) {
    // Refused files take up rows as well, and files beyond the last row are not read at all.
    if (files_.size() == fileRows.size()) break;
    File f{entry.path(), nullptr, entry.path().filename().string() + ": "};
    const engine::TextFile text = engine::readTextFile(f.path, kMaxReplayFileBytes);
    Decoded<Replay> decoded = text.ok() ? decodeReplay(text.text) : Decoded<Replay>{};
    const Replay* r = decoded.value ? &*decoded.value : nullptr;
    const content::Course* course = r ? content::findCourse(courses, r->origin.level) : nullptr;
    const int32_t v = r ? r->origin.vehicle : 0;
    std::string refusal;
    // The order matters: later tests use what earlier ones established, such as `r` and `course`
    // not being null.
    if (!text.ok()) {
      refusal = "cannot be read";
    } else if (!r) {
      refusal = "is " + decoded.problem;
    } else if (!course || v < 1 || static_cast<size_t>(v) > vehicleNames.size()) {
      refusal = "names no course or vehicle of this game";
    } else if (std::string why = RivalMaker::refusal(*r, courseDataHash(r->origin.level),
                                                     runtime().clock().fixedStep());
               !why.empty()) {
      refusal = why;
    } else if (!levelOpen(prefs, course->number)) {
      refusal = course->name + " is locked: finish the course before it first";
    }
    if (refusal.empty()) {
      // The length shown is steps times step: 3000 steps of 0.02 s make 60 s.
      f.line += course->name + " - " + vehicleNames[static_cast<size_t>(v - 1)] + " - " +
                seconds(r->steps * r->fixedStep);
      // Set just for a file that may race: a null replay is what hides the race button and makes
      // RaceFile return.
      f.replay = std::make_shared<const Replay>(std::move(*decoded.value));
    } else {
      f.line += refusal;
    }
    files_.push_back(std::move(f));
  }
  for (size_t i = 0; i < fileRows.size(); ++i) {
    show(fileRows[i].row, i < files_.size());
    if (i >= files_.size()) continue;
    setText(fileRows[i].text, files_[i].line);
    show(fileRows[i].race, files_[i].replay != nullptr);
  }
  setText(importNote, files_.empty()
                          ? "No replay files yet. Put the .replay files others send you in " +
                                folder.string() + ", then press Import again."
                          : "Replay files in " + folder.string() + ", the newest first:");
}

void RecordsScreen::RaceFile(size_t row) {
  playClick();
  // maker_ doubles as the busy flag: while one rival is being made, further presses do nothing but
  // click.
  if (maker_ || row >= files_.size() || !files_[row].replay) return;
  maker_ = std::make_unique<RivalMaker>(files_[row].replay, files_[row].path.filename().string(),
                                        worldSetUp);
  show(making, true);
  if (makingFill) makingFill->rect.w = 0.0f;
}

void RecordsScreen::onUpdate() {
  if (!maker_) return;
  // The making is spread over updates, with kMakeBudget handed to each call, so the screen can go
  // on drawing its progress.
  const bool done = maker_->work(kMakeBudget);
  fillBar(makingFill, maker_->progress());
  if (!done) return;
  // Taken out of maker_ first, so the next update does nothing and a new file can be chosen;
  // `made` still holds the rival or the problem for the lines below.
  std::unique_ptr<RivalMaker> made = std::move(maker_);
  show(making, false);
  if (!made->rival) {
    setText(importNote, "That run does not hold here: " + made->problem + ".");
    return;
  }
  // Worked out before the call that moves the rival, as the order in which arguments are evaluated
  // is not fixed. A rival in a locked vehicle 4 is raced in the vehicle chosen last.
  const int32_t vehicle = raceVehicle(runtime().prefs(), made->rival->run.vehicle);
  raceRival(std::move(*made->rival), vehicle);
}

void RecordsScreen::CloseImport() {
  playClick();
  // Closing drops a rival half made; onUpdate then finds no maker_ and no race starts.
  maker_.reset();
  show(making, false);
  show(importPanel, false);
}

void RecordsScreen::Back() {
  playClick();
  runtime().loadScene(scene_names::MainMenu);
}

void RecordsScreen::playClick() {
  if (auto* source = object().get<engine::AudioSource>()) source->playOneShot(click);
}

}  // namespace game
