#pragma once
// A tween of any value type through a getter and a setter. The value between start and
// end comes from TweenLerp<T>; float, int, Vec2, Vec3, Vec4 and Color are provided, and any
// type with `a + (b - a) * t` works as it is. Other modules add their own types by giving
// them a TweenLerp<T> of their own.

#include <cmath>
#include <functional>
#include <limits>

#include "engine/core/math.h"
#include "engine/tween/tween_core.h"

namespace engine {

template <typename T>
struct TweenLerp {
  static T Lerp(const T& a, const T& b, float t) { return a + (b - a) * t; }
};

template <>
struct TweenLerp<int> {
  // Rounded to the nearest whole number, an exact half to the even one.
  static int Lerp(int a, int b, float t) {
    float v = static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * t;
    float r = std::nearbyint(v);
    if (r >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (r < -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(r);
  }
};

template <>
struct TweenLerp<Color> {
  static Color Lerp(const Color& a, const Color& b, float t) { return Color::Lerp(a, b, t); }
};

template <>
struct TweenLerp<Vec4> {
  static Vec4 Lerp(const Vec4& a, const Vec4& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
  }
};

template <typename T>
class ValueTween final : public TweenCore {
 public:
  std::function<T()> getter;  // read at the start unless `hasStart`
  std::function<void(T)> setter;
  T start{};
  T end{};
  bool hasStart = false;
  // Adjusts the end once the start is known (a rotation turning the shorter way).
  std::function<void(const T& start, T& end)> adjustEnd;

 protected:
  void Begin() override {
    if (!hasStart) Guard("tween getter", [&] { start = getter(); });
    if (IsFaulted()) return;
    if (adjustEnd) adjustEnd(start, end);
  }
  void Render(long cycle, double pos) override {
    float v = EasedAt(cycle, pos);
    if (v == 0.0f)
      Write(start);
    else if (v == 1.0f)
      Write(end);
    else
      Write(TweenLerp<T>::Lerp(start, end, v));
  }
  void RenderEnd(long cycle) override { Write(IsBackward(cycle) ? start : end); }

 private:
  void Write(const T& v) {
    Guard("tween setter", [&] { setter(v); });
  }
};

}  // namespace engine
