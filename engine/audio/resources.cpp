#include "engine/audio/resources.h"

#include <cstdlib>
#include <string>
#include <system_error>

#include "engine/core/log.h"
#include "engine/data/register.h"
#include "engine/data/assets.h"

namespace engine {

namespace {

std::filesystem::path& SetRootSlot() {
  static std::filesystem::path root;
  return root;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The folder under `dir` whose name matches `part` whatever its case; empty when none.
std::filesystem::path FindFolder(const std::filesystem::path& dir, std::string_view part) {
  std::error_code ec;
  std::filesystem::path exact = dir / std::string(part);
  if (std::filesystem::is_directory(exact, ec)) return exact;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (EqualsIgnoringCase(it->path().filename().string(), part) && it->is_directory(ec)) return it->path();
  }
  return {};
}

}  // namespace

void Resources::SetRoot(std::filesystem::path root) { SetRootSlot() = std::move(root); }

std::filesystem::path Resources::Root() {
  if (!SetRootSlot().empty()) return SetRootSlot();
  return Assets::Root();
}

std::shared_ptr<AudioClip> Resources::LoadAudioClip(std::string_view resourceName) {
  const std::filesystem::path root = Root();
  std::filesystem::path dir = root;
  size_t start = 0;
  for (;;) {
    size_t slash = resourceName.find('/', start);
    if (slash == std::string_view::npos) break;
    std::string_view part = resourceName.substr(start, slash - start);
    start = slash + 1;
    if (part.empty()) continue;
    dir = FindFolder(dir, part);
    if (dir.empty()) return nullptr;
  }
  std::string_view fileName = resourceName.substr(start);
  if (fileName.empty()) return nullptr;

  const std::filesystem::path file = dir / (std::string(fileName) + ".wav");
  std::string error;
  bool isMissing = false;
  std::shared_ptr<AudioClip> clip = AudioClip::LoadFile(file, error, &isMissing);
  if (!clip) {
    if (!isMissing) Log::Error("Audio clip '" + file.string() + "' cannot be read: " + error);
    return nullptr;
  }
  clip->name = std::string(fileName);
  clip->SetAssetPath(file.lexically_relative(root).generic_string());
  return clip;
}

// Scene data names clips as "asset:audio/music/endless_theme.wav".
ENGINE_REGISTER(AudioClipResolver) {
  AssetResolvers::Register<AudioClip>([](const std::string& path) {
    std::string error;
    std::shared_ptr<AudioClip> clip = AudioClip::LoadFile(Assets::FullPath(path), error);
    if (!clip) throw std::runtime_error(error);
    clip->name = std::filesystem::path(path).stem().string();
    clip->SetAssetPath(path);
    return clip;
  });
}

}  // namespace engine
