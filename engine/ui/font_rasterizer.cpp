/*
 * Holds the program's one installed rasterizer: Install replaces it, and Installed lends a plain
 * pointer without sharing ownership.
 */
#include "engine/ui/font_rasterizer.h"

namespace engine::ui {

namespace {
std::shared_ptr<FontRasterizer>& Slot() {
  static std::shared_ptr<FontRasterizer> r;
  return r;
}
}  // namespace

FontRasterizer* FontRasterizer::Installed() { return Slot().get(); }
void FontRasterizer::Install(std::shared_ptr<FontRasterizer> rasterizer) { Slot() = std::move(rasterizer); }

}  // namespace engine::ui
