#include "engine/audio/resources.h"

#include <cstdlib>
#include <string>
#include <unordered_map>
#include <system_error>

#include "engine/core/log.h"
#include "engine/data/register.h"
#include "engine/data/assets.h"

namespace engine {

namespace {

// Every clip read so far, for the rest of the run: sounds are asked for by name on every hit,
// and a clip's samples never change once read. Misses are not kept, so a clip that is
// missing costs a look in its folder each time and one added later is found.
std::unordered_map<std::string, std::shared_ptr<AudioClip>>& Clips() {
  static auto* clips = new std::unordered_map<std::string, std::shared_ptr<AudioClip>>();
  return *clips;
}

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
  std::string key = "name\n" + root.string() + '\n' + std::string(resourceName);
  if (auto it = Clips().find(key); it != Clips().end()) return it->second;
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
  Clips().emplace(std::move(key), clip);
  return clip;
}

// Scene data names clips as "asset:audio/music/endless_theme.wav".
ENGINE_REGISTER(AudioClipResolver) {
  AssetResolvers::Register<AudioClip>([](const std::string& path) {
    std::string key = "file\n" + Assets::FullPath(path);
    if (auto it = Clips().find(key); it != Clips().end()) return it->second;
    std::string error;
    std::shared_ptr<AudioClip> clip = AudioClip::LoadFile(Assets::FullPath(path), error);
    if (!clip) throw std::runtime_error(error);
    clip->name = std::filesystem::path(path).stem().string();
    clip->SetAssetPath(path);
    Clips().emplace(std::move(key), clip);
    return clip;
  });
}

}  // namespace engine
