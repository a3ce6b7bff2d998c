#include "engine/render/window.hpp"

#include <SDL.h>
#include <epoxy/gl.h>
#include <sched.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdlib>
#include <exception>

#include "engine/audio/sdl_audio.hpp"
#include "engine/input/device_input.hpp"
#include "engine/particles.hpp"
#include "engine/render/leak_check.hpp"
#include "engine/render/scene_renderer.hpp"
#include "engine/ui/ui_system.hpp"

namespace engine {

// What the window and its systems share; the last of them to go closes the window.
struct Display {
  SDL_Window* window = nullptr;
  SDL_GLContext gl = nullptr;
  bool closeRequested = false;
  bool fullscreen = false;
  bool vsyncAsked = false;
  bool vsync = false;  // in effect
  int refreshRate = 0;

  ~Display() {
    if (gl) SDL_GL_DeleteContext(gl);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  void drawableSize(int& w, int& h) const {
    SDL_GL_GetDrawableSize(window, &w, &h);
    w = std::max(1, w);
    h = std::max(1, h);
  }

  void setFullscreen(bool on) {
    if (on == fullscreen) return;
    if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
      fullscreen = on;
  }

  // Late frames shown at once (-1) where the driver offers it, so a slow frame does not wait
  // a whole refresh more; else every frame waits for the refresh.
  bool setVsync(bool on) {
    vsyncAsked = on;
    vsync = on && (SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0);
    if (!vsync) SDL_GL_SetSwapInterval(0);  // refused by some servers; frames then go at once
    return vsync;
  }

  void readRefreshRate() {
    SDL_DisplayMode mode{};
    refreshRate = SDL_GetWindowDisplayMode(window, &mode) == 0 ? std::max(0, mode.refresh_rate) : 0;
  }
};

namespace {

// Pumps the window's events at the start of every frame: window state, keyboard and
// controllers into Input, pointer events to the UI; and keeps the screen description current.
class WindowEvents : public System {
 public:
  WindowEvents(std::shared_ptr<Display> display, UiSystem& ui, std::shared_ptr<KeySources> keys)
      : display_(std::move(display)), ui_(ui), keys_(std::move(keys)) {}

  // The sound device being opened for the runtime; its outcome is logged once it is known.
  void watchSound(const SdlAudioBackend* sound) { sound_ = sound; }

  void onInput(Runtime& rt) override {
    reportSound(rt);
    Screen& screen = rt.screen();
    // A behaviour may have asked for full screen (or out of it) since the last frame.
    if (screen.fullscreen != display_->fullscreen) display_->setFullscreen(screen.fullscreen);
    if (screen.vsync != display_->vsyncAsked) display_->setVsync(screen.vsync);
    screen.vsyncOn = display_->vsync;

    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(rt, e);
    devices_.update(rt.input());
    if (rt.input().keyDown(Key::Fullscreen)) display_->setFullscreen(!display_->fullscreen);
    if (screen.requestedWidth > 0 && screen.requestedHeight > 0) {
      if (!display_->fullscreen) {
        SDL_SetWindowSize(display_->window, screen.requestedWidth, screen.requestedHeight);
      }
      screen.requestedWidth = screen.requestedHeight = 0;
    }

    display_->drawableSize(screen.width, screen.height);
    screen.fullscreen = display_->fullscreen;
    screen.refreshRate = display_->refreshRate;
    if (screen.neverSleep != screensaverOff_) {
      screensaverOff_ = screen.neverSleep;
      if (screensaverOff_) {
        SDL_DisableScreenSaver();
      } else {
        SDL_EnableScreenSaver();
      }
    }
  }

 private:
  // Mouse coordinates are in window units; the UI works in drawable pixels.
  Vec2 toPixels(int x, int y) const {
    int ww = 1, wh = 1, dw = 1, dh = 1;
    SDL_GetWindowSize(display_->window, &ww, &wh);
    display_->drawableSize(dw, dh);
    return {float(x) * float(dw) / float(std::max(1, ww)),
            float(y) * float(dh) / float(std::max(1, wh))};
  }

  // Finger positions are fractions of the window.
  Vec2 fingerPixels(const SDL_TouchFingerEvent& f) const {
    int dw = 1, dh = 1;
    display_->drawableSize(dw, dh);
    return {f.x * float(dw), f.y * float(dh)};
  }
  static int64_t finger(const SDL_TouchFingerEvent& f) {
    return int64_t(f.fingerId & 0x7fffffffffffffffLL);
  }

  void handle(Runtime& rt, const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT:
        display_->closeRequested = true;
        return;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) display_->closeRequested = true;
        // Moved onto another display, the window may refresh at another rate.
        if (e.window.event == SDL_WINDOWEVENT_MOVED ||
            e.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) {
          display_->readRefreshRate();
        }
        return;
      // Touches arrive as fingers, each its own pointer; SDL's mouse copies of them are dropped.
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID) ui_.pointerMoved(toPixels(e.motion.x, e.motion.y));
        return;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
          ui_.pointerPressed(toPixels(e.button.x, e.button.y));
        }
        return;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
          ui_.pointerReleased(toPixels(e.button.x, e.button.y));
        }
        return;
      case SDL_FINGERMOTION:
        ui_.pointerMoved(fingerPixels(e.tfinger), finger(e.tfinger));
        return;
      case SDL_FINGERDOWN:
        ui_.pointerPressed(fingerPixels(e.tfinger), finger(e.tfinger));
        return;
      case SDL_FINGERUP:
        ui_.pointerReleased(fingerPixels(e.tfinger), finger(e.tfinger));
        return;
      // Desktop SDL has text input on from the start: what the keys type, in the layout's letters.
      case SDL_TEXTINPUT:
        rt.input().addTyped(e.text.text);
        return;
      case SDL_MOUSEWHEEL: {
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        ui_.wheel(toPixels(x, y), e.wheel.preciseY != 0.0f ? e.wheel.preciseY : float(e.wheel.y));
        return;
      }
      default:
        break;
    }
    devices_.handle(e, *keys_, rt.input());
  }

  void reportSound(Runtime& rt) {
    if (!sound_) return;
    // Another backend may have been put in since; then this one is gone.
    if (&rt.audio().backend() != sound_) {
      sound_ = nullptr;
      return;
    }
    std::string error;
    if (!sound_->opened(error)) return;
    if (!error.empty()) rt.log().info("sound is off: " + error);
    sound_ = nullptr;
  }

  std::shared_ptr<Display> display_;
  UiSystem& ui_;
  std::shared_ptr<KeySources> keys_;
  DeviceInput devices_;
  const SdlAudioBackend* sound_ = nullptr;
  bool screensaverOff_ = false;
};

// What a drawing system needs kept alive: the GL context and the key merger.
struct DisplayHold {
  std::shared_ptr<Display> display;
  std::shared_ptr<KeySources> keys;
};

// A system that owns a share of the display. The share is a base listed before the system, so
// it goes last: the system frees its GL objects while the context still exists.
template <class T>
class Holding : private DisplayHold, public T {
 public:
  template <class... Args>
  Holding(std::shared_ptr<Display> display, std::shared_ptr<KeySources> keys, Args&&... args)
      : DisplayHold{std::move(display), std::move(keys)}, T(std::forward<Args>(args)...) {}
  ~Holding() override {
    SDL_GL_MakeCurrent(DisplayHold::display->window, DisplayHold::display->gl);
  }
};

// The threads a software renderer shades with: as many as it is told to use, else one for each
// processor this process may run on.
int softwareThreads() {
  if (const char* asked = std::getenv("LP_NUM_THREADS"); asked && *asked) {
    char* end = nullptr;
    const long n = std::strtol(asked, &end, 10);
    if (end && *end == '\0' && n >= 0) return int(std::max(1L, n));
  }
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  if (sched_getaffinity(0, sizeof cpus, &cpus) == 0) return std::max(1, CPU_COUNT(&cpus));
  return std::max(1, SDL_GetCPUCount());
}

// SDL copies the pixels; the surface only lends them for the call.
void setIcon(SDL_Window* window, const Bitmap& icon) {
  if (icon.rgba.empty()) return;
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(icon.rgba.data()), icon.width,
                                         icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return;
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
}

}  // namespace

Vec3 FrameImage::color(int x, int y) const {
  const size_t i =
      (size_t(std::clamp(y, 0, height - 1)) * size_t(width) + size_t(std::clamp(x, 0, width - 1))) *
      4;
  return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f};
}

Window::~Window() = default;

WindowSystems Window::takeSystems() {
  return std::move(systems_);
}

bool Window::closeRequested() const {
  return display_->closeRequested;
}

void Window::present() {
  SDL_GL_SwapWindow(display_->window);
}

void Window::finish() const {
  glFinish();
}

FrameImage Window::readFrame() const {
  FrameImage image;
  display_->drawableSize(image.width, image.height);
  const size_t row = size_t(image.width) * 4;
  std::vector<uint8_t> bottomUp(row * size_t(image.height));
  glFinish();
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  image.rgba.resize(bottomUp.size());
  for (int y = 0; y < image.height; ++y) {
    std::copy_n(&bottomUp[size_t(image.height - 1 - y) * row], row, &image.rgba[size_t(y) * row]);
  }
  // The window's alpha is meaningless; a screenshot is opaque.
  for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
  return image;
}

bool Window::savePng(const std::string& path, std::string& error) const {
  const FrameImage image = readFrame();
  if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(),
                      image.width * 4)) {
    error = "cannot write the screenshot to " + path;
    return false;
  }
  return true;
}

bool Window::setVsync(bool on) {
  return display_->setVsync(on);
}

bool Window::vsync() const {
  return display_->vsync;
}

int Window::refreshRate() const {
  return display_->refreshRate;
}

void Window::setSize(int width, int height) {
  SDL_SetWindowSize(display_->window, std::max(1, width), std::max(1, height));
}

void Window::setFullscreen(bool on) {
  display_->setFullscreen(on);
}

bool Window::fullscreen() const {
  return display_->fullscreen;
}

int Window::width() const {
  int w = 1, h = 1;
  display_->drawableSize(w, h);
  return w;
}

int Window::height() const {
  int w = 1, h = 1;
  display_->drawableSize(w, h);
  return h;
}

std::string Window::glRenderer() const {
  const auto* s = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return s ? s : "";
}

std::unique_ptr<Window> openWindow(Runtime& rt, const WindowOptions& options, std::string& error) {
  // SDL turns the screen saver off for any window; here that is the game's choice
  // (screen().neverSleep).
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // Left to itself SDL falls back to an invisible offscreen window when there is no display;
  // a player would see nothing, so that only happens when it is asked for by name.
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  const bool named = asked && *asked;
  if (!named && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    error =
        "no display could be opened: neither DISPLAY nor WAYLAND_DISPLAY is set "
        "(SDL_VIDEODRIVER=offscreen draws without one)";
    return nullptr;
  }
  // With only an X display there is nothing for the Wayland driver to find but complaints.
  if (!named && !std::getenv("WAYLAND_DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  keepGlDriversLoaded();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("no display could be opened: ") + SDL_GetError();
    return nullptr;
  }
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (!named && (driver == "offscreen" || driver == "dummy")) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    error =
        "no display could be opened: the display in DISPLAY or WAYLAND_DISPLAY cannot be reached";
    return nullptr;
  }
  auto display = std::make_shared<Display>();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  uint32_t flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  display->window =
      SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       std::max(1, options.width), std::max(1, options.height), flags);
  if (!display->window) {
    error = std::string("no window could be opened: ") + SDL_GetError();
    return nullptr;
  }
  // Below this the reference layout's type would be too small to read.
  SDL_SetWindowMinimumSize(display->window, 400, 240);
  setIcon(display->window, options.icon);
  display->fullscreen = options.fullscreen;
  display->gl = SDL_GL_CreateContext(display->window);
  if (!display->gl) {
    error = std::string("no OpenGL 3.3 context could be made: ") + SDL_GetError();
    return nullptr;
  }
  SDL_GL_MakeCurrent(display->window, display->gl);
  display->setVsync(options.vsync);
  display->readRefreshRate();

  auto keys = std::make_shared<KeySources>();
  std::unique_ptr<Holding<SceneRenderer>> renderer;
  std::unique_ptr<Holding<UiSystem>> ui;
  try {
    const gl::ShaderFolder shaders(options.shaders);
    renderer =
        std::make_unique<Holding<SceneRenderer>>(display, keys, shaders);
    ui = std::make_unique<Holding<UiSystem>>(display, keys, shaders, keys.get());
  } catch (const std::exception& e) {
    error = e.what();
    return nullptr;
  }

  std::unique_ptr<Window> window(new Window());
  window->display_ = display;
  window->ui_ = ui.get();
  window->renderer_ = renderer.get();
  auto events = std::make_unique<WindowEvents>(display, *ui, keys);
  if (options.sound) {
    auto audio = SdlAudioBackend::openInBackground(rt.audio().clips());
    audio->setPaused(rt.audio().paused());
    events->watchSound(audio.get());
    rt.audio().setBackend(std::move(audio));
  }
  window->systems_ = {std::move(events), std::make_unique<ParticleSystem>(), std::move(renderer),
                      std::move(ui)};
  display->drawableSize(rt.screen().width, rt.screen().height);
  rt.screen().fullscreen = display->fullscreen;
  rt.screen().vsync = display->vsyncAsked;
  rt.screen().vsyncOn = display->vsync;
  rt.screen().refreshRate = display->refreshRate;
  if (options.antialiasing != Antialiasing::Auto) rt.quality().setAntialiasing(options.antialiasing);
  rt.quality().setRenderer(
      {window->glRenderer(), window->renderer_->software(),
       window->renderer_->software() ? softwareThreads() : 0});
  return window;
}

}  // namespace engine
