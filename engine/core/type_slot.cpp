/*
 * Hands out slot numbers from one process-wide table on a type's first request, and grows the
 * idle-phase bytes to fit the slot being marked.
 */
#include "engine/core/type_slot.h"

#include <typeindex>
#include <unordered_map>

namespace engine {

namespace {
struct SlotTable {
  std::unordered_map<std::type_index, uint32_t> slots;
  uint32_t next = 1;
};
SlotTable& Table() {
  static SlotTable table;
  return table;
}
}  // namespace

uint32_t TypeSlots::Of(const std::type_info& type) {
  SlotTable& t = Table();
  // A known type leaves `next` untouched, so the numbers have no gaps.
  auto [it, added] = t.slots.try_emplace(std::type_index(type), t.next);
  if (added) ++t.next;
  return it->second;
}

uint32_t TypeSlots::Count() { return Table().next; }

void TypeSlots::MarkIdle(uint32_t slot, uint8_t phaseBit) {
  auto& idle = detail::g_idlePhases;
  if (slot >= idle.size()) idle.resize(slot + 1, 0);
  idle[slot] |= phaseBit;
}


}  // namespace engine
