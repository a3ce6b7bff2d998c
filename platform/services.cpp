/*
 * Gives game code access to the runtime's platform services and passes scene loads on to the
 * rating prompt, if one is set.
 */
#include "platform/services.hpp"

#include <stdexcept>

#include "platform/trace_kinds.hpp"

namespace platform {

Platform& Platform::of(engine::Runtime& runtime) {
  Platform* p = runtime.system<Platform>();
  // Throws instead of returning null, so callers can use the reference unchecked.
  if (!p) throw std::logic_error("the runtime has no platform services");
  return *p;
}

void Platform::onSceneLoaded(engine::Runtime& runtime) {
  if (rating) rating->sceneLoaded(runtime.sceneName());
}

void Platform::quit(engine::Runtime& runtime) {
  runtime.trace().emit(trace_kinds::Quit);
  runtime.quit();
}

}  // namespace platform
