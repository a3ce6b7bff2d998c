#pragma once
// RecordsScreen: the "Records" scene. For each course (the levels, and the player's own as they
// join) it lists each vehicle's best time, medal and time at each gate, and offers to watch the
// run, to race its ghost, or to delete it (after a question; the run is moved aside, never
// lost). A row without a time says how to get one. Import races the ghost of a replay file
// anyone recorded, from the ghosts folder of the save directory.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/course_list.hpp"
#include "engine/audio.hpp"
#include "engine/object.hpp"
#include "engine/widgets.hpp"
#include "gameplay/record_book.hpp"
#include "replays/replay_world.hpp"
#include "replays/rival_maker.hpp"

namespace game {

class RecordsScreen : public engine::Behaviour {
 public:
  // The save directory's folder a player puts others' replay files in, to race their ghosts.
  static constexpr const char* kGhostFolder = "ghosts";
  static constexpr double kLaunchWait = 2.0;
  // Each frame a ghost is made for at most this long, so its progress bar moves.
  static constexpr double kMakeBudget = 0.03;

  struct VehicleRow {
    engine::Ref<engine::Label> name;
    engine::Ref<engine::Label> time;
    engine::Ref<engine::Label> medal;
    engine::Ref<engine::Label> splits;
    engine::Ref<engine::Label> note;  // in place of the rest on a row without a time
    engine::Ref<engine::Button> watch;
    engine::Ref<engine::Button> race;
    engine::Ref<engine::Button> remove;
  };
  struct FileRow {
    engine::Ref<engine::SceneObject> row;
    engine::Ref<engine::Label> text;
    engine::Ref<engine::Button> race;
  };

  std::vector<content::Course> courses;
  std::vector<std::string> vehicleNames;
  // How a file's run is played again for its ghost.
  ReplayWorld::SetUp worldSetUp;
  std::vector<engine::Ref<engine::Button>> courseButtons;  // one per course, in its order
  engine::Ref<engine::Label> courseTitle;
  engine::Ref<engine::Label> medalTimes;
  engine::Ref<engine::Label> status;
  std::vector<VehicleRow> rows;  // one per vehicle, in garage order
  engine::Ref<engine::SceneObject> deleteDialog;
  engine::Ref<engine::Label> deleteText;
  engine::Ref<engine::SceneObject> importPanel;
  engine::Ref<engine::Label> importNote;
  std::vector<FileRow> fileRows;
  engine::Ref<engine::SceneObject> making;  // the bar while a file's ghost is made
  engine::Ref<engine::Panel> makingFill;
  engine::Ref<engine::SceneObject> loading;
  engine::AudioClip click{"click"};

  void onStart() override;
  void onUpdate() override;

  void ShowCourse(size_t index);
  void Watch(size_t vehicle);
  void Race(size_t vehicle);
  void Delete(size_t vehicle);
  void DeleteYes();
  void DeleteNo();
  void Import();
  void RaceFile(size_t row);
  void CloseImport();
  void Back();

  size_t shownCourse() const { return course_; }
  // The folder Import lists, or empty without a record book.
  std::filesystem::path ghostFolder() const;

 private:
  struct Kept {
    RecordBook::Listed listed;
    bool kept = false;
  };
  struct File {
    std::filesystem::path path;
    std::shared_ptr<const Replay> replay;  // null when it cannot race
    std::string line;
  };
  const Kept& kept(size_t vehicle) const;
  void readRecords();
  void fillRows();
  std::string emptyRowNote(const content::Course& course, size_t vehicle) const;
  void listFiles();
  void raceRival(Rival rival, int32_t vehicle);
  void playClick();

  RecordBook* book_ = nullptr;
  size_t course_ = 0;
  // The kept run of each course and vehicle: [course][vehicle].
  std::vector<std::vector<Kept>> kept_;
  std::optional<size_t> deleting_;
  std::vector<File> files_;
  std::unique_ptr<RivalMaker> maker_;
};

}  // namespace game
