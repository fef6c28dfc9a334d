#pragma once
// A picture in memory that sprites cut rectangles from. The drawing device uploads it on
// first use and keys its copy by `id()`; when the Texture goes, its id is queued so the
// device can free its copy at the next frame.
//
// A texture read from a file may give its pixels up once a device holds its own copy
// (a window run then keeps one copy of each picture, on the device's side); asking for
// them again reads the file again.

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

  int width() const { return width_; }
  int height() const { return height_; }
  // The pixels, straight alpha unless `isPremultiplied()`; read again from the file when
  // they were given up.
  const Image& image() const;
  bool isPremultiplied() const { return premultiplied_; }
  // The pixels, premultiplied in place (once) if they were not.
  const Image& PremultipliedImage() const;
  // A device that has its own copy lets the pixels go, when they can be read again.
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
  int width_ = 0;
  int height_ = 0;
  std::filesystem::path file_;  // empty: the pixels cannot be read again
  std::string name_;
  uint64_t id_;
};

}  // namespace engine
