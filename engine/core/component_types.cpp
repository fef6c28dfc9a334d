/*
 * Keeps one process-wide pointer to the installed type table, which is neither copied nor freed
 * here.
 */
#include "engine/core/component_types.h"

namespace engine {

namespace {
const ComponentTypes*& Slot() {
  static const ComponentTypes* installed = nullptr;
  return installed;
}
}  // namespace

const ComponentTypes* ComponentTypes::Installed() { return Slot(); }
void ComponentTypes::Install(const ComponentTypes* types) { Slot() = types; }

}  // namespace engine
