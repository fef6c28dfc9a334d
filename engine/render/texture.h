#pragma once
// A picture in memory that sprites cut rectangles from. The drawing device uploads it on
// first use and keys its copy by `id()`; when the Texture goes, its id is queued so the
// device can free its copy at the next frame.

#include <cstdint>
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

  int width() const { return image_.width; }
  int height() const { return image_.height; }
  const Image& image() const { return image_; }
  const std::string& name() const { return name_; }
  // Unique for the run; never reused.
  uint64_t id() const { return id_; }

  // Ids of textures gone since the last call (for devices that keep copies).
  static std::vector<uint64_t> TakeReleased();

 private:
  Image image_;
  std::string name_;
  uint64_t id_;
};

}  // namespace engine
