/*
 * Checks timed steps, scene switches, button presses and scripts on a real Runtime that is
 * advanced by hand. A test registers scenes as functions that build objects, starts one, and moves
 * time on with frame or runFor, so what a check sees depends on how many frames have gone by.
 * Waiter supplies steps that wait on both clocks, and Singleton an object that outlives its scene.
 * Outcomes are read from the components, the runtime's trace or a journal that recorders write to.
 */
#include <gtest/gtest.h>

#include "engine/script.hpp"
#include "engine/widgets.hpp"
#include "test_support.hpp"

using namespace engine;
using enginetest::addRecorder;
using enginetest::Journal;

namespace {

constexpr double kDt = 1.0 / 60.0;

// Leaves two steps waiting once it has started, one on each clock, so the counts of pendingSteps
// below go up in twos.
class Waiter : public Component {
 public:
  int scaledRuns = 0;
  int realRuns = 0;
  void onStart() override {
    // Both steps name this component as their owner. The lambdas hold a bare this, so a step that
    // ran after its owner's destruction would touch freed memory.
    runtime().after(1.0, *this, [this] { ++scaledRuns; });
    runtime().afterRealtime(1.0, *this, [this] { ++realRuns; });
  }
};

// Keeps the first instance; later copies destroy their own object at creation.
class Singleton : public Component {
 public:
  // Static, so it is shared by all runtimes of the process; the test that uses it clears it before
  // and after, to leave nothing behind for another.
  inline static Ref<Singleton> instance;
  void onCreate() override {
    // A Ref turns false once its component is destroyed, so a later instance can take the place of
    // one that is gone.
    if (instance && instance.get() != this) {
      runtime().destroy(object());
      // Leaves before the assignment, so the copy neither replaces the instance nor gets kept
      // across scene loads.
      return;
    }
    instance = this;
    runtime().dontDestroyOnLoad(object());
  }
};

}  // namespace

TEST(TimedSteps, ScaledWaitsStandStillAtTimeScaleZeroWhileRealWaitsRunOn) {
  Runtime rt;
  rt.registerScene("S", [](Runtime& r) { r.createObject("W").add<Waiter>(); });
  rt.startScene("S");
  // A frame at normal speed comes first, so that both steps are already waiting when time is
  // stopped.
  rt.frame(kDt);
  rt.setTimeScale(0.0f);
  rt.runFor(2.0, kDt);
  auto* w = rt.find("W")->get<Waiter>();
  EXPECT_EQ(w->scaledRuns, 0);
  EXPECT_EQ(w->realRuns, 1);
  rt.setTimeScale(1.0f);
  // The 2 s at scale 0 brought the scaled wait no nearer, so it needs a further second at scale 1;
  // 1.1 s goes safely past it.
  rt.runFor(1.1, kDt);
  EXPECT_EQ(w->scaledRuns, 1);
}

TEST(TimedSteps, StepOfADestroyedOwnerDoesNotRun) {
  Runtime rt;
  rt.registerScene("S", [](Runtime& r) { r.createObject("W").add<Waiter>(); });
  rt.startScene("S");
  rt.frame(kDt);
  // A Ref and not a pointer, because it is asked after the destruction whether the component still
  // exists.
  Ref<Waiter> w(rt.find("W")->get<Waiter>());
  rt.destroy(w->object());
  rt.frame(kDt);
  EXPECT_FALSE(w);
  // Destroying the owner does not empty the queue: its two steps stay until they fall due and are
  // then dropped without running.
  EXPECT_EQ(rt.pendingSteps(), 2u);
  rt.runFor(1.5, kDt);  // must not touch the freed component
  EXPECT_EQ(rt.pendingSteps(), 0u);
}

TEST(Scenes, SwitchDiscardsPendingStepsDestroysObjectsAndSurvivorsMoveOn) {
  Journal j;
  Runtime rt;
  rt.registerScene("A", [&](Runtime& r) {
    addRecorder(r.createObject("Local"), j, "local");
    r.createObject("W").add<Waiter>();
    auto& keep = r.createObject("Keeper");
    addRecorder(keep, j, "keep");
    keep.add<Waiter>();
  });
  rt.registerScene("B", [&](Runtime& r) { addRecorder(r.createObject("New"), j, "new"); });
  rt.startScene("A");
  rt.dontDestroyOnLoad(*rt.find("Keeper"));
  rt.frame(kDt);
  Ref<SceneObject> local(rt.find("Local"));
  Ref<Waiter> keeperWaiter(rt.find("Keeper")->get<Waiter>());
  // Two Waiters, on W and on Keeper, with two steps each. A scene switch, unlike the destruction
  // of a single owner, takes the lost steps out of the queue at once.
  EXPECT_EQ(rt.pendingSteps(), 4u);
  // Emptied here so that the searches below see what the switch records and not the entries from
  // building scene A.
  j.clear();

  rt.loadScene("B");
  EXPECT_EQ(rt.sceneName(), "A") << "switches at the end of the frame";
  rt.frame(kDt);
  EXPECT_EQ(rt.sceneName(), "B");
  EXPECT_FALSE(local);
  ASSERT_TRUE(keeperWaiter);
  EXPECT_EQ(rt.pendingSteps(), 2u) << "only the survivor's steps remain";
  EXPECT_NE(std::find(j.begin(), j.end(), "local.destroy"), j.end());
  // The survivor is carried over without being disabled on the way.
  EXPECT_EQ(std::find(j.begin(), j.end(), "keep.disable"), j.end());
  EXPECT_NE(std::find(j.begin(), j.end(), "new.create"), j.end());
  rt.runFor(1.1, kDt);
  EXPECT_EQ(keeperWaiter->scaledRuns, 1);
}

TEST(Scenes, DuplicateSingletonDestroysItselfAtCreation) {
  Singleton::instance = nullptr;
  Runtime rt;
  rt.registerScene("Menu", [](Runtime& r) { r.createObject("Services").add<Singleton>(); });
  rt.startScene("Menu");
  Ref<Singleton> first = Singleton::instance;
  rt.frame(kDt);
  rt.loadScene("Menu");
  rt.frame(kDt);
  EXPECT_EQ(Singleton::instance, first.get());
  int services = 0;
  // Adds 1 for each root of that name. The survivor and the copy are both called Services, so a
  // copy that lived on would make it 2.
  for (const auto& root : rt.roots()) services += root->name() == "Services";
  EXPECT_EQ(services, 1) << "the copy is gone before the new scene's first frame";
  Singleton::instance = nullptr;
}

TEST(Scenes, BackgroundLoadKeepsTheOldSceneRunningForAFrame) {
  Runtime rt;
  rt.registerScene("A", [](Runtime& r) { r.createObject("Old"); });
  rt.registerScene("B", [](Runtime& r) { r.createObject("New"); });
  rt.startScene("A");
  rt.loadSceneAsync("B");
  rt.frame(kDt);
  EXPECT_EQ(rt.sceneName(), "A");
  // After one frame B is already built while A is still the current scene; the change shows a
  // frame later, where loadScene would have switched at the end of the first.
  EXPECT_TRUE(rt.trace().find("scene.built", {{"scene", "B"}}));
  rt.frame(kDt);
  EXPECT_EQ(rt.sceneName(), "B");
  EXPECT_NE(rt.find("New"), nullptr);
  EXPECT_EQ(rt.find("Old"), nullptr);
}

TEST(Scenes, UnknownSceneIsLoggedAndTheCurrentSceneStays) {
  Runtime rt;
  rt.registerScene("A", [](Runtime& r) { r.createObject("Here"); });
  rt.startScene("A");
  rt.loadScene("Main Menu");
  rt.frame(kDt);
  EXPECT_EQ(rt.sceneName(), "A");
  EXPECT_NE(rt.find("Here"), nullptr);
  EXPECT_TRUE(rt.trace().find("warning"));
}

TEST(Ui, PressReachesOnlyLiveInteractableButtons) {
  Runtime rt;
  int clicks = 0;
  rt.registerScene("A", [&](Runtime& r) {
    auto& panel = r.createObject("Panel");
    auto& b = r.createObject("Go", &panel).add<Button>();
    b.onClick = [&] { ++clicks; };
  });
  rt.startScene("A");
  EXPECT_TRUE(rt.press("Panel/Go"));
  // Only the parent is switched off; a button under an inactive panel refuses presses although it
  // was not touched itself.
  rt.find("Panel")->setActive(false);
  EXPECT_FALSE(rt.press("Panel/Go"));
  EXPECT_FALSE(rt.press("Panel/Nothing"));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(rt.trace().count("ui.press"), 1u);
  EXPECT_EQ(rt.trace().count("ui.refused"), 2u);
}

TEST(Script, MalformedLinesNameTheFileLineAndWhatWasExpected) {
  struct Case {
    const char* text;
    const char* message;
  };
  // 1e39 is finite as a double but beyond the largest float, about 3.4e38. A nan compares false
  // with everything, so a test for "below 0" alone would let it through.
  const Case cases[] = {
      {"wait\n", "run.txt:1: expected \"wait SECONDS\""},
      {"# ok\nwait -1\n", "run.txt:2: expected a number of seconds of at least 0 after \"wait\""},
      {"hold sideways\n", "run.txt:1: expected a key"},
      {"axis steer 2\n", "run.txt:1: expected an axis value from -1 to 1"},
      {"jump\n", "run.txt:1: expected a command"},
      {"type\n", "run.txt:1: expected \"type TEXT\""},
      {"wait nan\n", "run.txt:1: expected a number of seconds of at least 0"},
      {"wait inf\n", "run.txt:1: expected a number of seconds of at least 0"},
      {"wait 1e39\n", "run.txt:1: expected a number of seconds of at least 0"},
      {"axis steer nan\n", "run.txt:1: expected an axis value from -1 to 1"},
      {"axis throttle -inf\n", "run.txt:1: expected an axis value from -1 to 1"},
      {"drag Orbit nan 0\n", "run.txt:1: expected two numbers from -10000 to 10000"},
      {"drag Orbit 0 1e30\n", "run.txt:1: expected two numbers from -10000 to 10000"},
  };
  for (const Case& c : cases) {
    try {
      parseScript(c.text, "run.txt");
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const std::runtime_error& e) {
      // Searching backwards from position 0 can match only at the very start, so the message must
      // begin with the expected text and may go on after it.
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
  }
  try {
    // The literal is split after \x7f because E is a hex digit and would otherwise be read as part
    // of the escape.
    parseScript(
        "\x7f"
        "ELF\x02\x01\x1b[2J\n",
        "run.txt");
    ADD_FAILURE() << "a binary script was accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(R"((found "\x7fELF\x02\x01\x1b[2J"))"), std::string::npos)
        << "what it echoes is escaped: " << e.what();
  }
}

TEST(Script, CommandsRunAtTheirTimes) {
  Runtime rt;
  int clicks = 0;
  rt.registerScene(
      "A", [&](Runtime& r) { r.createObject("Go").add<Button>().onClick = [&] { ++clicks; }; });
  rt.startScene("A");
  rt.addSystem(SystemSlot::Script, std::make_unique<ScriptRunner>(parseScript(
                                       "hold up\nwait 1\npress Go\naxis steer -0.5\n", "s")));
  rt.frame(kDt);
  EXPECT_TRUE(rt.input().key(Key::Up));
  EXPECT_EQ(clicks, 0);
  rt.runFor(1.0, kDt);
  EXPECT_EQ(clicks, 1);
  EXPECT_FLOAT_EQ(rt.input().driving().steer, -0.5f);
}

TEST(Ui, PlatformOverlayOutranksAGamePanelShownAfterIt) {
  Runtime rt;
  int closes = 0, resumes = 0;
  rt.registerScene("A", [&](Runtime& r) {
    auto& overlays = r.createObject("Overlays");
    auto& ad = r.createObject("Ad", &overlays);
    r.createObject("Close", &ad).add<Button>().onClick = [&] { ++closes; };
    auto& loading = r.createObject("Loading");
    r.createObject("Resume", &loading).add<Button>().onClick = [&] { ++resumes; };
  });
  rt.startScene("A");
  // Modals under this root outrank the others whatever the order of pushing. The ad is pushed
  // first, so a rule of "newest on top" would wrongly hand the presses to Loading.
  rt.setOverlayRoot(rt.find("Overlays"));
  rt.pushModal(*rt.find("Overlays/Ad"));
  rt.pushModal(*rt.find("Loading"));  // the game covers its screen while the ad is up
  EXPECT_EQ(rt.modal(), rt.find("Overlays/Ad"));
  EXPECT_TRUE(rt.press("Overlays/Ad/Close"));
  EXPECT_FALSE(rt.press("Loading/Resume"));

  rt.removeModal(*rt.find("Overlays/Ad"));
  EXPECT_EQ(rt.modal(), rt.find("Loading")) << "the game's panel holds the presses again";
  EXPECT_TRUE(rt.press("Loading/Resume"));
  rt.removeModal(*rt.find("Loading"));
  EXPECT_EQ(rt.modal(), nullptr);
  EXPECT_EQ(closes + resumes, 2);
}
