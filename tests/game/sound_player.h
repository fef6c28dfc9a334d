#pragma once
// The scene's sound player as test scenes build it: an effects source, a music source and
// the handler with its two switches.

#include <memory>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "game/audio/sfx_handler.h"

namespace game::testing {

inline SFXHandler* AddSoundPlayer(engine::World& w, engine::ui::Image* sfxSwitch, engine::ui::Image* musicSwitch,
                                  std::vector<std::shared_ptr<engine::Sprite>> icons) {
  auto* audio = w.CreateObject("Audio");
  auto* sfx = audio->AddComponent<engine::AudioSource>();
  sfx->playOnAwake = false;
  auto* music = audio->AddComponent<engine::AudioSource>();
  music->bus = "Music";
  music->playOnAwake = false;
  auto* handler = audio->AddComponent<SFXHandler>();
  handler->sfxSource = sfx;
  handler->bgm = music;
  handler->audioButtons = {sfxSwitch, musicSwitch};
  handler->audioButtonIcons = std::move(icons);
  return handler;
}

}  // namespace game::testing
