#pragma once
// One row of the leaderboard browser: rank (counted from 1), name and best score.

#include "engine/cloud/scores_page.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

namespace game {

class LeaderboardsPlayerItem : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "LeaderboardsPlayerItem";

  engine::Ref<engine::ui::Text> rankText;
  engine::Ref<engine::ui::Text> nameText;
  engine::Ref<engine::ui::Text> scoreText;
  engine::Ref<engine::ui::Button> selectButton;
  // The entry the row shows.
  engine::cloud::LeaderboardEntry player;

  void Start() override;
  void Initialize(const engine::cloud::LeaderboardEntry& entry);
  void Clicked();
};

}  // namespace game
