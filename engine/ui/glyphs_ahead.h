#pragma once
// Glyphs rasterised before the frame that shows them.

namespace engine {
class World;
}  // namespace engine

namespace engine::ui {

// Puts the glyphs of every label that is on into its font's atlas. A frame that adds glyphs
// label by label makes a page's texture anew (and a window uploads it anew) each time a
// label adds to a page that an earlier label already drew from; with the glyphs in place
// first, each page is made once. Labels whose text changes later get their new glyphs on
// demand, as always, and a glyph looks the same whichever way it came in.
void RasterizeShownGlyphs(const World& world);

}  // namespace engine::ui
