#pragma once
// An animation controller is a data asset: parameters, states that play sprite frames, and
// transitions between states on conditions. Animators (one per animated object) run it.
//
// In a data file:
//   {"type": "AnimatorController", "fields": {
//     "parameters": [{"name": "speed", "kind": "Float"}, {"name": "trip", "kind": "Trigger"}],
//     "defaultState": "Idle",
//     "states": [{"name": "Idle", "frames": ["asset:sprites/player_idle.png"], "frameRate": 8, "loop": true,
//                 "events": [{"frame": 2, "method": "TrailDust"}]}],
//     "transitions": [{"from": "Idle", "to": "Run", "conditions": [{"parameter": "speed", "mode": "Greater", "threshold": 0.1}]},
//                     {"from": "Any", "to": "Trip", "conditions": [{"parameter": "trip", "mode": "If"}]},
//                     {"from": "Trip", "to": "Idle", "hasExitTime": true}]}}

#include <memory>
#include <string>
#include <vector>

#include "engine/core/asset.h"

namespace engine {

class Sprite;

enum class AnimatorParameterKind { Float, Int, Bool, Trigger };
// If / IfNot test a bool or trigger; Greater / Less / Equals / NotEqual compare a number.
enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorParameter {
  using IsRecord = void;
  std::string name;
  AnimatorParameterKind kind = AnimatorParameterKind::Float;
  float defaultFloat = 0.0f;
  bool defaultBool = false;
};

// An animation event: calls a method registered for a component on the animated object
// when the state's playback passes the frame.
struct AnimationEventSpec {
  using IsRecord = void;
  int frame = 0;
  std::string method;
};

struct AnimatorState {
  using IsRecord = void;
  std::string name;
  std::vector<std::shared_ptr<Sprite>> frames;
  float frameRate = 12.0f;
  bool loop = true;
  std::vector<AnimationEventSpec> events;

  // Seconds for one pass through the frames.
  float Length() const { return frames.empty() || frameRate <= 0.0f ? 0.0f : frames.size() / frameRate; }
};

struct AnimatorCondition {
  using IsRecord = void;
  std::string parameter;
  ConditionMode mode = ConditionMode::If;
  float threshold = 0.0f;
};

struct AnimatorTransition {
  using IsRecord = void;
  std::string from;  // a state name, or "Any"
  std::string to;
  std::vector<AnimatorCondition> conditions;
  // Waits for the state's end (a looping state: the end of the current pass).
  bool hasExitTime = false;
};

class AnimatorController : public Asset {
 public:
  static constexpr std::string_view kTypeName = "AnimatorController";

  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  std::string defaultState;

  const AnimatorState* FindState(const std::string& name) const;
  const AnimatorParameter* FindParameter(const std::string& name) const;
};

}  // namespace engine
