#pragma once
// The "Records" scene builder: the courses down the left, the chosen course's best run of each
// vehicle on the right, the delete question, the import panel; and the object paths scripts
// and tests press.

#include <string>
#include <vector>

#include "content/course_list.hpp"
#include "engine/physics/vehicle_profile.hpp"
#include "engine/runtime.hpp"

namespace game::scenes {

inline constexpr const char* kRecordsBack = "Canvas/BottomBar/Back";
inline constexpr const char* kRecordsImport = "Canvas/BottomBar/Import";
inline constexpr const char* kRecordsStatus = "Canvas/TopBar/Status";
inline constexpr const char* kRecordsDeleteDialog = "Canvas/DeleteDialog";
inline constexpr const char* kRecordsDeleteYes = "Canvas/DeleteDialog/Yes";
inline constexpr const char* kRecordsDeleteNo = "Canvas/DeleteDialog/No";
inline constexpr const char* kRecordsImportPanel = "Canvas/Import";
inline constexpr const char* kRecordsImportNote = "Canvas/Import/Note";
inline constexpr const char* kRecordsImportClose = "Canvas/Import/Close";
inline constexpr const char* kRecordsLoading = "Canvas/Loading";

// The button of the course at `index` (from 0) in the list.
std::string recordsCoursePath(size_t index);
// A part of the row of vehicle `vehicle` (from 0): "Name", "Time", "Medal", "Splits", "Note",
// "Watch", "Race" or "Delete".
std::string recordsRowPath(size_t vehicle, const std::string& part);
// The text or the Race button of the import panel's row `row` (from 0): "Text" or "Race".
std::string recordsFilePath(size_t row, const std::string& part);

void buildRecords(engine::Runtime& rt, const std::vector<content::Course>& courses,
                  const std::vector<engine::VehicleProfile>& vehicles);

}  // namespace game::scenes
