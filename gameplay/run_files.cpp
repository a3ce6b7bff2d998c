/*
 * Turns ghosts and replays into self-checking byte strings and back, and computes the hashes that
 * can tie a run to its data. Encoding packs the fields through Writer into a payload, which wrap
 * deflates and puts behind a magic, a checksum and the origin. Decoding runs unwrap first and then
 * Reader over the same fields in the same order, so a change to one side needs the matching change
 * on the other. Ghost poses are rounded to integers and stored as differences, while replay inputs
 * keep their exact float bits. A decoder sets its value only after every check has passed;
 * otherwise it gives the problem as text.
 */
#include "gameplay/run_files.hpp"

#include <bit>
#include <cmath>
#include <cstring>

#include "engine/clock.hpp"
#include "engine/compress.hpp"

namespace game {

namespace {

constexpr std::string_view kGhostMagic = "GCGHOST1";
// The first format had no frames; it is still read, and played one step a frame.
constexpr std::string_view kReplayMagicV1 = "GCREPLY1";
constexpr std::string_view kReplayMagic = "GCREPLY2";
// A 120-second run is 7200 steps; anything past an hour of steps is not a run of ours.
constexpr uint32_t kMaxSteps = kMaxReplaySteps;
// Frames come faster than steps on a fast display, a few to a step at most.
constexpr uint32_t kMaxFrames = 8u * kMaxReplaySteps;
// No frame of a run lasts an hour, nothing sits farther than this from a course's origin, and
// the game slows time or stops it, never speeds it up much.
constexpr double kMaxFrameSeconds = 3600.0;
constexpr float kMaxCoordinate = 1.0e5f;
constexpr float kMaxTimeScale = 10.0f;
// Limits the inflated size a header may declare, so a small file cannot ask for an enormous
// buffer. A 7200-step ghost needs only 4 + 7200 * 28 = 201604 bytes.
constexpr size_t kMaxPayload = 64u << 20;
constexpr float kMillimetres = 1000.0f;
constexpr float kQuatScale = 32767.0f;

// Appends numbers low byte first whatever the host's byte order, so 0x01020304 is stored as 04 03
// 02 01. Signed and floating values go through their unsigned bit patterns and lose nothing.
class Writer {
 public:
  void u8(uint8_t v) { bytes.push_back(static_cast<char>(v)); }
  void u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) u8(static_cast<uint8_t>(v >> (8 * i)));
  }
  void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
  void u64(uint64_t v) {
    u32(static_cast<uint32_t>(v));
    u32(static_cast<uint32_t>(v >> 32));
  }
  void f32(float v) { u32(std::bit_cast<uint32_t>(v)); }
  void f64(double v) { u64(std::bit_cast<uint64_t>(v)); }
  void text(std::string_view s) {
    u32(static_cast<uint32_t>(s.size()));
    bytes.append(s);
  }
  std::string bytes;
};

// Reads what Writer wrote without ever running past the end. A failure latches ok_ to false and
// later reads carry on, so a caller may read a whole structure and test ok() once at the end,
// before using any of it.
class Reader {
 public:
  explicit Reader(std::string_view b) : b_(b) {}
  bool ok() const { return ok_; }
  bool atEnd() const { return at_ == b_.size(); }
  uint8_t u8() {
    if (at_ >= b_.size()) {
      ok_ = false;
      return 0;
    }
    return static_cast<uint8_t>(b_[at_++]);
  }
  uint32_t u32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(u8()) << (8 * i);
    return v;
  }
  int32_t i32() { return static_cast<int32_t>(u32()); }
  uint64_t u64() {
    // The low half is read in its own statement because the operands of | have no fixed evaluation
    // order, and the two reads must happen in file order.
    const uint64_t lo = u32();
    return lo | (static_cast<uint64_t>(u32()) << 32);
  }
  float f32() { return std::bit_cast<float>(u32()); }
  double f64() { return std::bit_cast<double>(u64()); }
  std::string text(size_t max) {
    const uint32_t n = u32();
    // at_ never passes the size of the data, so the subtraction cannot wrap below zero.
    if (!ok_ || n > max || n > b_.size() - at_) {
      ok_ = false;
      return {};
    }
    std::string s(b_.substr(at_, n));
    at_ += n;
    return s;
  }
  // A count of at most `max` items of `itemBytes` each that the rest of the data can hold.
  uint32_t count(size_t itemBytes, uint32_t max = kMaxSteps) {
    const uint32_t n = u32();
    // Testing the count against the bytes left keeps a damaged count from driving a huge reserve
    // or resize: with 100 bytes left and 28-byte items, 3 is accepted and 4 is refused. A refused
    // count comes back as 0, so the caller's loop simply does not run.
    if (!ok_ || n > max || static_cast<size_t>(n) * itemBytes > b_.size() - at_) ok_ = false;
    return ok_ ? n : 0;
  }

 private:
  std::string_view b_;
  size_t at_ = 0;
  bool ok_ = true;
};

void writeOrigin(Writer& w, const RunOrigin& o) {
  w.text(o.version);
  w.u64(o.dataHash);
  w.i32(o.level);
  w.i32(o.vehicle);
}

RunOrigin readOrigin(Reader& r) {
  RunOrigin o;
  o.version = r.text(64);
  o.dataHash = r.u64();
  o.level = r.i32();
  o.vehicle = r.i32();
  return o;
}

// magic, CRC-32 of everything after it, the origin in the clear, then the deflated payload.
std::string wrap(std::string_view magic, const RunOrigin& origin, const std::string& payload) {
  Writer body;
  writeOrigin(body, origin);
  body.u32(static_cast<uint32_t>(payload.size()));
  body.bytes += engine::deflateBytes(payload);
  Writer out;
  out.bytes.append(magic);
  out.u32(engine::crc32Of(body.bytes));
  out.bytes += body.bytes;
  return out.bytes;
}

// An empty problem means the payload is complete; with a problem set, the origin may or may not
// have been filled in.
struct Unwrapped {
  RunOrigin origin;
  std::string payload;
  std::string problem;
};

Unwrapped unwrap(std::string_view magic, std::string_view bytes) {
  Unwrapped u;
  if (bytes.size() < magic.size() + 4) {
    u.problem = "truncated";
    return u;
  }
  if (bytes.substr(0, magic.size()) != magic) {
    u.problem = "not a file of this kind";
    return u;
  }
  Reader head(bytes.substr(magic.size(), 4));
  const uint32_t crc = head.u32();
  const std::string_view body = bytes.substr(magic.size() + 4);
  // The checksum is compared before any field is parsed, so ordinary damage is reported as such
  // and not as some odd header value.
  if (engine::crc32Of(body) != crc) {
    u.problem = "damaged or truncated (checksum does not match)";
    return u;
  }
  Reader r(body);
  u.origin = readOrigin(r);
  const uint32_t rawSize = r.u32();
  if (!r.ok() || rawSize > kMaxPayload) {
    u.problem = "damaged (bad header)";
    return u;
  }
  // The bytes the header took up: the version text with its 4-byte length, the 8-byte hash, level,
  // vehicle and raw size. It must follow writeOrigin and wrap; a five-letter version gives 5 + 24
  // = 29.
  const size_t headerSize = u.origin.version.size() + 4 + 8 + 4 + 4 + 4;
  auto raw = engine::inflateBytes(body.substr(headerSize), rawSize);
  // A stream that inflates to fewer bytes than the header declared is refused too.
  if (!raw || raw->size() != rawSize) {
    u.problem = "damaged (payload does not inflate)";
    return u;
  }
  u.payload = std::move(*raw);
  return u;
}

int32_t quantise(float v, float scale) {
  const float q = std::round(v * scale);
  // Written as a negated comparison so that NaN also lands here. Converting NaN or an out-of-range
  // float to int32_t is undefined, so both limits are applied before the cast.
  if (!(q > -2.0e9f)) return -2000000000;
  if (!(q < 2.0e9f)) return 2000000000;
  return static_cast<int32_t>(q);
}

}  // namespace

// Rounds and divides just as encodeGhost and decodeGhost do between them, so a live pose can be
// compared with a stored one. A position of 1.2346 m becomes 1235 and then 1.235.
Pose quantisePose(const Pose& pose) {
  Pose q;
  for (int i = 0; i < 3; ++i)
    q.position[i] = static_cast<float>(quantise(pose.position[i], kMillimetres)) / kMillimetres;
  // Unit length keeps each component within -1 to 1, so the scaled values stay within 32767 either
  // way.
  const engine::Quat n = glm::normalize(pose.rotation);
  q.rotation = engine::Quat(static_cast<float>(quantise(n.w, kQuatScale)) / kQuatScale,
                            static_cast<float>(quantise(n.x, kQuatScale)) / kQuatScale,
                            static_cast<float>(quantise(n.y, kQuatScale)) / kQuatScale,
                            static_cast<float>(quantise(n.z, kQuatScale)) / kQuatScale);
  return q;
}

// Each field is stored as the change from the step before: at 60 steps a second they are
// small numbers, which deflate well.
std::string encodeGhost(const Ghost& ghost) {
  Writer w;
  w.u32(static_cast<uint32_t>(ghost.poses.size()));
  int32_t last[7] = {};
  for (const Pose& p : ghost.poses) {
    const engine::Quat n = glm::normalize(p.rotation);
    const int32_t now[7] = {quantise(p.position.x, kMillimetres),
                            quantise(p.position.y, kMillimetres),
                            quantise(p.position.z, kMillimetres),
                            quantise(n.w, kQuatScale),
                            quantise(n.x, kQuatScale),
                            quantise(n.y, kQuatScale),
                            quantise(n.z, kQuatScale)};
    for (int i = 0; i < 7; ++i) {
      // The subtraction is unsigned so that it wraps instead of overflowing. Going from 1234 to
      // 1250 stores 16; going back to 1234 stores 4294967280, which the decoder's unsigned sum
      // wraps round to 1234 again.
      w.u32(static_cast<uint32_t>(now[i]) - static_cast<uint32_t>(last[i]));
      last[i] = now[i];
    }
  }
  return wrap(kGhostMagic, ghost.origin, w.bytes);
}

Decoded<Ghost> decodeGhost(std::string_view bytes) {
  Decoded<Ghost> d;
  Unwrapped u = unwrap(kGhostMagic, bytes);
  if (!u.problem.empty()) {
    d.problem = u.problem;
    return d;
  }
  Reader r(u.payload);
  Ghost g;
  g.origin = u.origin;
  // Seven 4-byte differences make up one pose.
  const uint32_t n = r.count(28);
  uint32_t acc[7] = {};
  g.poses.reserve(n);
  for (uint32_t k = 0; k < n && r.ok(); ++k) {
    for (auto& a : acc) a += r.u32();
    auto v = [&](int i, float scale) {
      // The running sum is turned back into a signed number before scaling, or negative
      // coordinates would come out as huge positive ones.
      return static_cast<float>(static_cast<int32_t>(acc[i])) / scale;
    };
    Pose p;
    p.position = {v(0, kMillimetres), v(1, kMillimetres), v(2, kMillimetres)};
    p.rotation =
        engine::Quat(v(3, kQuatScale), v(4, kQuatScale), v(5, kQuatScale), v(6, kQuatScale));
    g.poses.push_back(p);
  }
  // Left-over bytes are refused as well as missing ones, since either means the count and the data
  // disagree.
  if (!r.ok() || !r.atEnd()) {
    d.problem = "damaged (pose data)";
    return d;
  }
  d.value = std::move(g);
  return d;
}

// Marks the payload as the second format, so it must include the frame list at its end, even if
// that list is empty.
std::string wrapReplayPayload(const RunOrigin& origin, std::string_view payload) {
  return wrap(kReplayMagic, origin, std::string(payload));
}

std::string encodeReplay(const Replay& replay) {
  Writer w;
  w.f64(replay.fixedStep);
  w.u32(replay.startStep);
  w.u32(replay.steps);
  w.u32(static_cast<uint32_t>(replay.splits.size()));
  for (uint32_t s : replay.splits) w.u32(s);
  w.u32(static_cast<uint32_t>(replay.inputs.size()));
  for (const auto& in : replay.inputs) {
    w.f32(in.steer);
    w.f32(in.throttle);
    w.f32(in.brake);
    w.u8(in.handbrake ? 1 : 0);
  }
  w.u32(static_cast<uint32_t>(replay.resets.size()));
  for (const auto& e : replay.resets) {
    w.u32(e.step);
    for (int i = 0; i < 3; ++i) w.f32(e.position[i]);
  }
  for (int i = 0; i < 3; ++i) w.f32(replay.finalPose.position[i]);
  for (int i = 0; i < 4; ++i) w.f32(replay.finalPose.rotation[i]);
  w.u32(static_cast<uint32_t>(replay.frames.size()));
  for (const auto& f : replay.frames) {
    w.u64(static_cast<uint64_t>(f.realTicks));
    w.f32(f.timeScale);
  }
  return wrapReplayPayload(replay.origin, w.bytes);
}

namespace {

bool within(float v, float lo, float hi) {
  return v >= lo && v <= hi;  // false for NaN
}

bool placeable(const engine::Vec3& p) {
  for (int i = 0; i < 3; ++i)
    if (!within(p[i], -kMaxCoordinate, kMaxCoordinate)) return false;
  return true;
}

// Every number a replay holds, in the range the game could have written it in.
bool saneReplay(const Replay& rp) {
  const auto n = static_cast<uint32_t>(rp.inputs.size());
  if (!(rp.fixedStep >= kMinFixedStep && rp.fixedStep <= kMaxFixedStep)) return false;
  // The first test keeps n - startStep from wrapping. With 100 inputs and a start at step 30, 70
  // steps are accepted and 71 are refused.
  if (rp.startStep > n || rp.steps > n - rp.startStep) return false;
  uint32_t last = 0;
  for (uint32_t s : rp.splits) {
    // Gates are passed in order, so their step counts may repeat but not fall, and none may lie
    // beyond the finish.
    if (s < last || s > rp.steps) return false;
    last = s;
  }
  for (const auto& in : rp.inputs) {
    if (!within(in.steer, -1.0f, 1.0f) || !within(in.throttle, -1.0f, 1.0f) ||
        !within(in.brake, 0.0f, 1.0f))
      return false;
  }
  for (const auto& e : rp.resets) {
    if (e.step > n || !placeable(e.position)) return false;
  }
  if (!placeable(rp.finalPose.position)) return false;
  // The small margin past 1 leaves room for float rounding in a unit quaternion.
  for (int i = 0; i < 4; ++i)
    if (!within(rp.finalPose.rotation[i], -1.01f, 1.01f)) return false;
  const auto maxTicks = static_cast<int64_t>(kMaxFrameSeconds * engine::Clock::kTicksPerSecond);
  for (const auto& f : rp.frames) {
    if (f.realTicks < 0 || f.realTicks > maxTicks || !within(f.timeScale, 0.0f, kMaxTimeScale))
      return false;
  }
  return true;
}

}  // namespace

Decoded<Replay> decodeReplay(std::string_view bytes) {
  Decoded<Replay> d;
  // substr shortens itself to the data there is, so input shorter than the magic just compares
  // unequal and unwrap reports it.
  const bool firstFormat = bytes.substr(0, kReplayMagicV1.size()) == kReplayMagicV1;
  Unwrapped u = unwrap(firstFormat ? kReplayMagicV1 : kReplayMagic, bytes);
  if (!u.problem.empty()) {
    d.problem = u.problem;
    return d;
  }
  Reader r(u.payload);
  Replay rp;
  rp.origin = u.origin;
  rp.fixedStep = r.f64();
  rp.startStep = r.u32();
  rp.steps = r.u32();
  const uint32_t gates = r.count(4);
  for (uint32_t i = 0; i < gates; ++i) rp.splits.push_back(r.u32());
  // Three floats and one handbrake byte make 13 bytes an input.
  const uint32_t n = r.count(13);
  rp.inputs.resize(n);
  for (auto& in : rp.inputs) {
    in.steer = r.f32();
    in.throttle = r.f32();
    in.brake = r.f32();
    in.handbrake = r.u8() != 0;
  }
  const uint32_t resets = r.count(16);
  rp.resets.resize(resets);
  for (auto& e : rp.resets) {
    e.step = r.u32();
    for (int i = 0; i < 3; ++i) e.position[i] = r.f32();
  }
  for (int i = 0; i < 3; ++i) rp.finalPose.position[i] = r.f32();
  for (int i = 0; i < 4; ++i) rp.finalPose.rotation[i] = r.f32();
  // A first-format payload ends after the final pose, so its frames stay empty and the end-of-data
  // check below still holds.
  if (!firstFormat) {
    rp.frames.resize(r.count(12, kMaxFrames));
    for (auto& f : rp.frames) {
      f.realTicks = static_cast<int64_t>(r.u64());
      f.timeScale = r.f32();
    }
  }
  if (!r.ok() || !r.atEnd()) {
    d.problem = "damaged (input data)";
    return d;
  }
  // A matching checksum shows only that the bytes are as they were written, so the values
  // themselves are checked before the replay is handed out.
  if (!saneReplay(rp)) {
    d.problem = "damaged (a number out of range)";
    return d;
  }
  d.value = std::move(rp);
  return d;
}

std::string originProblem(const RunOrigin& origin, uint64_t currentHash) {
  // The version is compared first, so when both differ only the version is named. The level and
  // vehicle are not compared here.
  if (origin.version != kGameVersion) {
    return "recorded by version " + origin.version + ", this is " + std::string(kGameVersion);
  }
  if (origin.dataHash != currentHash) return "recorded on different course or vehicle data";
  return {};
}

namespace {
constexpr uint64_t kFnvOffset = 1469598103934665603ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

uint64_t fnv1a(uint64_t h, std::string_view s) {
  for (char c : s) {
    // The cast makes bytes above 127 hash alike whether char is signed or not.
    h ^= static_cast<uint8_t>(c);
    h *= kFnvPrime;
  }
  return h;
}
}  // namespace

uint64_t dataHash(std::string_view courseText, std::string_view vehicleText) {
  // Each text ends in a byte no text holds, so the split between the two counts too.
  auto mix = [](uint64_t h, std::string_view s) { return (fnv1a(h, s) ^ 0xff) * kFnvPrime; };
  // The course hash seeds the vehicle hash, so swapping the arguments changes the result, and "ab"
  // with "c" hashes differently from "a" with "bc".
  return mix(mix(kFnvOffset, courseText), vehicleText);
}

// Hashes one run of bytes with no end marker, so it does not equal dataHash of the same text with
// an empty second one.
uint64_t contentHash(std::string_view bytes) {
  return fnv1a(kFnvOffset, bytes);
}

}  // namespace game
