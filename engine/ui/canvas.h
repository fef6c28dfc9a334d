#pragma once
// A Canvas is the root of a UI tree. A root canvas (one with no canvas above it) covers
// the screen: the UI system sizes its rect transform to the screen divided by its scale
// factor (from a CanvasScaler on the same object, else 1), centres it on the screen and
// scales it by the factor, so one world unit of a canvas tree is one screen pixel, with the
// origin at the bottom-left of the screen.
//
// Drawing order: every camera-space canvas is drawn before every overlay canvas; within
// each kind, lower `sortingOrder` first, then scene order. Inside a canvas, objects draw in
// hierarchy order (a parent before its children, siblings by sibling index), so the last
// sibling is on top. A nested canvas draws as part of its parent unless `overrideSorting`
// gives it its own place with its own `sortingOrder`. A disabled canvas draws nothing.
//
// Our camera is orthographic and fills the screen, so a camera-space canvas maps to the
// screen exactly as an overlay does; it only draws underneath the overlays.

#include <string_view>

#include "engine/core/component.h"

namespace engine::ui {

enum class CanvasRenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };

class Canvas : public Component {
 public:
  static constexpr std::string_view kTypeName = "Canvas";

  CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
  int sortingOrder = 0;
  bool overrideSorting = false;  // nested canvases only

  bool isRootCanvas() const;
  // The outermost canvas above (or this one).
  Canvas* rootCanvas() const;
  // Screen pixels per canvas unit: the root canvas's scaler factor at the last layout.
  float scaleFactor() const;

  // Brings every canvas of the current world up to date now (sizes, layout groups, the
  // local positions of moved rects), as each frame does before events and drawing.
  static void ForceUpdateCanvases();

  // A root canvas lays its tree out as it switches on, before its children's first callbacks.
  void OnEnable() override;

 private:
  friend class UiSystem;
  float appliedScale_ = 1.0f;
};

}  // namespace engine::ui
