/*
 * Renders the running scene as text, one line per object, by walking down from each root and
 * appending to a single stream.
 */
#include "app/scene_tree.hpp"

#include <sstream>

#include "engine/script.hpp"
#include "engine/widgets.hpp"

namespace app {

namespace {

void describe(const engine::SceneObject& o, std::ostringstream& out) {
  const std::string path = o.path();
  out << (o.activeSelf() ? "on   " : "off  ") << path;
  if (const auto* b = o.get<engine::Button>()) {
    // Pads the path to 44 columns so the handlers line up: a 30-character path gets 14 spaces, one
    // of 44 or more gets a single space.
    out << std::string(path.size() < 44 ? 44 - path.size() : 1, ' ') << "button -> "
        << (b->handler.empty() ? std::string("(no handler named)") : b->handler);
    std::string keys;
    for (engine::Key k : b->shortcuts) {
      const std::string_view name = engine::scriptKeyName(k);
      // Keys without a script name are left out.
      if (name.empty()) continue;
      keys += keys.empty() ? "" : ", ";
      keys += name;
    }
    if (!keys.empty()) out << "  keys: " << keys;
  }
  out << '\n';
  for (const auto& child : o.children()) describe(*child, out);
}

}  // namespace

std::string describeSceneTree(const engine::Runtime& rt) {
  std::ostringstream out;
  out << "Scene \"" << rt.sceneName() << "\": on/off is each object's own active flag; "
      << "press a button with \"press PATH\" in a --script\n";
  for (const auto& root : rt.roots()) describe(*root, out);
  return out.str();
}

}  // namespace app
