/*
 * Builds the "My courses" page with its delete dialog under the main menu's canvas, and adds one
 * button to the main menu and one to the level selection. All these buttons call a single
 * MyCourses component on the page's own object, which is created first so that they can be bound
 * to it as they are made. The component is also given the rows, labels and dialog. The rows are
 * places on the screen and not courses, so their texts start empty. The page is left hidden.
 */
#include "scenes/my_courses_page.hpp"

#include <string>

#include "content/player_courses.hpp"
#include "editor/my_courses.hpp"
#include "engine/widgets.hpp"
#include "scenes/kit/dialog.hpp"
#include "scenes/kit/ui.hpp"

namespace game::scenes {

namespace {

using editor::MyCourses;
using engine::SceneObject;
using ui::button;
using ui::widget;

// Rows are 74 apart from y 104, so the fourth starts at 326 and its state line ends at 382, above
// the foot buttons at 412. A fifth would start at 400 and run into them.
constexpr size_t kRows = 4;
const engine::Color kQuiet{0.25f, 0.55f, 0.95f, 0.95f};
const engine::Color kDanger{0.75f, 0.2f, 0.15f, 0.95f};

engine::Label& label(engine::Runtime& rt, const std::string& name, SceneObject& parent,
                     engine::Rect at, const std::string& text, float size,
                     engine::Align align = engine::Align::Left) {
  auto& l = widget<engine::Label>(rt, name, &parent, at);
  l.text = text;
  l.fontSize = size;
  l.align = align;
  return l;
}

// The part of `path` below "Canvas/", found from the canvas while the scene is being built.
SceneObject* below(SceneObject& canvas, std::string_view path) {
  // Drops the first seven characters without comparing them, so `path` has to begin with
  // "Canvas/": "Canvas/MainMenu" is looked up as "MainMenu".
  return canvas.find(path.substr(std::string_view("Canvas/").size()));
}

}  // namespace

void addCourseEditing(engine::Runtime& rt, engine::SceneObject& canvas) {
  // A course of the player's own chosen to play ends at the menus: the levels are the levels.
  if (auto* own = rt.system<content::PlayerCourses>()) own->clearChoice();
  SceneObject* mainMenu = below(canvas, "Canvas/MainMenu");
  SceneObject* levels = below(canvas, "Canvas/LevelSelection");
  // Checked before anything is created, so a canvas without both screens gets no page and no
  // buttons; the choice of a course is cleared all the same.
  if (!mainMenu || !levels) return;

  auto& page = widget<engine::Panel>(rt, "MyCourses", &canvas, {0, 0, 800, 480});
  page.color = {0.05f, 0.07f, 0.14f, 0.97f};
  page.rounding = 0.0f;
  auto& courses = page.object().add<MyCourses>();
  courses.levelSelection = *levels;

  auto& create = button(rt, "Create", *mainMenu, {315, 352, 170, 44}, "Create");
  create.fontSize = 24.0f;
  create.color = kQuiet;
  ui::onPress(create, courses, GATECRASH_HANDLER(MyCourses, Create));
  auto& open = button(rt, "MyCourses", *levels, {620, 60, 170, 44}, "My courses");
  open.fontSize = 22.0f;
  open.color = kQuiet;
  ui::onPress(open, courses, GATECRASH_HANDLER(MyCourses, Open));

  SceneObject& p = page.object();
  label(rt, "Title", p, {0, 52, 800, 44}, "My courses", 36.0f, engine::Align::Center);
  courses.empty = label(rt, "None", p, {0, 200, 800, 40},
                        "No courses yet: make one with \"New course\"", 24.0f,
                        engine::Align::Center);
  // The row handlers outlive this function, so they hold this Ref and test it at each press: once
  // the component is gone, a press does nothing.
  engine::Ref<MyCourses> to(courses);
  for (size_t r = 0; r < kRows; ++r) {
    const float y = 104.0f + 74.0f * float(r);
    SceneObject& row = rt.createObject("Row" + std::to_string(r + 1), &p);
    MyCourses::Row out;
    out.object = row;
    out.name = label(rt, "Name", row, {30, y, 340, 30}, "", 24.0f);
    out.state = label(rt, "State", row, {30, y + 32, 340, 24}, "", 15.0f);
    const auto rowButton = [&](const char* name, float x, const char* text,
                               void (MyCourses::*method)(size_t)) -> engine::Button& {
      auto& b = button(rt, name, row, {x, y + 4, 122, 50}, text);
      // `r` is copied. It is the row's place on the page, 0 to 3, and its index in `courses.rows`,
      // because the rows are pushed in loop order.
      b.onClick = [to, r, method] {
        if (MyCourses* c = to.get()) (c->*method)(r);
      };
      // The same text for all four rows, and taken from the button's name, not the method: Delete
      // is listed as "MyCourses.Delete" though it calls askDelete.
      b.handler = std::string("MyCourses.") + name;
      return b;
    };
    out.play = rowButton("Play", 384, "Play", &MyCourses::play);
    out.edit = rowButton("Edit", 516, "Edit", &MyCourses::edit);
    out.edit->color = kQuiet;
    out.remove = rowButton("Delete", 648, "Delete", &MyCourses::askDelete);
    out.remove->color = kDanger;
    courses.rows.push_back(out);
  }

  auto& back = button(rt, "Back", p, {10, 412, 140, 54}, "Back");
  back.shortcuts = {engine::Key::Back};
  ui::onPress(back, courses, GATECRASH_HANDLER(MyCourses, Close));
  ui::onPress(button(rt, "NewCourse", p, {170, 412, 200, 54}, "New course"), courses,
              GATECRASH_HANDLER(MyCourses, NewCourse));
  ui::onPress(button(rt, "PreviousPage", p, {420, 412, 60, 54}, "<"), courses,
              GATECRASH_HANDLER(MyCourses, PreviousPage));
  courses.pageText = label(rt, "Page", p, {484, 424, 150, 30}, "", 18.0f, engine::Align::Center);
  ui::onPress(button(rt, "NextPage", p, {638, 412, 60, 54}, ">"), courses,
              GATECRASH_HANDLER(MyCourses, NextPage));

  // Nothing behind it is pressed while it asks.
  const ui::Dialog dialog = ui::dialog(
      rt, "DeleteDialog", p,
      {{170, 150, 460, 180}, {0.1f, 0.12f, 0.22f, 1.0f}, "", {20, 16, 420, 80}, "Text"});
  courses.dialog = dialog.object();
  // Found by the name given to ui::dialog above, so the two have to change together.
  auto* text = dialog.object().find("Text")->get<engine::Label>();
  text->fontSize = 22.0f;
  text->align = engine::Align::Center;
  courses.dialogText = *text;
  auto& yes = dialog.button(rt, "Yes", {40, 110, 170, 52}, "Delete");
  yes.color = kDanger;
  ui::onPress(yes, courses, GATECRASH_HANDLER(MyCourses, ConfirmDelete));
  auto& no = dialog.button(rt, "No", {250, 110, 170, 52}, "Keep it");
  no.shortcuts = {engine::Key::Back};
  ui::onPress(no, courses, GATECRASH_HANDLER(MyCourses, CancelDelete));
  p.setActive(false);
}

}  // namespace game::scenes
