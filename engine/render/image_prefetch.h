#pragma once
// Decoding ahead: a window run names the images its first scene will ask for, and a few
// worker threads decode them (and premultiply them for the drawing device) while the main
// thread reads and builds the scene. A sprite load that finds its file decoded ahead takes
// the result, or waits for the worker decoding it, or decodes it itself when no worker has
// reached it yet; one that finds nothing decodes as before. Nothing about a
// load's outcome changes: a file that does not decode fails its load as it always did.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/image.h"

namespace engine {

struct DecodedImage {
  std::optional<Image> image;  // premultiplied alpha when decoded ahead
  std::string error;
  // The mip level `image` holds (0: the whole picture), and the whole picture's size.
  int level = 0;
  int width = 0;
  int height = 0;
};

class ImagePrefetch {
 public:
  // Starts decoding each file (duplicates and files already started are skipped). With a
  // `level` above 0 only that mip level of each picture is kept (never below 1 × 1), for a
  // screen that draws the pictures at that size (see Texture::ScreenLevel).
  static void Start(const std::vector<std::filesystem::path>& files, int level = 0);
  // The decode of `file`, when one was started and not yet taken: waited for when a worker
  // has it, done on the calling thread when none has started it yet.
  static std::optional<DecodedImage> Take(const std::filesystem::path& file);
  // Waits for every decode still running and drops whatever was not taken.
  static void Clear();
  // The image files a scene file (and the templates and data assets it names, in turn)
  // refers to, by the "asset:" and "templates/" strings in their text; the assets folder is
  // `root`.
  static std::vector<std::filesystem::path> SceneImages(const std::filesystem::path& root, const std::string& scene);
};

// Premultiplies straight alpha in place (rounding to nearest), as drawing devices want it.
void PremultiplyAlpha(Image& image);

}  // namespace engine
