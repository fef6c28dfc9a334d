#pragma once
// A picture in memory that sprites cut rectangles from. The drawing device uploads it on
// first use and keys its copy by `id()`; when the Texture goes, its id is queued so the
// device can free its copy at the next frame.
//
// A texture read from a file may give its pixels up once a device holds its own copy
// (a window run then keeps one copy of each picture, on the device's side); asking for
// them again reads the file again. It may also hold a smaller copy in place of its pixels
// (see FromFileLevel): a window smaller than the screen the pictures are made for draws
// nearly all of them shrunk, and a device uploads such a level rather than the full size.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/image.h"

namespace engine {

class Texture {
 public:
  explicit Texture(Image image, std::string name = {});
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  static std::shared_ptr<Texture> FromImage(Image image, std::string name = {});
  // Pixels whose colour is premultiplied by their alpha already (uploaded as they are).
  static std::shared_ptr<Texture> FromPremultiplied(Image image, std::string name = {});
  // Pixels read from `file`; `premultiplied` says the image's colour is premultiplied.
  static std::shared_ptr<Texture> FromFile(Image image, std::filesystem::path file, bool premultiplied,
                                           std::string name = {});
  // A picture of `width` × `height` read from `file`, of which only mip level `level` is kept
  // (premultiplied, as PremultipliedLevel makes it); its full pixels are read again if asked for.
  static std::shared_ptr<Texture> FromFileLevel(Image level, int levelIndex, int width, int height,
                                                std::filesystem::path file, std::string name = {});

  // The pictures are made for a portrait screen of this size (the canvases' reference
  // resolution): on a smaller one they are drawn shrunk.
  static constexpr int kReferenceWidth = 1080;
  static constexpr int kReferenceHeight = 1920;
  // The coarsest mip level a screen of this size can need of a picture drawn at its
  // reference size: 0 on the reference screen or a larger one, 1 at half of it, and so on.
  static int ScreenLevel(int screenWidth, int screenHeight);
  // The size of mip level `level` of a picture of `size` pixels across (as HalfSize makes it).
  static int LevelSize(int size, int level);
  // The number of mip levels of the picture, down to 1 × 1.
  int levelCount() const;

  int width() const { return width_; }
  int height() const { return height_; }
  // The pixels, straight alpha unless `isPremultiplied()`; read again from the file when
  // they were given up.
  const Image& image() const;
  bool isPremultiplied() const { return premultiplied_; }
  // Its pixels are coverage, one channel (see Image).
  bool isCoverage() const { return isCoverage_; }
  // The pixels, premultiplied in place (once) if they were not.
  const Image& PremultipliedImage() const;
  // Mip level `level` of the premultiplied pixels (0 is PremultipliedImage()). Made from the
  // smaller copy when it is at that level or a finer one, else from the full pixels; the
  // result is kept as the smaller copy until ReleasePixels.
  const Image& PremultipliedLevel(int level) const;
  // The level of the smaller copy held, or -1 when there is none.
  int keptLevel() const { return keptLevel_; }
  // A device that has its own copy lets go of what can be made again: the smaller copy,
  // and the pixels too when they can be read again from the file.
  void ReleasePixels() const;
  // Runs that never look at pixels (the headless app) keep none of a file's: textures
  // made from files from then on hold their size only and read the file when asked.
  static void SetPixelsOnDemand(bool onDemand);
  const std::string& name() const { return name_; }
  // Unique for the run; never reused.
  uint64_t id() const { return id_; }

  // Ids of textures gone since the last call (for devices that keep copies).
  static std::vector<uint64_t> TakeReleased();

 private:
  mutable Image image_;
  mutable bool premultiplied_ = false;
  mutable Image kept_;  // premultiplied mip level keptLevel_ (when keptLevel_ > 0)
  mutable int keptLevel_ = -1;
  int width_ = 0;
  int height_ = 0;
  bool isCoverage_ = false;
  std::filesystem::path file_;  // empty: the pixels cannot be read again
  std::string name_;
  uint64_t id_;
};

}  // namespace engine
