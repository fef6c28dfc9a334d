/*
 * Translates one SDL event per call into calls on Input: keys become KeyCode values, mouse and
 * finger positions become drawable pixels counted from the bottom-left, and buttons and fingers
 * become small numbers. FeedSdlInputEvent picks the case and the helpers above it do the
 * conversion. The finger table in FingerNumber is the one piece of state kept between events, and
 * it relies on a finger's release to free its number.
 */
#include "engine/backend/sdl_input.h"

#include <SDL2/SDL.h>

#include <map>

#include "engine/input/input.h"

namespace engine {

namespace {
// The range tests need SDL's codes and KeyCode to run in the same unbroken order: SDLK_c is 2 past
// SDLK_a, so it gives KeyCode::A + 2. Reordering the enum's letters, digits or function keys would
// remap them silently. Unlisted keys give None, which the caller drops.
KeyCode KeyFor(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_RETURN: return KeyCode::Return;
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_HOME: return KeyCode::Home;
    case SDLK_END: return KeyCode::End;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LALT: return KeyCode::LeftAlt;
    case SDLK_RALT: return KeyCode::RightAlt;
    default: return KeyCode::None;
  }
}

// Window coordinates (top-left, in window points) to drawable pixels from the bottom-left.
Vec2 FromWindow(SDL_Window* w, float x, float y) {
  int ww = 1, wh = 1, dw = 1, dh = 1;
  SDL_GetWindowSize(w, &ww, &wh);
  SDL_GL_GetDrawableSize(w, &dw, &dh);
  // The two sizes differ on high-density displays. An 800x600 window over 1600x1200 pixels scales
  // by 2, so (100, 50) becomes (200, 1200 - 100) = (200, 1100). A zero window size falls back to a
  // scale of 1 instead of dividing by zero.
  float sx = ww > 0 ? static_cast<float>(dw) / static_cast<float>(ww) : 1.0f;
  float sy = wh > 0 ? static_cast<float>(dh) / static_cast<float>(wh) : 1.0f;
  return {x * sx, static_cast<float>(dh) - y * sy};
}

// SDL reports fingers as fractions of the window, so the drawable size alone is enough: in
// 1600x1200, (0.5, 0.25) becomes (800, 900).
Vec2 FromTouch(SDL_Window* w, float nx, float ny) {
  int dw = 1, dh = 1;
  SDL_GL_GetDrawableSize(w, &dw, &dh);
  return {nx * static_cast<float>(dw), static_cast<float>(dh) - ny * static_cast<float>(dh)};
}

// Right comes before middle here, unlike in SDL's own numbering. Other buttons give -1, which the
// caller drops.
int MouseButton(Uint8 b) {
  switch (b) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

// SDL's finger ids are wide and arbitrary; the engine numbers fingers from 0.
int FingerNumber(SDL_FingerID id, bool release) {
  static std::map<SDL_FingerID, int> numbers;
  auto it = numbers.find(id);
  int n;
  if (it != numbers.end()) {
    n = it->second;
  } else {
    auto isTaken = [&](int candidate) {
      for (const auto& [k, v] : numbers)
        if (v == candidate) return true;
      return false;
    };
    // Takes the lowest free number. With fingers 0 and 1 down, lifting 0 lets the next new finger
    // be 0 while the other stays 1.
    for (n = 0; isTaken(n); ++n) {
    }
    numbers[id] = n;
  }
  // Erased only after n is known, so the release itself still carries the finger's number.
  if (release) numbers.erase(id);
  return n;
}
}  // namespace

void FeedSdlInputEvent(const SDL_Event& e, SDL_Window* window) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Auto-repeat is dropped, so a held key is fed as a single press.
      if (e.key.repeat) break;
      KeyCode k = KeyFor(e.key.keysym.sym);
      if (k != KeyCode::None) Input::FeedKey(k, e.type == SDL_KEYDOWN);
      break;
    }
    case SDL_TEXTINPUT:
      Input::FeedText(e.text.text);
      break;
    // Touches also arrive as mouse events from SDL; those are left out, the finger counts once.
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID)
        Input::FeedMouseMove(FromWindow(window, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which != SDL_TOUCH_MOUSEID) {
        // The position goes first, so the button change is fed with the pointer already where it
        // happened.
        Input::FeedMouseMove(FromWindow(window, static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        int b = MouseButton(e.button.button);
        if (b >= 0) Input::FeedMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
      }
      break;
    case SDL_FINGERDOWN:
      Input::FeedTouchDown(FingerNumber(e.tfinger.fingerId, false), FromTouch(window, e.tfinger.x, e.tfinger.y));
      break;
    case SDL_FINGERMOTION:
      Input::FeedTouchMove(FingerNumber(e.tfinger.fingerId, false), FromTouch(window, e.tfinger.x, e.tfinger.y));
      break;
    case SDL_FINGERUP:
      Input::FeedTouchUp(FingerNumber(e.tfinger.fingerId, true), FromTouch(window, e.tfinger.x, e.tfinger.y));
      break;
    default:
      break;
  }
}

}  // namespace engine
