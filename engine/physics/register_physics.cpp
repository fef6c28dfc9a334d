// Scene files name the physics components and their settings; every world gets its own
// Box2D world.

#include "engine/data/register.h"
#include "engine/core/world.h"
#include "engine/physics/body2d.h"
#include "engine/physics/box_collider2d.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/edge_collider2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/polygon_collider2d.h"

namespace engine {

ENGINE_REGISTER(Physics2DModule) {
  // The numbers are written out by hand, so a change to the values of BodyType2D has to be
  // repeated here.
  RegisterEnum<BodyType2D>("BodyType2D", {{"Dynamic", 0}, {"Kinematic", 1}, {"Static", 2}});
  // Each string is separate from its member pointer: a C++ member can be renamed without touching
  // the name that scene files use.
  RegisterComponent<Body2D>("Body2D")
      .Field("bodyType", &Body2D::bodyType)
      .Field("mass", &Body2D::mass)
      .Field("linearDamping", &Body2D::linearDamping)
      .Field("angularDamping", &Body2D::angularDamping)
      .Field("gravityScale", &Body2D::gravityScale)
      .Field("freezeRotation", &Body2D::freezeRotation)
      .Field("simulated", &Body2D::simulated)
      .Method("WakeUp", &Body2D::WakeUp);
  // isTrigger and offset are listed once here; the four shapes below name Collider2D as their base
  // instead of repeating them.
  RegisterComponent<Collider2D>("Collider2D").Field("isTrigger", &Collider2D::isTrigger).Field("offset", &Collider2D::offset);
  RegisterComponent<CircleCollider2D>("CircleCollider2D").Base<Collider2D>().Field("radius", &CircleCollider2D::radius);
  RegisterComponent<BoxCollider2D>("BoxCollider2D").Base<Collider2D>().Field("size", &BoxCollider2D::size);
  RegisterComponent<PolygonCollider2D>("PolygonCollider2D").Base<Collider2D>().Field("points", &PolygonCollider2D::points);
  RegisterComponent<EdgeCollider2D>("EdgeCollider2D").Base<Collider2D>().Field("points", &EdgeCollider2D::points);
  // Captures nothing and builds a new PhysicsWorld from the world it is handed, so no state passes
  // between worlds through it.
  World::AddInstaller([](World& w) { w.SetExtension(std::make_shared<PhysicsWorld>(w)); });
}

}  // namespace engine
