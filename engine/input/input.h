#pragma once
// Raw input: keys, the keyboard axes, the mouse and touches. The platform (or a test) feeds
// events in at any time; they take effect at the start of the next frame, so "went down in
// this frame" means the same thing for every component of a frame.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

enum class KeyCode {
  None,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  UpArrow, DownArrow, LeftArrow, RightArrow,
  Space, Return, Escape, Backspace, Tab, Delete, Home, End,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Count
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position;       // pixels from the bottom-left of the screen
  Vec2 deltaPosition;  // since the previous frame
  TouchPhase phase = TouchPhase::Began;
};

// Something drawn above every canvas (the ad overlays) may take presses before anything else
// sees them. `takes` is asked at each press (a finger or a mouse button going down) with its
// position; a press it takes stays out of the touches and the mouse buttons until it ends, and
// its release goes to `released` with the press and release positions.
struct PressTaker {
  std::function<bool(Vec2 position)> takes;
  std::function<void(Vec2 pressPosition, Vec2 releasePosition)> released;
};

class Input {
 public:
  // "Horizontal": -1 for left/A, +1 for right/D; "Vertical": -1 for down/S, +1 for up/W.
  // Raw: always -1, 0 or 1; opposite keys cancel. Unknown axes read 0.
  static float GetAxisRaw(std::string_view axis);
  static float GetAxis(std::string_view axis) { return GetAxisRaw(axis); }
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);  // went down in this frame
  static bool GetKeyUp(KeyCode key);    // went up in this frame
  static bool anyKey();

  static Vec2 mousePosition();  // pixels from the bottom-left
  static bool GetMouseButton(int button);  // 0 left, 1 right, 2 middle
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static bool mousePresent();

  static int touchCount();
  static Touch GetTouch(int index);
  static const std::vector<Touch>& touches();

  // Text typed in this frame (UTF-8), for focused text fields.
  static const std::string& inputString();

  // Feeding, from the platform or a test. Applied at the next frame's start.
  static void FeedKey(KeyCode key, bool down);
  static void FeedMouseMove(Vec2 position);
  static void FeedMouseButton(int button, bool down);
  static void FeedTouchDown(int fingerId, Vec2 position);
  static void FeedTouchMove(int fingerId, Vec2 position);
  static void FeedTouchUp(int fingerId, Vec2 position);
  static void FeedText(std::string_view utf8);

  // One taker at a time; an empty one takes nothing. Reset leaves it in place: it belongs to
  // whoever draws above the canvases, not to the input of one run.
  static void SetPressTaker(PressTaker taker);

  // The frame loop calls this once at the start of every frame.
  static void BeginFrame();
  static void Reset();
};

}  // namespace engine
