/*
 * Keeps waiting steps in one unsorted list; runDue takes out those that are due, sorts them and
 * runs them. A weak token stored with each owned step tells later whether its owner still lives.
 */
#include "engine/timers.hpp"

#include "engine/object.hpp"

#include <algorithm>

namespace engine {

void TimerQueue::add(int64_t due, bool realtime, const Component* owner,
                     std::function<void()> step) {
  Step s{due, realtime, nextSeq_++, owner, {}, std::move(step)};
  if (owner) s.ownerLife = owner->lifeToken();
  steps_.push_back(std::move(s));
}

void TimerQueue::runDue(int64_t scaledNow, int64_t realNow) {
  std::vector<Step> due;
  auto isDue = [&](const Step& s) { return s.due <= (s.realtime ? realNow : scaledNow); };
  for (auto it = steps_.begin(); it != steps_.end();) {
    if (isDue(*it)) {
      due.push_back(std::move(*it));
      it = steps_.erase(it);
    } else {
      ++it;
    }
  }
  std::stable_sort(due.begin(), due.end(), [](const Step& a, const Step& b) {
    return a.due != b.due ? a.due < b.due : a.seq < b.seq;
  });
  for (auto& s : due) {
    // Tested just before each run, since an earlier step of this batch may have destroyed the
    // owner.
    if (s.owner && s.ownerLife.expired()) continue;
    s.run();
  }
}

void TimerQueue::discardUnless(const std::function<bool(const Component*)>& keep) {
  std::erase_if(steps_, [&](const Step& s) {
    // Comes first so that keep never gets a dead owner's pointer; for an ownerless step it gets
    // null.
    if (s.owner && s.ownerLife.expired()) return true;
    return !keep(s.owner);
  });
}

}  // namespace engine
