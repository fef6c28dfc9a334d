#include "engine/render/texture.h"

namespace engine {

namespace {
uint64_t g_nextId = 1;
// Never destroyed: textures held by other statics may go after it at exit.
std::vector<uint64_t>& Released() {
  static auto* ids = new std::vector<uint64_t>();
  return *ids;
}
}  // namespace

Texture::Texture(Image image, std::string name) : image_(std::move(image)), name_(std::move(name)), id_(g_nextId++) {}

Texture::~Texture() { Released().push_back(id_); }

std::shared_ptr<Texture> Texture::FromImage(Image image, std::string name) {
  return std::make_shared<Texture>(std::move(image), std::move(name));
}

std::vector<uint64_t> Texture::TakeReleased() {
  std::vector<uint64_t> out;
  out.swap(Released());
  return out;
}

}  // namespace engine
