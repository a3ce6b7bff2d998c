/*
 * Builds the JSON text of one course from small pieces of text. writeLevel hands values already
 * formatted by number, vec, quoted and block to a Document, which gathers the top-level entries
 * and joins them when text() is called. The order of the calls in writeLevel is the order of the
 * entries in the result, so moving a call changes the bytes written. Key names and nesting have to
 * match what the loader reads.
 */
#include "content/course_writer.hpp"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

namespace game::content {

namespace {

// The shortest text that reads back (as the loader reads numbers: a double, then a float) as
// `v`; nine significant digits always do.
std::string number(float v) {
  // "-0" reads back as a whole 0, so a negative zero is written as the zero it is equal to.
  if (v == 0.0f) v = 0.0f;
  char text[40];
  const auto end = std::to_chars(text, text + sizeof text, v).ptr;
  std::string out(text, end);
  // to_chars gives the shortest text for a direct read as a float. The loader rounds twice, to a
  // double and then to a float, which can land on a neighbouring float, so the text is tried that
  // way here and nine digits replace it when it misses.
  if (static_cast<float>(std::strtod(out.c_str(), nullptr)) != v) {
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
    out = text;
  }
  return out;
}

std::string vec(const engine::Vec3& v) {
  return "[" + number(v.x) + ", " + number(v.y) + ", " + number(v.z) + "]";
}

std::string quoted(const std::string& s) {
  // With `replace`, bytes that are not valid UTF-8 become the replacement character; the default
  // handling would throw in the middle of writing.
  return nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string block(const Block& b) {
  return R"({"position": )" + vec(b.position) + R"(, "size": )" + vec(b.size) + R"(, "yaw": )" +
         number(b.yaw) + "}";
}

class Document {
 public:
  // One "key": value line of the top-level object.
  void entry(const char* key, const std::string& value) {
    // `value` must already be JSON text, as it goes in unescaped.
    lines_.push_back("  \"" + std::string(key) + "\": " + value);
  }
  // A list with an item a line; an empty one is left out unless it is `required`.
  template <class T, class F>
  void list(const char* key, const std::vector<T>& items, F write, bool required = false) {
    if (items.empty()) {
      if (required) entry(key, "[]");
      return;
    }
    std::string value = "[\n";
    for (size_t i = 0; i < items.size(); ++i) {
      value += "    " + write(items[i]) + (i + 1 < items.size() ? ",\n" : "\n");
    }
    entry(key, value + "  ]");
  }
  std::string text() const {
    std::string out = "{\n";
    // Commas are added here because only now is it known which entry is last; JSON allows none
    // after it.
    for (size_t i = 0; i < lines_.size(); ++i)
      out += lines_[i] + (i + 1 < lines_.size() ? ",\n" : "\n");
    return out + "}\n";
  }

 private:
  std::vector<std::string> lines_;
};

}  // namespace

std::string writeLevel(const LevelCourse& c) {
  Document d;
  d.entry("name", quoted(c.name));
  d.entry("timeLimit", number(c.timeLimit));
  const MedalTimes& m = c.medals;
  // One time that is not zero is enough to write all three, so 30, 0, 0 is kept as it stands.
  if (m.gold != 0.0f || m.silver != 0.0f || m.bronze != 0.0f) {
    d.entry("medals", R"({"gold": )" + number(m.gold) + R"(, "silver": )" + number(m.silver) +
                          R"(, "bronze": )" + number(m.bronze) + "}");
  }
  const std::string place(kPlaceNames[static_cast<size_t>(c.setting.kind)]);
  d.entry("setting",
          R"({"name": )" + quoted(place) + R"(, "seed": )" + std::to_string(c.setting.seed) + "}");
  d.entry("road", R"({"width": )" + number(c.road.width) + "}");
  d.entry("spawn",
          R"({"position": )" + vec(c.spawn.position) + R"(, "yaw": )" + number(c.spawn.yaw) + "}");
  // Written even when empty, because the loader refuses a level without a gates entry.
  d.list(
      "gates", c.gates,
      [](const Gate& g) {
        return R"({"position": )" + vec(g.position) + R"(, "yaw": )" + number(g.yaw) +
               R"(, "width": )" + number(g.width) + "}";
      },
      true);
  d.entry("endPoint", vec(c.endPoint));
  d.entry("finish", block(c.finish));
  d.list("roads", c.roads, block);
  // A ramp has the same three entries as a block in the file, so it borrows that format.
  d.list("ramps", c.ramps, [](const Ramp& r) { return block({r.position, r.size, r.yaw}); });
  d.list("failZones", c.failZones, block);
  d.list("crashZones", c.crashZones, block);
  d.list("balls", c.balls, vec);
  d.list("coins", c.coins, vec);
  d.list("breakBoxes", c.breakBoxes, vec);
  d.list("props", c.props, [](const Prop& p) {
    return R"({"tag": )" + quoted(propSpec(p.kind).tag) + R"(, "position": )" + vec(p.position) +
           "}";
  });
  d.list("balloonGates", c.balloonGates, [](const BalloonGate& b) {
    return R"({"name": )" + quoted(b.name) + R"(, "position": )" + vec(b.position) +
           R"(, "yaw": )" + number(b.yaw) + R"(, "balloon": )" + vec(b.balloon) + "}";
  });
  d.list("barrels", c.barrels, [](const Barrels& b) {
    std::string barrels;
    for (size_t i = 0; i < b.barrels.size(); ++i) barrels += (i ? ", " : "") + vec(b.barrels[i]);
    return R"({"zone": )" + block(b.zone) + R"(, "barrels": [)" + barrels + "]}";
  });
  d.list("nextTargets", c.nextTargets, vec);
  d.list("freeModeBoxes", c.freeModeBoxes, vec);
  d.list("traffic", c.traffic, [](const Traffic& t) {
    std::string route;
    for (size_t i = 0; i < t.route.size(); ++i) route += (i ? ", " : "") + vec(t.route[i]);
    return R"({"route": [)" + route + R"(], "start": )" + std::to_string(t.start) +
           R"(, "speedLimit": )" + number(t.speedLimit) + "}";
  });
  return d.text();
}

}  // namespace game::content
