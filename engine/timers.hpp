#pragma once
// Timed steps: an operation that waits a number of seconds of scaled or real time and then
// runs on the main thread. A step whose owner was destroyed does not run. Due times are in the
// clock's whole ticks, so a step falls due on the same frame whenever it was asked for.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Component;

class TimerQueue {
 public:
  void add(int64_t due, bool realtime, const Component* owner, std::function<void()> step);
  // Runs, in due order, every step that is due at the given times. Steps added while running
  // wait for the next call.
  void runDue(int64_t scaledNow, int64_t realNow);
  // Drops every step whose owner fails `keep` (used when a scene is replaced).
  void discardUnless(const std::function<bool(const Component*)>& keep);
  size_t size() const { return steps_.size(); }

 private:
  struct Step {
    int64_t due;
    bool realtime;
    uint64_t seq;
    const Component* owner;
    std::weak_ptr<const void> ownerLife;
    std::function<void()> run;
  };
  std::vector<Step> steps_;
  uint64_t nextSeq_ = 0;
};

}  // namespace engine
