// Image files through SDL_image, which decodes without a window. Installed at program start
// as the decoder behind LoadImageFile.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstring>
#include <mutex>

#include "engine/render/image.h"

namespace engine {

namespace {

std::optional<Image> DecodeImageFile(const std::filesystem::path& file, std::string* error) {
  // Once, before any thread decodes: the library's own set-up is not made for races.
  static std::once_flag once;
  std::call_once(once, [] { IMG_Init(IMG_INIT_PNG); });
  SDL_Surface* raw = IMG_Load(file.string().c_str());
  if (!raw) {
    if (error) *error = file.string() + ": " + IMG_GetError();
    return std::nullopt;
  }
  // Most pictures decode as RGBA already: read them as they are rather than through a
  // converted copy.
  SDL_Surface* rgba = raw;
  if (raw->format->format != SDL_PIXELFORMAT_RGBA32) {
    rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!rgba) {
      if (error) *error = file.string() + ": " + SDL_GetError();
      return std::nullopt;
    }
  }
  Image img;
  img.width = rgba->w;
  img.height = rgba->h;
  const size_t row = static_cast<size_t>(rgba->w) * 4;
  img.rgba.reserve(row * static_cast<size_t>(rgba->h));  // filled row by row, never zeroed first
  SDL_LockSurface(rgba);
  const auto* src = static_cast<const uint8_t*>(rgba->pixels);
  for (int y = 0; y < rgba->h; ++y) {
    const uint8_t* from = src + static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch);
    img.rgba.insert(img.rgba.end(), from, from + row);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return img;
}

const bool kInstalled = [] {
  InstallImageDecoder(&DecodeImageFile);
  return true;
}();

}  // namespace

}  // namespace engine
