#include "game/setup.h"

#include <array>

#include "run/run.h"

namespace kestora {
namespace {

constexpr int kTargetScore = 7;

// The fixed colour of each post, for its scoreboard row and its player's figure on court.
constexpr OneBased<std::int16_t, kPosts> kPostColours = {{3, 62, 5, 2, 60, 59, 58, 57}};

// Where a draw slot takes its player from: roster numbers First .. First + Size - 1, different
// from the players of the earlier slots of the same band (slots FirstSlot .. k - 1).
struct SlotBand {
  int First;
  int Size;
  int FirstSlot;
};
constexpr SlotBand kStrong{1, 10, 1};
constexpr SlotBand kWeak{36, 15, 4};
constexpr SlotBand kMiddling{11, 25, 5};
constexpr OneBased<SlotBand, kPosts> kSlotBands = {
    {kStrong, kStrong, kStrong, kWeak, kMiddling, kMiddling, kMiddling, kMiddling}};

std::int16_t DrawPost(Run& run) {
  return static_cast<std::int16_t>(run.random.Draw(kPosts) + 1);
}

// Draws a post for every slot, redrawing (and checking again from slot 1) on a post already taken.
void DrawSeatOrder(Run& run) {
  auto& slot_post = run.game.SlotPost;
  for (int k = 1; k <= kPosts; ++k) {
    slot_post[k] = DrawPost(run);
    for (int j = 1; j < k; ++j) {
      if (slot_post[j] != slot_post[k]) continue;
      slot_post[k] = DrawPost(run);
      j = 0;
    }
  }
}

const PlayerName& SlotName(const GameState& game, int slot) {
  return game.PostPlayers[game.SlotPost[slot]].Name;
}

bool NameTakenInBand(const GameState& game, int slot, const SlotBand& band) {
  for (int j = band.FirstSlot; j < slot; ++j) {
    if (SlotName(game, j) == SlotName(game, slot)) return true;
  }
  return false;
}

void SeatSlotPlayer(Run& run, int slot) {
  GameState& game = run.game;
  const SlotBand& band = kSlotBands[slot];
  const std::int16_t post = game.SlotPost[slot];
  do {
    const Player& drawn = run.roster[run.random.Draw(band.Size) + band.First];
    game.PostPlayers[post] = drawn;
    game.Lineup[post] = LineupEntry{drawn.Name, post, 0};
  } while (NameTakenInBand(game, slot, band));
}

}  // namespace

void SetUpGame(Run& run) {
  run.random.Reseed(run.io.Now());
  DrawSeatOrder(run);
  for (int slot = 1; slot <= kPosts; ++slot) SeatSlotPlayer(run, slot);
  for (int post = 1; post <= kPosts; ++post) {
    run.game.PostPlayers[post].Colour = kPostColours[post];
  }
  run.game.PointsToWin = kTargetScore;
  run.game.LineupSize = kPosts;
}

}  // namespace kestora
