#pragma once
// Hands the window's keyboard, mouse, touch and text events to engine::Input. Positions are
// turned into drawable pixels from the bottom-left, the engine's screen points.

struct SDL_Window;
union SDL_Event;

namespace engine {

void FeedSdlInputEvent(const SDL_Event& event, SDL_Window* window);

}  // namespace engine
