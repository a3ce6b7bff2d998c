/*
 * Each hook of a Recorder adds its name and the hook's, such as "a.start", to a journal that
 * several recorders may share, so one vector shows the order of calls across objects.
 */
#pragma once
// Small helpers for engine tests: a behaviour that records its hooks into a shared journal.

#include "engine/runtime.hpp"

#include <string>
#include <vector>

namespace enginetest {

using Journal = std::vector<std::string>;

class Recorder : public engine::Component {
 public:
  Journal* journal = nullptr;
  std::string name;
  void note(const std::string& what) {
    if (journal) journal->push_back(name + "." + what);
  }
  void onCreate() override { note("create"); }
  void onEnable() override { note("enable"); }
  void onDisable() override { note("disable"); }
  void onStart() override { note("start"); }
  void onUpdate() override { note("update"); }
  void onLateUpdate() override { note("late"); }
  void onFixedUpdate() override { note("fixed"); }
  void onDestroy() override { note("destroy"); }
};

// The journal is held by pointer, so it must outlive the component's last hook.
inline Recorder& addRecorder(engine::SceneObject& o, Journal& j, std::string name) {
  auto& r = o.add<Recorder>();
  r.journal = &j;
  r.name = std::move(name);
  return r;
}

}  // namespace enginetest
