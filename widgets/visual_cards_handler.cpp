/*
 * On waking, the handler stores itself in instance; the rest registers the component.
 */
#include "widgets/visual_cards_handler.h"

#include "engine/data/register.h"

namespace widgets {

void VisualCardsHandler::Wake() { instance = this; }

ENGINE_REGISTER(VisualCardsHandler) { engine::RegisterComponent<VisualCardsHandler>("VisualCardsHandler"); }

}  // namespace widgets
