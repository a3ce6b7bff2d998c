/*
 * Plays clips through the audio source on the component's own object and passes configured
 * addresses to the platform's links service, turning an empty address into a logged warning and an
 * early return.
 */
#include "menus/menu_support.hpp"

#include "engine/runtime.hpp"
#include "platform/services.hpp"

namespace game::menus {

void playOnce(const engine::Component& component, const engine::AudioClip& clip) {
  if (auto* source = component.object().get<engine::AudioSource>()) source->playOneShot(clip);
}

void openAddress(engine::Runtime& rt, const std::string& address, std::string_view what) {
  if (address.empty()) {
    rt.log().warn(std::string("content/links.json names no ") + std::string(what) +
                  "; nothing was opened");
    return;
  }
  platform::Platform::of(rt).links->open(address);
}

}  // namespace game::menus
