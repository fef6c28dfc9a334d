#pragma once
// Runs an animation controller on one object: keeps the parameter values, plays the
// current state's frames into the object's sprite renderer, takes transitions whose
// conditions hold (a trigger is used up by the transition that takes it) and fires the
// state's animation events. A disabled animator leaves the sprite alone and keeps its
// parameters, so a trigger set while it is off takes effect once it is on again.

#include <map>
#include <set>
#include <memory>
#include <string>

#include "engine/anim/animator_controller.h"
#include "engine/core/component.h"

namespace engine {

class Animator : public Component {
 public:
  static constexpr std::string_view kTypeName = "Animator";

  std::shared_ptr<AnimatorController> controller;
  float speed = 1.0f;

  void SetFloat(const std::string& name, float value);
  float GetFloat(const std::string& name) const;
  void SetInteger(const std::string& name, int value) { SetFloat(name, static_cast<float>(value)); }
  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  // Jumps to a state from its start.
  void Play(const std::string& stateName);

  const std::string& currentStateName() const { return state_; }
  int currentFrame() const { return frame_; }
  float stateTime() const { return time_; }
  // The sprite the current frame shows (null without frames).
  std::shared_ptr<Sprite> currentSprite() const;

  // Advances by `dt` seconds (the frame loop calls this for every running animator).
  void Advance(float dt);

  void Wake() override;

 private:
  void EnterState(const std::string& name);
  bool ConditionsHold(const AnimatorTransition& t) const;
  void ConsumeTriggers(const AnimatorTransition& t);
  void FireEvents(const AnimatorState& s, int fromFrame, int toFrame);
  void ApplySprite();
  void EnsureParameters();

  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, bool, std::less<>> bools_;  // bools and triggers
  std::string state_;
  float time_ = 0.0f;
  int frame_ = 0;
  int passes_ = 0;  // whole passes through a looping state
  const AnimatorController* initialisedFor_ = nullptr;
  std::set<std::string, std::less<>> unheardEvents_;
};

}  // namespace engine
