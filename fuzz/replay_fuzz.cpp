// Feeds arbitrary bytes to the replay decoder. The first byte chooses how far in they go: as a
// whole file; as the body of a file, after its magic and a checksum made to match; or as the
// input data inside a whole file whose checksum matches and whose payload inflates. A replay
// that decodes must hold only numbers in range and come back the same from its encoding, and
// one that does not must say why; anything else is a finding.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/compress.hpp"
#include "gameplay/run_files.hpp"

namespace {

std::string withMatchingChecksum(std::string_view body) {
  const std::string magic = game::encodeReplay({}).substr(0, 8);
  const uint32_t crc = engine::crc32Of(body);
  std::string file = magic;
  for (int i = 0; i < 4; ++i) file += static_cast<char>(crc >> (8 * i));
  return file.append(body);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string file;
  switch (data[0] % 3) {
    case 0:
      file = bytes;
      break;
    case 1:
      file = withMatchingChecksum(bytes);
      break;
    default:
      file = game::wrapReplayPayload({std::string(game::kGameVersion), 1, 1, 1}, bytes);
  }
  const auto decoded = game::decodeReplay(file);
  if (!decoded.value) {
    if (decoded.problem.empty()) std::abort();
    return 0;
  }
  const game::Replay& r = *decoded.value;
  if (!(r.fixedStep >= game::kMinFixedStep && r.fixedStep <= game::kMaxFixedStep)) std::abort();
  if (r.startStep + static_cast<uint64_t>(r.steps) > r.inputs.size()) std::abort();
  for (const auto& in : r.inputs) {
    if (!std::isfinite(in.steer) || !std::isfinite(in.throttle) || !std::isfinite(in.brake))
      std::abort();
  }
  const std::string again = game::encodeReplay(r);
  const auto redecoded = game::decodeReplay(again);
  if (!redecoded.value || game::encodeReplay(*redecoded.value) != again) std::abort();
  return 0;
}
