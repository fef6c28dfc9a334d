/*
 * Looks the tag up through the object reference on each call.
 */
#include "engine/physics/collision2d.h"

#include "engine/core/scene_object.h"

namespace engine {

const std::string& Collision2D::tag() const { return gameObject->tag(); }

}  // namespace engine
