/*
 * Applies a JSON object to an instance by finding each key in the type's field table and handing
 * its value to that field's codec.
 */
#include "engine/data/field_codecs.h"

#include "engine/core/text.h"

namespace engine {

bool ReadFields(const TypeInfo& type, void* self, const nlohmann::json& fields, ReadContext& ctx) {
  bool ok = true;
  for (auto it = fields.begin(); it != fields.end(); ++it) {
    ReadScope scope(ctx, it.key());
    const FieldInfo* f = type.FindField(it.key());
    if (!f) {
      std::string known;
      for (const FieldInfo* k : type.AllFields()) known += (known.empty() ? "" : ", ") + k->name;
      ctx.Error("unknown field " + text::Quoted(it.key()) + " of " + type.name + " (expected one of: " +
                (known.empty() ? std::string("no fields") : known) + ")");
      ok = false;
      continue;
    }
    // Read stands before ok, so fields after a failed one are still read and checked.
    ok = f->codec->Read(f->address(self), it.value(), ctx) && ok;
  }
  return ok;
}

}  // namespace engine
