#include "engine/ui/glyphs_ahead.h"

#include "engine/core/text.h"
#include "engine/core/world.h"
#include "engine/ui/font.h"
#include "engine/ui/glyph_atlas.h"
#include "engine/ui/text.h"

namespace engine::ui {

void RasterizeShownGlyphs(const World& world) {
  for (const Text* label : world.FindAll<Text>()) {
    if (!label->IsActiveAndEnabled() || label->text.empty()) continue;
    GlyphAtlas& atlas = label->fontForRendering().Atlas(label->fontSize);
    // Line breaks are never drawn (see TextLayout).
    for (char32_t c : text::DecodeUtf8(label->text))
      if (c != U'\n' && c != U'\r') atlas.Get(c);
  }
}

}  // namespace engine::ui
