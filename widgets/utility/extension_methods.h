#pragma once
// Small numeric helpers shared by the widgets.

namespace widgets {

class ExtensionMethods {
 public:
  // Maps `value` from the range [from1, to1] onto [from2, to2]. Not clamped, and an empty
  // source range is the caller's business: values outside it map outside the target range.
  static float Remap(float value, float from1, float to1, float from2, float to2) {
    return (value - from1) / (to1 - from1) * (to2 - from2) + from2;
  }
};

}  // namespace widgets
