/*
 * Draws a screen's picture into a desktop window through SDL2, loaded at run time, and turns the
 * window's events into terminal key bytes. Available loads the library and starts video once. Show
 * opens or resizes the window to the picture and follows the screen through a PictureCopy. It
 * paints only the changed tiles, merged along each row, then tells the window system which
 * rectangles changed. Take drains SDL's event queue into bytes for the key decoder and repaints
 * the whole window from the copy when its surface may be new. Every SDL call goes through the
 * function pointers that LoadSdl fills.
 */
#include "platform/window_presenter.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/window_keys.h"

namespace plat {

namespace {

// SDL, and the fifty libraries it brings, are loaded when a window is first wanted: a
// program that stays on the terminal starts without them.
struct SdlEntries {
  decltype(&::SDL_SetHint) SetHint = nullptr;
  decltype(&::SDL_Init) Init = nullptr;
  decltype(&::SDL_VideoInit) VideoInit = nullptr;
  decltype(&::SDL_Quit) Quit = nullptr;
  decltype(&::SDL_SetWindowTitle) SetWindowTitle = nullptr;
  decltype(&::SDL_GetDisplayUsableBounds) GetDisplayUsableBounds = nullptr;
  decltype(&::SDL_SetWindowSize) SetWindowSize = nullptr;
  decltype(&::SDL_CreateWindow) CreateWindow = nullptr;
  decltype(&::SDL_StartTextInput) StartTextInput = nullptr;
  decltype(&::SDL_StopTextInput) StopTextInput = nullptr;
  decltype(&::SDL_DestroyWindow) DestroyWindow = nullptr;
  decltype(&::SDL_GetWindowSurface) GetWindowSurface = nullptr;
  decltype(&::SDL_LockSurface) LockSurface = nullptr;
  decltype(&::SDL_UnlockSurface) UnlockSurface = nullptr;
  decltype(&::SDL_MapRGB) MapRGB = nullptr;
  decltype(&::SDL_UpdateWindowSurfaceRects) UpdateWindowSurfaceRects = nullptr;
  decltype(&::SDL_PollEvent) PollEvent = nullptr;
  decltype(&::SDL_UpdateWindowSurface) UpdateWindowSurface = nullptr;
};

// One table for the whole process, filled by LoadSdl.
SdlEntries& Sdl() {
  static SdlEntries sdl;
  return sdl;
}

template <class F>
bool Find(void* lib, const char* name, F& entry) {
  entry = reinterpret_cast<F>(dlsym(lib, name));
  return entry != nullptr;
}

// Whether the library and every entry the window needs are there (loaded once).
bool LoadSdl() {
  // The lambda runs once, so a failed dlopen or any missing entry is kept for every later call;
  // the && chain stops at the first entry not found.
  static const bool loaded = [] {
    void* lib = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    SdlEntries& sdl = Sdl();
    return lib && Find(lib, "SDL_SetHint", sdl.SetHint) && Find(lib, "SDL_Init", sdl.Init) &&
           Find(lib, "SDL_VideoInit", sdl.VideoInit) && Find(lib, "SDL_Quit", sdl.Quit) &&
           Find(lib, "SDL_SetWindowTitle", sdl.SetWindowTitle) &&
           Find(lib, "SDL_GetDisplayUsableBounds", sdl.GetDisplayUsableBounds) &&
           Find(lib, "SDL_SetWindowSize", sdl.SetWindowSize) && Find(lib, "SDL_CreateWindow", sdl.CreateWindow) &&
           Find(lib, "SDL_StartTextInput", sdl.StartTextInput) && Find(lib, "SDL_StopTextInput", sdl.StopTextInput) &&
           Find(lib, "SDL_DestroyWindow", sdl.DestroyWindow) &&
           Find(lib, "SDL_GetWindowSurface", sdl.GetWindowSurface) && Find(lib, "SDL_LockSurface", sdl.LockSurface) &&
           Find(lib, "SDL_UnlockSurface", sdl.UnlockSurface) && Find(lib, "SDL_MapRGB", sdl.MapRGB) &&
           Find(lib, "SDL_UpdateWindowSurfaceRects", sdl.UpdateWindowSurfaceRects) &&
           Find(lib, "SDL_PollEvent", sdl.PollEvent) && Find(lib, "SDL_UpdateWindowSurface", sdl.UpdateWindowSurface);
  }();
  return loaded;
}

}  // namespace

WindowPresenter::~WindowPresenter() {
  Close();
  // SDL_Quit is called only when Available started SDL successfully.
  if (available_) Sdl().Quit();
}

bool WindowPresenter::Available() {
  // The first call's result is kept, so a failed start is never retried.
  if (tried_) return available_;
  tried_ = true;
  const char* driver = nullptr;
  // X11 is chosen when both DISPLAY and WAYLAND_DISPLAY are set.
  if (const char* d = std::getenv("DISPLAY"); d && *d) {
    driver = "x11";
  } else if (const char* w = std::getenv("WAYLAND_DISPLAY"); w && *w) {
    driver = "wayland";
  } else {
    return false;  // no desktop: a console or a remote shell, where SDL must not take the screen
  }
  if (!LoadSdl()) return false;
  // The terminal's own signal handling stays; pixels go to the window as they are.
  Sdl().SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  Sdl().SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (Sdl().Init(0) != 0) return false;
  // SDL was initialised without subsystems, so it is shut down again when the chosen video driver
  // fails to start.
  if (Sdl().VideoInit(driver) != 0) {
    Sdl().Quit();
    return false;
  }
  available_ = true;
  return true;
}

void WindowPresenter::SetTitle(const std::string& title) {
  title_ = title;
  if (window_) Sdl().SetWindowTitle(window_, title_.c_str());
}

void WindowPresenter::Open(int width, int height) {
  SDL_Rect usable{0, 0, width, height};
  if (Sdl().GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, width, height};
  // The largest whole factor that fits the usable desktop, at least 1: a 640 x 400 picture on a
  // usable 1920 x 1040 gives min(3, 2) = 2. When the bounds can't be read, usable equals the
  // picture size, giving 1.
  scale_ = std::max(1, std::min(usable.w / width, usable.h / height));
  width_ = width;
  height_ = height;
  // An open window is resized rather than created again, so text input stays started.
  if (window_) {
    Sdl().SetWindowSize(window_, width * scale_, height * scale_);
  } else {
    window_ = Sdl().CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width * scale_,
                                 height * scale_, SDL_WINDOW_SHOWN);
    // A window that could not be created leaves window_ null, and Show then draws nothing.
    if (!window_) return;
    Sdl().StartTextInput();
  }
  copy_.Forget();
}

void WindowPresenter::Close() {
  if (!window_) return;
  Sdl().StopTextInput();
  Sdl().DestroyWindow(window_);
  window_ = nullptr;
  copy_.Forget();
}

// Draws the picture's pixels of the rectangle, scaled, into the window's surface.
void WindowPresenter::Paint(int x0, int y0, int w, int h) {
  SDL_Surface* surface = Sdl().GetWindowSurface(window_);
  if (!surface) return;
  const Picture& pic = copy_.Pic();
  const int s = scale_;
  // Rectangles outside the surface are skipped and the rest clipped to it, in picture pixels, so a
  // surface smaller than width_ * scale_ takes only what fits.
  if (x0 * s >= surface->w || y0 * s >= surface->h) return;
  w = std::min(w, surface->w / s - x0);
  h = std::min(h, surface->h / s - y0);
  if (SDL_MUSTLOCK(surface)) Sdl().LockSurface(surface);
  const SDL_PixelFormat* f = surface->format;
  // Four-byte pixels are built from the format's shifts; other sizes go through MapRGB and are
  // copied BytesPerPixel bytes at a time.
  const bool direct = f->BytesPerPixel == 4;
  for (int y = y0; y < y0 + h; ++y) {
    for (int k = 0; k < s; ++k) {
      // Each picture row fills s surface rows and each pixel s columns: with s = 2, pixel (3, 1)
      // covers surface columns 6 and 7 of rows 2 and 3.
      uint8_t* row = static_cast<uint8_t*>(surface->pixels) + size_t(y * s + k) * size_t(surface->pitch);
      for (int x = x0; x < x0 + w; ++x) {
        const uint32_t c = pic.At(x, y);
        const uint32_t v = direct ? ((c >> 16 & 255) << f->Rshift | (c >> 8 & 255) << f->Gshift | (c & 255) << f->Bshift)
                                  : Sdl().MapRGB(f, uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c));
        for (int j = 0; j < s; ++j) {
          uint8_t* px = row + size_t(x * s + j) * f->BytesPerPixel;
          if (direct) {
            *reinterpret_cast<uint32_t*>(px) = v;
          } else {
            std::memcpy(px, &v, f->BytesPerPixel);
          }
        }
      }
    }
  }
  if (SDL_MUSTLOCK(surface)) Sdl().UnlockSurface(surface);
}

void WindowPresenter::Show(const Screen& screen) {
  if (!Available()) return;
  if (!window_ || screen.PixelWidth() != width_ || screen.PixelHeight() != height_)
    Open(screen.PixelWidth(), screen.PixelHeight());
  if (!window_) return;
  const std::vector<Tile>& tiles = copy_.Follow(screen);
  if (tiles.empty()) return;
  // Tiles side by side in a row go to the window system as one rectangle.
  std::vector<SDL_Rect> rects;
  for (size_t i = 0; i < tiles.size();) {
    size_t j = i + 1;
    while (j < tiles.size() && tiles[j].ty == tiles[i].ty && tiles[j].tx == tiles[j - 1].tx + 1) ++j;
    const int x0 = tiles[i].tx * Screen::kCellWidth, y0 = tiles[i].ty * Screen::kCellHeight;
    // Clipped to the picture, as the last tile of a row or column may reach past its edge.
    const int w = std::min((tiles[j - 1].tx + 1) * Screen::kCellWidth, width_) - x0;
    const int h = std::min(Screen::kCellHeight, height_ - y0);
    Paint(x0, y0, w, h);
    rects.push_back(SDL_Rect{x0 * scale_, y0 * scale_, w * scale_, h * scale_});
    i = j;
  }
  Sdl().UpdateWindowSurfaceRects(window_, rects.data(), int(rects.size()));
}

void WindowPresenter::Take(std::string& bytes) {
  if (!window_) return;
  SDL_Event e;
  while (Sdl().PollEvent(&e)) {
    switch (e.type) {
      case SDL_KEYDOWN: {
        const std::string k = WindowKeyBytes(e.key.keysym.sym, e.key.keysym.mod);
        bytes += k;
        // A key that already gave bytes, such as Alt+a, makes the next text event be dropped, so
        // the a is not typed a second time.
        dropText_ = !k.empty();
        break;
      }
      case SDL_TEXTINPUT:
        if (!dropText_) bytes += e.text.text;
        // Only the one text event after a key press is dropped.
        dropText_ = false;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
          bytes += "\x1b";  // closing the window leaves the screen, as Esc does
        } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_EXPOSED) {
          // The surface may be new: draw all of it again from the copy.
          if (copy_.Pic().width == width_ && copy_.Pic().height == height_) {
            Paint(0, 0, width_, height_);
            Sdl().UpdateWindowSurface(window_);
          }
        }
        break;
      default: break;
    }
  }
}

}  // namespace plat
