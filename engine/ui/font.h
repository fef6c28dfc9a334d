#pragma once
// A font file under the assets folder ("fonts/quicksand.ttf"), opened at each size text
// asks for. Faces are opened once per size and kept; a file that cannot be read logs one
// error and measures with fixed metrics from then on (the text is then not drawn).
//
// Scene data names a font as "asset:fonts/quicksand.ttf"; labels without one use the
// default font, the rounded UI face.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/core/asset.h"
#include "engine/ui/font_rasterizer.h"

namespace engine::ui {

class GlyphAtlas;

class Font : public Asset {
 public:
  static constexpr std::string_view kTypeName = "Font";
  static constexpr const char* kDefaultPath = "fonts/quicksand.ttf";
  static constexpr int kMaxSize = 512;

  // The font at `path` under the assets folder, shared by every caller.
  static std::shared_ptr<Font> Load(const std::string& path);
  static std::shared_ptr<Font> Default();

  // The file this font reads (full path).
  const std::string& file() const { return file_; }
  // Whether a real face could be opened (false: fixed metrics).
  bool IsReadable();

  // The face at a pixel size (clamped to 1 .. kMaxSize).
  const FontFace& Face(int size);
  // The glyph atlas of that size.
  GlyphAtlas& Atlas(int size);

  explicit Font(std::string file);
  ~Font() override;

 private:
  struct Sized;
  Sized& At(int size);

  std::string file_;
  std::map<int, std::unique_ptr<Sized>> sizes_;
  bool hasLoggedFailure_ = false;
  bool isReadable_ = true;
};

}  // namespace engine::ui
