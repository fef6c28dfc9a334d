/*
 * Builds sprites from textures and loads them from asset files. A load checks the path, looks in
 * the cache, takes pixels decoded ahead of time or decodes them now, applies the optional side
 * file, then makes the texture and sprite. Later callers of that path get the same sprite object
 * until the cache is cleared. The registered resolver turns a failed load into an exception.
 */
#include "engine/render/sprite.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/data/register.h"
#include "engine/data/assets.h"
#include "engine/render/image_prefetch.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Vec2 pivot, float pixelsPerUnit) {
  // The size is read before the move below empties the texture pointer. A null texture gives a 0
  // by 0 rectangle.
  PixelRect r{0, 0, texture ? texture->width() : 0, texture ? texture->height() : 0};
  return Create(std::move(texture), r, pivot, pixelsPerUnit);
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, PixelRect rect, Vec2 pivot,
                                       float pixelsPerUnit) {
  auto s = std::make_shared<Sprite>();
  s->texture_ = std::move(texture);
  s->rect_ = rect;
  s->pivot_ = pivot;
  // Zero, negative or NaN falls back to the default, so size() does not divide by zero.
  s->pixelsPerUnit_ = pixelsPerUnit > 0.0f ? pixelsPerUnit : kDefaultPixelsPerUnit;
  if (s->texture_) s->name = s->texture_->name();
  return s;
}

Vec2 Sprite::size() const {
  return {static_cast<float>(rect_.width) / pixelsPerUnit_, static_cast<float>(rect_.height) / pixelsPerUnit_};
}

Bounds Sprite::bounds() const {
  Vec2 s = size();
  // Centre, then half size, relative to the pivot: size 2 by 4 with pivot (0.5, 0) gives centre
  // (0, 2) and halves (1, 2).
  return {{(0.5f - pivot_.x) * s.x, (0.5f - pivot_.y) * s.y, 0.0f}, {s.x * 0.5f, s.y * 0.5f, 0.0f}};
}

void Sprite::UvCorners(Vec2& lowerLeft, Vec2& upperRight) const {
  float w = texture_ ? static_cast<float>(texture_->width()) : 1.0f;
  float h = texture_ ? static_cast<float>(texture_->height()) : 1.0f;
  if (w <= 0.0f || h <= 0.0f) {
    lowerLeft = {0, 1};
    upperRight = {1, 0};
    return;
  }
  // Rectangle rows count from the top, so the lower edge is y plus height: in a 64 by 64 texture,
  // rectangle (16, 0, 16, 32) gives (0.25, 0.5) and (0.5, 0).
  lowerLeft = {static_cast<float>(rect_.x) / w, static_cast<float>(rect_.y + rect_.height) / h};
  upperRight = {static_cast<float>(rect_.x + rect_.width) / w, static_cast<float>(rect_.y) / h};
}

namespace {
std::map<std::string, std::shared_ptr<Sprite>>& Cache() {
  // The map is never deleted, so it stays usable while other statics are destroyed at exit.
  static auto* cache = new std::map<std::string, std::shared_ptr<Sprite>>();
  return *cache;
}

// Reads the optional side file; false (with `error` set) when it exists but is bad.
bool ReadSideFile(const std::filesystem::path& file, Vec2& pivot, float& ppu, std::string& error) {
  std::error_code ec;
  // A check that ends in an error reads as missing too, and the caller's defaults stand.
  if (!std::filesystem::exists(file, ec)) return true;
  std::ifstream in(file);
  // With exceptions off, bad JSON comes back as a discarded value, tested next.
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = file.string() + ": not a JSON object";
    return false;
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
    const auto& v = it.value();
    if (it.key() == "pivot") {
      if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
        error = file.string() + ": $.pivot: expected a list of 2 numbers";
        return false;
      }
      pivot = {v[0].get<float>(), v[1].get<float>()};
    } else if (it.key() == "pixelsPerUnit") {
      if (!v.is_number() || v.get<float>() <= 0.0f) {
        error = file.string() + ": $.pixelsPerUnit: expected a number above 0";
        return false;
      }
      ppu = v.get<float>();
    } else {
      error = file.string() + ": $." + it.key() + ": unknown field (expected pivot or pixelsPerUnit)";
      return false;
    }
  }
  return true;
}
}  // namespace

void SpriteLoader::ClearCache() { Cache().clear(); }

std::shared_ptr<Sprite> SpriteLoader::Load(const std::string& path, std::string* errorOut) {
  // The reason goes to the caller or to the log, never both.
  auto fail = [&](const std::string& why) -> std::shared_ptr<Sprite> {
    if (errorOut)
      *errorOut = why;
    else
      Log::Error("Sprite '" + path + "' could not be loaded: " + why);
    return nullptr;
  };
  if (!Assets::IsSafePath(path)) return fail("the path must stay inside the assets folder");
  auto& cache = Cache();
  // The root is part of the key, so the same path under another assets root is a separate entry.
  const std::string key = Assets::Root() + '\n' + path;
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  std::filesystem::path file = Assets::FullPath(path);
  std::string error;
  std::optional<Image> image;
  bool isPremultiplied = false;
  int level = 0, width = 0, height = 0;
  if (std::optional<DecodedImage> ahead = ImagePrefetch::Take(file)) {
    image = std::move(ahead->image);
    error = std::move(ahead->error);
    // Pixels decoded ahead are passed on as premultiplied; those read in the other branch are not.
    isPremultiplied = image.has_value();
    level = ahead->level;
    width = ahead->width;
    height = ahead->height;
  } else {
    image = LoadImageFile(file, &error);
  }
  if (!image) return fail(error);
  Vec2 pivot{0.5f, 0.5f};
  float ppu = Sprite::kDefaultPixelsPerUnit;
  std::filesystem::path side = file;
  // For hero.png this looks for hero.sprite.json beside it.
  side.replace_extension(".sprite.json");
  if (!ReadSideFile(side, pivot, ppu, error)) return fail(error);
  auto texture = level > 0 ? Texture::FromFileLevel(std::move(*image), level, width, height, file, file.stem().string())
                           : Texture::FromFile(std::move(*image), file, isPremultiplied, file.stem().string());
  auto sprite = Sprite::Create(std::move(texture), pivot, ppu);
  sprite->name = file.stem().string();
  sprite->SetAssetPath(path);
  // Failures have returned before this and are not stored, so a later call tries the file again.
  cache[key] = sprite;
  return sprite;
}

ENGINE_REGISTER(Sprite) {
  RegisterAsset<Sprite>("Sprite");
  AssetResolvers::Register<Sprite>([](const std::string& path) {
    std::string error;
    std::shared_ptr<Sprite> s = SpriteLoader::Load(path, &error);
    if (!s) throw std::runtime_error(error);
    return s;
  });
}

}  // namespace engine
