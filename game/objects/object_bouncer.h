#pragma once
// Knocks bodies away from the object that carries it, by contact or through its trigger area,
// optionally only those whose tag is listed.

#include <string>
#include <vector>

#include "engine/core/component.h"

namespace game {

class ObjectBouncer : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "ObjectBouncer";
  float bounceForce = 10.0f;
  bool useTagFilter = false;
  std::vector<std::string> targetTags;

  void OnCollisionEnter2D(const engine::Collision2D& collision) override;
  void OnTriggerEnter2D(engine::Collider2D& other) override;

 private:
  bool Accepts(const std::string& tag) const;
};

}  // namespace game
