/*
 * Pins down the order of work within a frame by letting systems and components write their names
 * into a shared journal, which is then compared with an expected list. A scene must be started
 * before its frames are run, and the journal is cleared between stages so that each comparison
 * sees only the latest calls. The tests also cover how many fixed steps a frame takes and how
 * system slots decide order.
 */
#include <gtest/gtest.h>

#include "test_support.hpp"

using namespace engine;
using enginetest::Journal;

namespace {

class JournalSystem : public System {
 public:
  explicit JournalSystem(Journal& j) : journal(j) {}
  void onInput(Runtime&) override { journal.push_back("input"); }
  void onFixedStep(Runtime&, double) override { journal.push_back("physics"); }
  void onDraw(Runtime&) override { journal.push_back("draw"); }
  // Held by reference, so the journal must outlive the runtime that owns this system; the tests
  // declare it first.
  Journal& journal;
};

// Notes its name in every system hook.
class NamedSystem : public System {
 public:
  NamedSystem(Journal& j, std::string n) : journal(j), name(std::move(n)) {}
  void onInput(Runtime&) override { journal.push_back("input " + name); }
  void onFixedStep(Runtime&, double) override { journal.push_back("step " + name); }
  void onDraw(Runtime&) override { journal.push_back("draw " + name); }
  void onSceneLoaded(Runtime&) override { journal.push_back("loaded " + name); }
  Journal& journal;
  std::string name;
};

// Asks for a callback with no delay from its start hook. The callback still runs in that same
// frame, after the updates and before the late updates.
class Timed : public Component {
 public:
  Journal* journal = nullptr;
  void onStart() override {
    runtime().after(0.0, *this, [this] { journal->push_back("timed"); });
  }
};

}  // namespace

TEST(FrameOrder, OneFrameRunsThePhasesInTheDocumentedOrder) {
  Journal j;
  Runtime rt;
  rt.addSystem(SystemSlot::Gameplay, std::make_unique<JournalSystem>(j));
  rt.registerScene("S", [&](Runtime& r) {
    auto& o = r.createObject("A");
    enginetest::addRecorder(o, j, "a");
    o.add<Timed>().journal = &j;
  });
  // Starting a scene runs create and enable at once; start waits for the first frame.
  rt.startScene("S");
  EXPECT_EQ(j, (Journal{"a.create", "a.enable"}));
  j.clear();

  rt.frame(1.0 / 60.0);  // exactly one fixed step is due
  // The first frame: fixed hooks are not yet registered (start comes after physics).
  EXPECT_EQ(j, (Journal{"input", "physics", "a.start", "a.update", "timed", "a.late", "draw"}));
  j.clear();
  rt.frame(1.0 / 60.0);
  EXPECT_EQ(j, (Journal{"input", "a.fixed", "physics", "a.update", "a.late", "draw"}));
}

TEST(FrameOrder, FixedStepsFollowScaledTimeAndALongFrameIsCapped) {
  Journal j;
  Runtime rt;
  rt.addSystem(SystemSlot::Gameplay, std::make_unique<JournalSystem>(j));
  // The comma expression registers the scene first and then yields its name.
  rt.startScene((rt.registerScene("S", [](Runtime&) {}), "S"));
  auto steps = [&] { return std::count(j.begin(), j.end(), "physics"); };

  rt.frame(0.5);  // capped at a third of a second: 20 steps of 1/60
  EXPECT_EQ(steps(), 20);
  j.clear();
  rt.setTimeScale(0.0f);
  rt.frame(0.1);
  EXPECT_EQ(steps(), 0);
  EXPECT_EQ(rt.clock().deltaTime(), 0.0f);
  j.clear();
  rt.setTimeScale(0.5f);
  // Half of 4/60 s is 2/60 s of scaled time, which is two fixed steps.
  rt.frame(4.0 / 60.0);
  EXPECT_EQ(steps(), 2);
}

TEST(FrameOrder, SystemsRunByTheirSlotsThenInTheOrderTheyWereAdded) {
  Journal j;
  Runtime rt;
  auto add = [&](SystemSlot slot, const char* name) {
    rt.addSystem(slot, std::make_unique<NamedSystem>(j, name));
  };
  // Added out of slot order on purpose, with the two gameplay systems apart, to show that the slot
  // decides first and the order of adding only breaks ties.
  add(SystemSlot::Ui, "ui");
  add(SystemSlot::Platform, "platform");
  add(SystemSlot::Device, "device");
  add(SystemSlot::Gameplay, "gameplay 1");
  add(SystemSlot::Physics, "physics");
  add(SystemSlot::Render, "render");
  add(SystemSlot::Gameplay, "gameplay 2");
  add(SystemSlot::Script, "script");
  const std::vector<std::string> order{"physics", "script", "gameplay 1", "gameplay 2",
                                       "device",  "render", "ui",         "platform"};
  auto each = [&](const std::string& hook) {
    Journal out;
    for (const auto& name : order) out.push_back(hook + " " + name);
    return out;
  };

  rt.startScene((rt.registerScene("S", [](Runtime&) {}), "S"));
  EXPECT_EQ(j, each("loaded"));
  j.clear();
  rt.frame(1.0 / 60.0);
  Journal frame = each("input");
  // One hook runs through the whole list of systems before the next hook begins; a frame of 1/60 s
  // holds a single step.
  for (const auto& hook : {"step", "draw"}) {
    const Journal more = each(hook);
    frame.insert(frame.end(), more.begin(), more.end());
  }
  EXPECT_EQ(j, frame);
}
