#pragma once
// What tweens are found by: a target or an id, each either an object (any handle), an int
// or a string. Kill and Complete by key act on every tween whose target or id equals it.

#include <string>
#include <string_view>

#include "engine/core/object.h"

namespace engine {

class TweenKey {
 public:
  enum class Kind { None, Object, Int, String };

  TweenKey() = default;
  TweenKey(const Object* o) : kind_(o ? Kind::Object : Kind::None), object_(o ? o->Id() : ObjectId{}) {}  // NOLINT
  TweenKey(const Object& o) : TweenKey(&o) {}  // NOLINT
  template <typename T>
  TweenKey(const Ref<T>& r) : TweenKey(static_cast<const Object*>(r.Get())) {}  // NOLINT
  TweenKey(int i) : kind_(Kind::Int), int_(i) {}  // NOLINT
  TweenKey(std::string s) : kind_(Kind::String), string_(std::move(s)) {}  // NOLINT
  TweenKey(const char* s) : TweenKey(std::string(s)) {}  // NOLINT
  TweenKey(std::string_view s) : TweenKey(std::string(s)) {}  // NOLINT

  Kind kind() const { return kind_; }
  bool IsNone() const { return kind_ == Kind::None; }
  // The object named, when the key is one (it may be gone by now).
  ObjectId objectId() const { return object_; }

  bool operator==(const TweenKey& o) const {
    if (kind_ != o.kind_) return false;
    switch (kind_) {
      case Kind::None: return true;
      case Kind::Object: return object_ == o.object_;
      case Kind::Int: return int_ == o.int_;
      case Kind::String: return string_ == o.string_;
    }
    return false;
  }

 private:
  Kind kind_ = Kind::None;
  ObjectId object_;
  int int_ = 0;
  std::string string_;
};

}  // namespace engine
