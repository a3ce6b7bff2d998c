#pragma once
// The game's window: an SDL2 window with an OpenGL 3.3 core context. Opening it plugs the
// scene renderer, the UI, the device input and SDL sound into the runtime. The window keeps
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

#include "engine/render/scene_renderer.hpp"
#include "engine/runtime.hpp"
#include "engine/texture.hpp"

namespace engine {

class UiSystem;
struct Display;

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

  // The systems this window added to the runtime; valid while that runtime lives.
  SceneRenderer& renderer() const { return *renderer_; }
  UiSystem& ui() const { return *ui_; }

 private:
  friend std::unique_ptr<Window> openWindow(Runtime&, const WindowOptions&, std::string&);
  Window() = default;

  std::shared_ptr<Display> display_;
  SceneRenderer* renderer_ = nullptr;
  UiSystem* ui_ = nullptr;
};

// Opens the window and adds its systems to `runtime`. Returns null and a one-line reason in
// `error` when no display (or no OpenGL 3.3 context) can be had; the runtime is then untouched.
std::unique_ptr<Window> openWindow(Runtime& runtime, const WindowOptions& options,
                                   std::string& error);

}  // namespace engine
