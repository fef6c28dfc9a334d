/*
 * Turns fed events into a per-frame picture of keys, mouse, touches and text. The Feed methods
 * just append to a queue; BeginFrame clears what belonged to the last frame, then applies the
 * queue in feeding order, and the getters read the result until the next BeginFrame. Presses are
 * first offered to the press taker, and one it takes is tracked apart from the normal state until
 * its release. All of this lives in one static state shared by every world, and the installer at
 * the end hooks BeginFrame into the frames of each.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <array>
#include <utility>
#include <variant>

#include "engine/data/register.h"
#include "engine/core/world.h"

namespace engine {

namespace {
constexpr size_t kKeys = static_cast<size_t>(KeyCode::Count);
constexpr int kButtons = 3;

struct KeyEvent {
  KeyCode key;
  bool down;
};
struct MouseMove {
  Vec2 position;
};
struct MouseButton {
  int button;
  bool down;
};
struct TouchEvent {
  int finger;
  Vec2 position;
  int kind;  // 0 down, 1 move, 2 up
};
struct TextEvent {
  std::string text;
};
using InputEvent = std::variant<KeyEvent, MouseMove, MouseButton, TouchEvent, TextEvent>;

struct State {
  // held lasts across frames; down and up mark changes and are cleared at the next BeginFrame.
  std::array<bool, kKeys> held{};
  std::array<bool, kKeys> down{};
  std::array<bool, kKeys> up{};
  Vec2 mouse;
  bool mouseSeen = false;
  std::array<bool, kButtons> buttonHeld{};
  std::array<bool, kButtons> buttonDown{};
  std::array<bool, kButtons> buttonUp{};
  std::vector<Touch> touches;
  // Presses the taker holds: where they began (a finger's moves are kept out too).
  std::vector<std::pair<int, Vec2>> takenFingers;
  // While this is set, buttonHeld stays false for the button, so the getters never see the press.
  std::array<bool, kButtons> buttonTaken{};
  std::array<Vec2, kButtons> buttonPressedAt{};
  std::string text;
  std::vector<InputEvent> queue;
};

State& S() {
  static State s;
  return s;
}

// Kept outside State because Reset replaces State whole and would drop the taker with it.
PressTaker& Taker() {
  static PressTaker taker;
  return taker;
}

// The function is tested first, since calling an empty std::function throws.
bool TakesPress(Vec2 position) { return Taker().takes && Taker().takes(position); }

void ReleaseTaken(Vec2 pressedAt, Vec2 releasedAt) {
  if (Taker().released) Taker().released(pressedAt, releasedAt);
}

size_t Index(KeyCode k) { return static_cast<size_t>(k); }

// Lifted fingers are skipped, so a finger that lifts and presses again within one frame gets a
// second entry. The pointer holds only until touches next grows or is erased from.
Touch* FindTouch(int finger) {
  for (auto& t : S().touches)
    if (t.fingerId == finger && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return &t;
  return nullptr;
}
}  // namespace

float Input::GetAxisRaw(std::string_view axis) {
  const State& s = S();
  auto held = [&](KeyCode k) { return s.held[Index(k)]; };
  float v = 0.0f;
  if (axis == "Horizontal") {
    // Two keys for the same direction count once: right arrow and D with A gives 1 - 1 = 0.
    if (held(KeyCode::RightArrow) || held(KeyCode::D)) v += 1.0f;
    if (held(KeyCode::LeftArrow) || held(KeyCode::A)) v -= 1.0f;
  } else if (axis == "Vertical") {
    if (held(KeyCode::UpArrow) || held(KeyCode::W)) v += 1.0f;
    if (held(KeyCode::DownArrow) || held(KeyCode::S)) v -= 1.0f;
  }
  return v;
}

// KeyCode::Count is one past the end of the arrays, so it must be refused before indexing.
bool Input::GetKey(KeyCode key) { return key != KeyCode::None && key < KeyCode::Count && S().held[Index(key)]; }
bool Input::GetKeyDown(KeyCode key) { return key != KeyCode::None && key < KeyCode::Count && S().down[Index(key)]; }
bool Input::GetKeyUp(KeyCode key) { return key != KeyCode::None && key < KeyCode::Count && S().up[Index(key)]; }
bool Input::anyKey() {
  // Mouse buttons count as keys here; touches and presses held by the taker do not.
  const State& s = S();
  return std::any_of(s.held.begin(), s.held.end(), [](bool b) { return b; }) ||
         std::any_of(s.buttonHeld.begin(), s.buttonHeld.end(), [](bool b) { return b; });
}

Vec2 Input::mousePosition() { return S().mouse; }
bool Input::mousePresent() { return S().mouseSeen; }
bool Input::GetMouseButton(int b) { return b >= 0 && b < kButtons && S().buttonHeld[static_cast<size_t>(b)]; }
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < kButtons && S().buttonDown[static_cast<size_t>(b)]; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < kButtons && S().buttonUp[static_cast<size_t>(b)]; }

int Input::touchCount() { return static_cast<int>(S().touches.size()); }
Touch Input::GetTouch(int index) {
  const auto& t = S().touches;
  return index >= 0 && index < static_cast<int>(t.size()) ? t[static_cast<size_t>(index)] : Touch{};
}
const std::vector<Touch>& Input::touches() { return S().touches; }
const std::string& Input::inputString() { return S().text; }

void Input::FeedKey(KeyCode key, bool down) { S().queue.emplace_back(KeyEvent{key, down}); }
void Input::FeedMouseMove(Vec2 p) { S().queue.emplace_back(MouseMove{p}); }
void Input::FeedMouseButton(int button, bool down) { S().queue.emplace_back(MouseButton{button, down}); }
void Input::FeedTouchDown(int finger, Vec2 p) { S().queue.emplace_back(TouchEvent{finger, p, 0}); }
void Input::FeedTouchMove(int finger, Vec2 p) { S().queue.emplace_back(TouchEvent{finger, p, 1}); }
void Input::FeedTouchUp(int finger, Vec2 p) { S().queue.emplace_back(TouchEvent{finger, p, 2}); }
// The text is copied, since the view may be gone by the time the queue is applied.
void Input::FeedText(std::string_view utf8) { S().queue.emplace_back(TextEvent{std::string(utf8)}); }

void Input::SetPressTaker(PressTaker taker) { Taker() = std::move(taker); }

void Input::BeginFrame() {
  State& s = S();
  s.down.fill(false);
  s.up.fill(false);
  s.buttonDown.fill(false);
  s.buttonUp.fill(false);
  s.text.clear();
  // Lifted fingers leave; the rest start the frame as stationary.
  s.touches.erase(std::remove_if(s.touches.begin(), s.touches.end(),
                                 [](const Touch& t) {
                                   return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                                 }),
                  s.touches.end());
  for (auto& t : s.touches) {
    // A finger with no event in this frame keeps this phase and a zero delta.
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }
  std::vector<InputEvent> queue;
  // The queue is emptied before it is applied, so an event fed from a taker's callback waits for
  // the next frame and cannot disturb the loop below.
  queue.swap(s.queue);
  for (const InputEvent& e : queue) {
    if (auto* k = std::get_if<KeyEvent>(&e)) {
      if (k->key == KeyCode::None || k->key >= KeyCode::Count) continue;
      size_t i = Index(k->key);
      // Comparing with held makes a repeated down event harmless. A press and release fed in the
      // same frame set both down and up and leave held false, so a quick tap is still noticed.
      if (k->down && !s.held[i]) s.down[i] = true;
      if (!k->down && s.held[i]) s.up[i] = true;
      s.held[i] = k->down;
    } else if (auto* m = std::get_if<MouseMove>(&e)) {
      s.mouse = m->position;
      s.mouseSeen = true;
    } else if (auto* b = std::get_if<MouseButton>(&e)) {
      if (b->button < 0 || b->button >= kButtons) continue;
      size_t i = static_cast<size_t>(b->button);
      s.mouseSeen = true;
      // The taker owns this button until it goes up; further downs are swallowed.
      if (s.buttonTaken[i]) {
        if (!b->down) {
          s.buttonTaken[i] = false;
          ReleaseTaken(s.buttonPressedAt[i], s.mouse);
        }
        continue;
      }
      // The taker is asked about a fresh press only, at the last known mouse position, so a move
      // must be fed before the button that depends on it.
      if (b->down && !s.buttonHeld[i] && TakesPress(s.mouse)) {
        s.buttonTaken[i] = true;
        s.buttonPressedAt[i] = s.mouse;
        continue;
      }
      if (b->down && !s.buttonHeld[i]) s.buttonDown[i] = true;
      if (!b->down && s.buttonHeld[i]) s.buttonUp[i] = true;
      s.buttonHeld[i] = b->down;
    } else if (auto* t = std::get_if<TouchEvent>(&e)) {
      auto taken = std::find_if(s.takenFingers.begin(), s.takenFingers.end(),
                                [&](const auto& f) { return f.first == t->finger; });
      if (taken != s.takenFingers.end()) {
        if (t->kind == 2) {
          // Copied out before the erase, which invalidates the iterator; the entry is gone by the
          // time the callback runs.
          Vec2 pressedAt = taken->second;
          s.takenFingers.erase(taken);
          ReleaseTaken(pressedAt, t->position);
        }
        continue;
      }
      Touch* cur = FindTouch(t->finger);
      if (t->kind == 0) {
        if (cur) continue;  // already down
        if (TakesPress(t->position)) {
          s.takenFingers.emplace_back(t->finger, t->position);
          continue;
        }
        s.touches.push_back(Touch{t->finger, t->position, {}, TouchPhase::Began});
      } else if (cur) {
        // Several moves in one frame add up: from x 10 to 15 and then to 18 gives a delta of 8. A
        // lift counts as a last move, and events of a finger that is not down are ignored.
        cur->deltaPosition += t->position - cur->position;
        cur->position = t->position;
        // A finger that lands and moves in one frame stays Began, so the landing is not lost; one
        // that lands and lifts in one frame shows up as Ended alone.
        if (t->kind == 2)
          cur->phase = TouchPhase::Ended;
        else if (cur->phase != TouchPhase::Began)
          cur->phase = TouchPhase::Moved;
      }
    } else if (auto* x = std::get_if<TextEvent>(&e)) {
      s.text += x->text;
    }
  }
}

// Held keys, taken presses and queued events are dropped as well, with no up or release reported
// for them.
void Input::Reset() { S() = State{}; }

// Every world reads input at the very start of its frames.
ENGINE_REGISTER(InputModule) {
  World::AddInstaller([](World& w) { w.AddPhaseHook(FramePhase::PlatformEvents, [] { Input::BeginFrame(); }, -100); });
}

}  // namespace engine
