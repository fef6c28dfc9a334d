#pragma once
// Loading by resource name, the way game code names its clips: "Audio/SFX/whistle" is the
// file assets/audio/sfx/whistle.wav. Folder names match the assets folders whatever their
// case; the file name keeps its exact case and spaces ("Audio/SFX/drop bok").

#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/audio/audio_clip.h"

namespace engine {

class Resources {
 public:
  // Null when there is no such clip; the caller says so in its own words. A file that
  // exists but cannot be decoded is logged as an error and reads as null too. A clip is read
  // from its file once and then handed out again for the rest of the run.
  static std::shared_ptr<AudioClip> LoadAudioClip(std::string_view resourceName);

  // The assets folder: the one set here (the app's --assets), else $DRAVOLEN_ASSETS, else
  // the build's assets folder.
  static void SetRoot(std::filesystem::path root);
  static std::filesystem::path Root();
};

}  // namespace engine
