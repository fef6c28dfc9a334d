/*
 * Turns JSON values into typed C++ fields and copies such fields between instances, through
 * untyped pointers that each codec casts back to its own type. Read checks the shape of the value,
 * reports a mismatch to the ReadContext and returns false. Lists, arrays and records pass both
 * jobs on to the codecs of their parts, so nesting in the data follows nesting in the C++ type.
 * Copy carries a RemapTable down the same way until a reference uses it. References to objects are
 * filled by a callback given to the context, so a field must keep its address until that has run.
 */
#pragma once
// Field codecs for every kind of value a field table can hold: numbers, booleans,
// strings, vectors, colours, enums (by member name), lists, references to objects and
// components, shared assets, and nested records. `CodecFor<T>()` picks the codec of a type;
// modules add their own value types by specialising `FieldCodecOf<T>`.

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/asset.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/data/read_context.h"
#include "engine/data/type_registry.h"

namespace engine {

class Component;
class SceneObject;

// Enable lets a specialisation apply only when a condition on T holds. A type that matches none
// stays incomplete, so asking for its codec fails at compile time.
template <typename T, typename Enable = void>
struct FieldCodecOf;  // specialised below and by modules

// Whether a JSON number fits a float field: converting one beyond float's range is undefined.
inline bool FitsFloat(const nlohmann::json& v) {
  // The absolute value covers both ends of the range, and a NaN is refused because comparing it
  // gives false.
  return v.is_number() && std::fabs(v.get<double>()) <= static_cast<double>(std::numeric_limits<float>::max());
}

// The static gives one codec per type, shared by every caller, so codecs must keep no state
// between reads. Listener binding also relies on this: it compares codec pointers to tell whether
// two parameter types are the same.
template <typename T>
std::shared_ptr<const FieldCodec> CodecFor() {
  static const std::shared_ptr<const FieldCodec> codec = std::make_shared<FieldCodecOf<T>>();
  return codec;
}

// Plain values copied by assignment.
template <typename T>
struct CopyByValue : FieldCodec {
  void Copy(void* dst, const void* src, const RemapTable&) const override {
    *static_cast<T*>(dst) = *static_cast<const T*>(src);
  }
};

// bool counts as arithmetic in C++, so it is excluded here and has its own codec, which refuses 0
// and 1.
template <typename T>
struct FieldCodecOf<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> : CopyByValue<T> {
  bool Read(void* field, const nlohmann::json& v, ReadContext& ctx) const override {
    if constexpr (std::is_integral_v<T>) {
      // Any whole number that fits the field, written as an integer or as a float like 3.0.
      if (!v.is_number()) {
        ctx.Fail(Expected(), v);
        return false;
      }
      // The checks run on a double before the cast, because casting an out-of-range double to an
      // integer is undefined. For an 8-bit unsigned field 255 and 3.0 pass, while 256, -1 and 2.5
      // fail.
      double d = v.get<double>();
      if (v.is_number_integer()) d = v.is_number_unsigned() ? static_cast<double>(v.get<unsigned long long>())
                                                              : static_cast<double>(v.get<long long>());
      // max() + 1 is a power of two, exact as a double even where max() itself is not.
      if (std::floor(d) != d || !(d >= static_cast<double>(std::numeric_limits<T>::lowest()) &&
                                  d < static_cast<double>(std::numeric_limits<T>::max()) + 1.0)) {
        ctx.Fail(Expected(), v);
        return false;
      }
      *static_cast<T*>(field) = static_cast<T>(d);
    } else {
      // Only float has a range check here. A value such as 1e39 is a number but too large for one,
      // so its message names the size and not the kind of value.
      if (!v.is_number() || (std::is_same_v<T, float> && !FitsFloat(v))) {
        ctx.Fail(v.is_number() ? "a number a float can hold" : Expected(), v);
        return false;
      }
      *static_cast<T*>(field) = static_cast<T>(v.get<double>());
    }
    return true;
  }
  std::string Expected() const override { return std::is_integral_v<T> ? "a whole number" : "a number"; }
};

template <>
struct FieldCodecOf<bool> : CopyByValue<bool> {
  bool Read(void* field, const nlohmann::json& v, ReadContext& ctx) const override {
    if (!v.is_boolean()) {
      ctx.Fail(Expected(), v);
      return false;
    }
    *static_cast<bool*>(field) = v.get<bool>();
    return true;
  }
  std::string Expected() const override { return "true or false"; }
};

template <>
struct FieldCodecOf<std::string> : CopyByValue<std::string> {
  bool Read(void* field, const nlohmann::json& v, ReadContext& ctx) const override {
    if (!v.is_string()) {
      ctx.Fail(Expected(), v);
      return false;
    }
    *static_cast<std::string*>(field) = v.get<std::string>();
    return true;
  }
  std::string Expected() const override { return "a string"; }
};

// Fixed-size float tuples: vectors and colours as arrays.
template <typename T, size_t N>
struct FloatTupleCodec : CopyByValue<T> {
  // Relies on T being nothing but floats in the order of the JSON list. The static_assert below
  // checks the sizes, not the order.
  static float* Slots(T& t) { return reinterpret_cast<float*>(&t); }
  bool Read(void* field, const nlohmann::json& v, ReadContext& ctx) const override {
    // Colours may leave out alpha.
    size_t minSize = std::is_same_v<T, Color> ? 3 : N;
    if (!v.is_array() || v.size() < minSize || v.size() > N) {
      ctx.Fail(Expected(), v);
      return false;
    }
    // Every element is checked before the first write, so a refused tuple leaves the field as it
    // was.
    for (const auto& e : v)
      if (!FitsFloat(e)) {
        ctx.Fail(e.is_number() ? Expected() + " a float can hold" : Expected(), v);
        return false;
      }
    T& out = *static_cast<T*>(field);
    float* s = Slots(out);
    for (size_t i = 0; i < v.size(); ++i) s[i] = v[i].get<float>();
    if constexpr (std::is_same_v<T, Color>) {
      // Without this a three-number colour would keep whatever alpha the field held before: [1, 0,
      // 0] must read as 1, 0, 0, 1.
      if (v.size() == 3) out.a = 1.0f;
    }
    return true;
  }
  std::string Expected() const override {
    if constexpr (std::is_same_v<T, Color>) return "a colour [r, g, b] or [r, g, b, a]";
    return "a list of " + std::to_string(N) + " numbers";
  }
};
static_assert(sizeof(Vec2) == 2 * sizeof(float) && sizeof(Vec3) == 3 * sizeof(float) &&
              sizeof(Vec4) == 4 * sizeof(float) && sizeof(Color) == 4 * sizeof(float));
template <>
struct FieldCodecOf<Vec2> : FloatTupleCodec<Vec2, 2> {};
template <>
struct FieldCodecOf<Vec3> : FloatTupleCodec<Vec3, 3> {};
template <>
struct FieldCodecOf<Vec4> : FloatTupleCodec<Vec4, 4> {};
template <>
struct FieldCodecOf<Color> : FloatTupleCodec<Color, 4> {};

// Enums by member name (registered with RegisterEnum).
template <typename E>
struct FieldCodecOf<E, std::enable_if_t<std::is_enum_v<E>>> : CopyByValue<E> {
  bool Read(void* field, const nlohmann::json& v, ReadContext& ctx) const override {
    // Only exact member names are accepted, so a number is refused even when it equals a member's
    // value. An enum with no registered members refuses everything.
    const auto* members = TypeRegistry::Get().EnumMembers(typeid(E));
    if (v.is_string() && members) {
      for (const auto& [name, value] : *members)
        if (name == v.get<std::string>()) {
          *static_cast<E*>(field) = static_cast<E>(value);
          return true;
        }
    }
    ctx.Fail(Expected(), v);
    return false;
  }
  std::string Expected() const override {
    const auto* members = TypeRegistry::Get().EnumMembers(typeid(E));
    std::string s = "one of " + TypeRegistry::Get().EnumName(typeid(E)) + " (";
    if (members)
      for (size_t i = 0; i < members->size(); ++i) s += (i ? ", " : "") + (*members)[i].first;
    return s + ")";
  }
};

template <typename T>
struct FieldCodecOf<std::vector<T>> : FieldCodec {
  // Elements go through their codec one by one because plain vector assignment would leave
  // references inside them unmapped. T cannot be bool: the elements of std::vector<bool> have no
  // address to hand to a codec.
  void Copy(void* dst, const void* src, const RemapTable& remap) const override {
    const auto& s = *static_cast<const std::vector<T>*>(src);
    auto& d = *static_cast<std::vector<T>*>(dst);
    d.resize(s.size());
    auto elem = CodecFor<T>();
    for (size_t i = 0; i < s.size(); ++i) elem->Copy(&d[i], &s[i], remap);
  }
  bool Read(void* field, const nlohmann::json& v, ReadContext& ctx) const override {
    if (!v.is_array()) {
      ctx.Fail(Expected(), v);
      return false;
    }
    auto& d = *static_cast<std::vector<T>*>(field);
    // Clearing first makes each element start from T's defaults, so a record that omits a field
    // does not inherit the value of an older element. The full size is set before any element is
    // read because a reference element's callback keeps the address of its slot, and growing the
    // vector later could move it.
    d.clear();
    d.resize(v.size());
    auto elem = CodecFor<T>();
    bool ok = true;
    for (size_t i = 0; i < v.size(); ++i) {
      ReadScope scope(ctx, i);
      // A bad element does not end the loop, so further bad elements are reported under their own
      // index.
      ok = elem->Read(&d[i], v[i], ctx) && ok;
    }
    return ok;
  }
  std::string Expected() const override { return "a list of " + CodecFor<T>()->Expected(); }
};

template <typename T, size_t N>
struct FieldCodecOf<std::array<T, N>> : FieldCodec {
  void Copy(void* dst, const void* src, const RemapTable& remap) const override {
    auto elem = CodecFor<T>();
    for (size_t i = 0; i < N; ++i)
      elem->Copy(&(*static_cast<std::array<T, N>*>(dst))[i], &(*static_cast<const std::array<T, N>*>(src))[i], remap);
  }
  bool Read(void* field, const nlohmann::json& v, ReadContext& ctx) const override {
    // The length must match exactly. Unlike a list, the elements are not reset first, so a record
    // in the array keeps its present value for each field the JSON omits.
    if (!v.is_array() || v.size() != N) {
      ctx.Fail(Expected(), v);
      return false;
    }
    auto elem = CodecFor<T>();
    bool ok = true;
    for (size_t i = 0; i < N; ++i) {
      ReadScope scope(ctx, i);
      ok = elem->Read(&(*static_cast<std::array<T, N>*>(field))[i], v[i], ctx) && ok;
    }
    return ok;
  }
  std::string Expected() const override { return "a list of " + std::to_string(N) + " " + CodecFor<T>()->Expected(); }
};

// A reference to a scene object or component ("@path" or "@path:Type#n", or null).
template <typename T>
struct FieldCodecOf<Ref<T>> : FieldCodec {
  // An empty source gives an empty copy. The mapped object is cast back to T, so one of another
  // type also leaves the copy empty.
  void Copy(void* dst, const void* src, const RemapTable& remap) const override {
    const auto& s = *static_cast<const Ref<T>*>(src);
    T* target = s.Get();
    *static_cast<Ref<T>*>(dst) = target ? Ref<T>(dynamic_cast<T*>(remap.Map(target))) : Ref<T>();
  }
  bool Read(void* field, const nlohmann::json& v, ReadContext& ctx) const override {
    auto* out = static_cast<Ref<T>*>(field);
    // The callback holds the field's address and may run after this function has returned. The
    // true below therefore means only that the request was handed over, not that the object was
    // found.
    ctx.ReadObjectRef(v, typeid(T), T::kTypeName, [out](Object* o) {
      T* t = dynamic_cast<T*>(o);
      *out = Ref<T>(t);
      // A null object is accepted as an empty reference. An object that is not a T gives false,
      // and the field has by then been emptied.
      return o == nullptr || t != nullptr;
    });
    return true;
  }
  std::string Expected() const override { return "a reference \"@path\" to " + std::string(T::kTypeName); }
};

// A shared asset ("asset:path").
template <typename T>
struct FieldCodecOf<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Asset, T>>> : FieldCodec {
  void Copy(void* dst, const void* src, const RemapTable&) const override {
    *static_cast<std::shared_ptr<T>*>(dst) = *static_cast<const std::shared_ptr<T>*>(src);
  }
  bool Read(void* field, const nlohmann::json& v, ReadContext& ctx) const override {
    auto* out = static_cast<std::shared_ptr<T>*>(field);
    if (v.is_null()) {
      out->reset();
      return true;
    }
    // The static cast below undoes a conversion from an Asset pointer to void, so the pointer must
    // have been made from exactly that type. The dynamic cast then checks the asset's real type.
    std::shared_ptr<void> a = ctx.ReadAsset(v, typeid(T), TypeName());
    if (!a) return false;
    // Resolvers hand back the asset as its Asset base.
    *out = std::dynamic_pointer_cast<T>(std::static_pointer_cast<Asset>(a));
    if (!*out) {
      ctx.Fail(Expected(), v);
      return false;
    }
    return true;
  }
  static std::string TypeName() {
    if constexpr (requires { T::kTypeName; }) return std::string(T::kTypeName);
    return "asset";
  }
  std::string Expected() const override { return "an asset \"asset:path\" of type " + TypeName(); }
};

// A nested record: a plain struct registered with RegisterRecord, read from a JSON object.
template <typename T>
struct RecordCodec : FieldCodec {
  // The record is copied field by field so that references inside it are remapped. If the type is
  // not registered, the destination is left untouched.
  void Copy(void* dst, const void* src, const RemapTable& remap) const override {
    const TypeInfo* info = TypeRegistry::Get().Find<T>();
    if (info) CopyFields(*info, dst, src, remap);
  }
  bool Read(void* field, const nlohmann::json& v, ReadContext& ctx) const override;
  std::string Expected() const override { return "an object of fields"; }
};

// Reads the fields named in a JSON object into an instance; unknown fields fail.
// `self` is the instance as the type's root pointer (see TypeBuilder).
bool ReadFields(const TypeInfo& type, void* self, const nlohmann::json& fields, ReadContext& ctx);

// The type is looked up at each read, so a record must be registered before data that uses it is
// read. An unregistered type fails in the same way as a value that is not an object. Fields the
// JSON leaves out keep the values they already have.
template <typename T>
bool RecordCodec<T>::Read(void* field, const nlohmann::json& v, ReadContext& ctx) const {
  const TypeInfo* info = TypeRegistry::Get().Find<T>();
  if (!v.is_object() || info == nullptr) {
    ctx.Fail(Expected(), v);
    return false;
  }
  return ReadFields(*info, field, v, ctx);
}

// Any class with a nested type named IsRecord is read as a record; only the presence of that name
// is tested.
template <typename T>
struct FieldCodecOf<T, std::enable_if_t<std::is_class_v<T> && requires { typename T::IsRecord; }>> : RecordCodec<T> {};

}  // namespace engine
