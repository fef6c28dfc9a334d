#include "engine/ui/glyphs_ahead.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/text.h"
#include "engine/core/world.h"
#include "engine/ui/font.h"
#include "engine/ui/glyph_atlas.h"
#include "engine/ui/text.h"

namespace engine::ui {

namespace {
constexpr size_t kHelperThreads = 3;
}  // namespace

void RasterizeShownGlyphs(const World& world) {
  // What each atlas is asked for, in the order the labels ask.
  std::vector<std::pair<GlyphAtlas*, std::u32string>> asked;
  for (const Text* label : world.FindAll<Text>()) {
    if (!label->IsActiveAndEnabled() || label->text.empty()) continue;
    GlyphAtlas* atlas = &label->fontForRendering().Atlas(label->fontSize);
    auto it = std::find_if(asked.begin(), asked.end(), [&](const auto& a) { return a.first == atlas; });
    if (it == asked.end()) it = asked.insert(asked.end(), {atlas, {}});
    // Line breaks are never drawn (see TextLayout).
    for (char32_t c : text::DecodeUtf8(label->text))
      if (c != U'\n' && c != U'\r') it->second.push_back(c);
  }
  // Each atlas draws with a face of its own, so atlases fill side by side, one thread each
  // at a time; within one, glyphs go in in the order asked, as they would on demand.
  std::atomic<size_t> next{0};
  auto fill = [&] {
    for (size_t i = next++; i < asked.size(); i = next++)
      for (char32_t c : asked[i].second) asked[i].first->Get(c);
  };
  const size_t helpers = std::min<size_t>(kHelperThreads, asked.empty() ? 0 : asked.size() - 1);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < helpers; ++i) threads.emplace_back(fill);
  fill();
  for (std::thread& t : threads) t.join();
}

}  // namespace engine::ui
