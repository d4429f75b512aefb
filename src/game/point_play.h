#pragma once
// Playing a game point by point as an animated rally, and the bench rotation after each point.
#include <cstdint>

#include "run/game_state.h"
#include "util/one_based.h"

namespace kestora {

struct Run;

// Everything a point in play knows; it lives only while the point is played. Court index 1 is
// the player holding the court (the server), 2 the challenger.
struct PointState {
  OneBased<std::int16_t, 2> CourtX;  // left edge of each figure, 1 .. 600
  std::int16_t BallX = 0;            // top-left pixel of the 3 x 3 ball
  std::int16_t BallY = 0;
  std::int16_t SpeedX = 0;  // pixels per frame across
  std::int16_t SpeedY = 0;  // pixels per frame up or down, 0 or 1
  bool TowardWall = false;  // moving right, to the front wall
  bool Falling = false;     // moving down; when false the flight profile applies
  std::int16_t LevelX = 0;  // where a rising ball levels off
  std::int16_t DropX = 0;   // where a level ball starts to fall
  bool Thrown = false;      // on its way to the front wall: nobody catches, no back wall
  bool Bounced = false;     // touched the floor since it last left the wall or a hand
  bool ServeRebound = false;
  std::int16_t Turn = 0;      // court index of the player who must play the ball next
  std::int16_t MoveTick = 0;  // the figures move when it reaches 5
  std::int16_t PointWinner = 0;
  std::int16_t PointLoser = 0;  // set when the point is over
};

// The court player `index` (1 or 2): the post's copy of the player in Lineup[index].
const Player& CourtPlayer(const GameState& game, int index);

// The state every point starts from: figures at 100 and 300, the ball just right of the server.
PointState StartingPoint(const Player& server);

// One frame of the rally: the figures' moves on every fourth frame, the ball's flight, its
// contacts with the players, the walls, the ceiling and the floor, then the ball redrawn.
void PlayFrame(Run& run, PointState& point);

// Plays one point between Lineup[1] and Lineup[2]; returns the final state with PointWinner and
// PointLoser. Changes nothing in the lineup.
PointState PlayPoint(Run& run);

// Credits the point to `winner`, doubles PointValue once post 8 has played, and sends the loser
// to the end of the bench.
void ScoreAndRotate(GameState& game, int winner, int loser);

// Draws the court and scoreboard, waits for a key and plays one point.
void PlayNextPoint(Run& run);

// Plays points while the holder of the court has fewer than PointsToWin.
void PlayGame(Run& run);

}  // namespace kestora
