/*
 * Fills an object's fields from JSON, looking up each key in its TypeInfo.
 */
#include "engine/core/field_codecs.h"

namespace engine {

bool ReadFields(const TypeInfo& type, void* self, const nlohmann::json& fields, ReadContext& ctx) {
  bool ok = true;
  for (auto it = fields.begin(); it != fields.end(); ++it) {
    ReadScope scope(ctx, it.key());
    const FieldInfo* f = type.FindField(it.key());
    if (!f) {
      ctx.Fail("a field of " + type.name, it.value());
      ok = false;
      continue;
    }
    // Read stands before && ok so that fields after a failed one are still read.
    ok = f->codec->Read(f->address(self), it.value(), ctx) && ok;
  }
  return ok;
}

}  // namespace engine
