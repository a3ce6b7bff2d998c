#pragma once
// The game's window: an SDL2 window with an OpenGL 3.3 core context. Opening it makes the
// systems that read its events and draw into it (the device input, particles, the scene
// renderer and the UI) for the caller to add to the runtime, and puts SDL sound into the
// runtime's audio. Once they are added the window keeps
// runtime.screen() up to date (size in pixels, full screen), turns the screen saver off while
// screen().neverSleep is set, reports close requests, toggles full screen on F11 and can save
// the last frame drawn as a PNG.
//
// A frame in window mode: runtime.frame(dt) (input pumps the window's events, drawing renders
// the scene and then the UI), then optionally readFrame()/savePng(), then present().

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/particles.hpp"
#include "engine/render/scene_renderer.hpp"
#include "engine/runtime.hpp"
#include "engine/texture.hpp"
#include "engine/ui/ui_system.hpp"

namespace engine {

struct Display;

// What a window brings to the runtime, one system for each slot it runs in.
struct WindowSystems {
  std::unique_ptr<System> events;             // SystemSlot::Device
  std::unique_ptr<ParticleSystem> particles;  // SystemSlot::Effects
  std::unique_ptr<SceneRenderer> renderer;    // SystemSlot::Render
  std::unique_ptr<UiSystem> ui;               // SystemSlot::Ui, before any other UI system
};

struct WindowOptions {
  std::string title;
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  // Frames shown as the display refreshes (late ones at once where the driver offers that),
  // so a frame never tears.
  bool vsync = true;
  // Over the quality's own; Auto leaves it to the quality.
  Antialiasing antialiasing = Antialiasing::Auto;
  // The folder of the scene's and the UI's shader files; a file in it that cannot be read,
  // compiled or linked keeps the window from opening, and the error names it.
  std::filesystem::path shaders;
  // The window's icon, its first row at the top; none when empty.
  Bitmap icon{0, 0};
  // Replace the runtime's audio backend with SDL sound (the dummy driver when there is no card),
  // made of the clips registered with the runtime's audio by then and opened while the first
  // frames are drawn.
  bool sound = true;
};

// Pixels of a frame, RGBA, the top row first.
struct FrameImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
  // Red, green and blue of one pixel, (0, 0) the top-left corner.
  Vec3 color(int x, int y) const;
};

class Window {
 public:
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // The player closed the window (or the desktop asked the game to quit).
  bool closeRequested() const;
  // Shows the frame drawn since the last present.
  void present();
  // Waits until the GPU has finished the frame drawn so far (for timing it).
  void finish() const;
  // The frame drawn since the last present, before it is shown.
  FrameImage readFrame() const;
  bool savePng(const std::string& path, std::string& error) const;

  // Turns waiting for the display on or off; false when the driver refuses to wait (then
  // frames are shown at once).
  bool setVsync(bool on);
  bool vsync() const;
  // How often the display refreshes, a second; 0 when it does not say.
  int refreshRate() const;

  void setSize(int width, int height);
  void setFullscreen(bool on);
  bool fullscreen() const;
  // Drawable size in pixels.
  int width() const;
  int height() const;
  // The OpenGL renderer string, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)".
  std::string glRenderer() const;

  // The window's systems, once: the caller adds each to the runtime in its slot. The window
  // draws nothing until they are added.
  WindowSystems takeSystems();
  // The window's systems; valid while the runtime they were added to lives.
  SceneRenderer& renderer() const { return *renderer_; }
  UiSystem& ui() const { return *ui_; }

 private:
  friend std::unique_ptr<Window> openWindow(Runtime&, const WindowOptions&, std::string&);
  Window() = default;

  std::shared_ptr<Display> display_;
  SceneRenderer* renderer_ = nullptr;
  UiSystem* ui_ = nullptr;
  WindowSystems systems_;
};

// Opens the window and makes its systems. Returns null and a one-line reason in `error` when no
// display (or no OpenGL 3.3 context) can be had; the runtime is then untouched.
std::unique_ptr<Window> openWindow(Runtime& runtime, const WindowOptions& options,
                                   std::string& error);

}  // namespace engine
