#pragma once
// Type checks for finds and GetComponent without a dynamic_cast per component. Every
// concrete component type gets a small number (its slot) the first time one of its
// instances is asked about; "is a component of slot S a T?" is then answered once per
// (S, T) pair, with one dynamic_cast on the first instance seen, and remembered. A failing
// dynamic_cast is the expensive case (it walks the hierarchy comparing type names), and
// after the first frame no check ever runs one again.
//
// The answers are a property of the types, not of a world, so they are kept process-wide.
// Only the main thread runs components.

#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {

class Component;

class TypeSlots {
 public:
  // The slot of a concrete type; numbers start at 1 and never change.
  static uint32_t Of(const std::type_info& type);
  // One more than the highest slot handed out so far.
  static uint32_t Count();
  // Frame phases a type has been seen to do nothing in (bits chosen by the world).
  static void MarkIdle(uint32_t slot, uint8_t phaseBit);
  // Inline: the frame loop asks it of every component it runs.
  static bool IsIdle(uint32_t slot, uint8_t phaseBit);
};

namespace detail {
// Per slot, the phase bits MarkIdle has set.
inline std::vector<uint8_t> g_idlePhases;
}  // namespace detail

inline bool TypeSlots::IsIdle(uint32_t slot, uint8_t phaseBit) {
  const std::vector<uint8_t>& idle = detail::g_idlePhases;
  return slot < idle.size() && (idle[slot] & phaseBit) != 0;
}

namespace detail {
// For each slot: -1 not yet known, 0 not a T, 1 a T.
template <typename T>
inline std::vector<int8_t> g_isA;

template <typename T>
int8_t& IsAMemo(uint32_t slot) {
  auto& memo = g_isA<T>;
  if (slot >= memo.size()) memo.resize(TypeSlots::Count() > slot ? TypeSlots::Count() : slot + 1, -1);
  return memo[slot];
}
}  // namespace detail

// True when components of `slot` are T, deciding from `sample` (one of them) the first time.
template <typename T, typename C>
bool SlotIsA(uint32_t slot, C* sample) {
  if constexpr (std::is_same_v<T, Component>) {
    return true;
  } else {
    int8_t& m = detail::IsAMemo<T>(slot);
    if (m < 0) m = dynamic_cast<const T*>(sample) != nullptr ? 1 : 0;
    return m == 1;
  }
}

}  // namespace engine
