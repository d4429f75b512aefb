#include "game/point_play.h"

#include <algorithm>

#include "game/scoreboard.h"
#include "run/run.h"

namespace kestora {
namespace {

// Court geometry in screen pixels.
constexpr int kFloorY = 170;      // figures stand here; a ball below it has reached the floor
constexpr int kFrontWallX = 634;  // a ball right of it has reached the front wall
constexpr int kBackWallX = 1;     // a ball left of it has reached the back wall
constexpr int kCeilingY = 10;     // a ball above it levels off
constexpr int kCourtLeft = 1;
constexpr int kCourtRight = 600;  // limits of a figure's left edge
constexpr int kHighBallY = 70;    // above it the server steps toward the ball behind him
constexpr int kThrowY = 150;      // every serve and throw leaves at this height
constexpr int kNoLevelX = 0;      // flight profile of a thrown ball: level all the way
constexpr int kNoDropX = 650;

constexpr int kBlack = 0;
constexpr int kWhite = 63;
constexpr int kMoveFrame = 5;
constexpr int kFrameMs = 5;
constexpr int kCatchMs = 1000;
constexpr int kToneHz = 200;
constexpr int kToneMs = 50;

int Other(int court_index) {
  return 3 - court_index;
}

void FillFigure(Run& run, const PointState& point, int index, int colour) {
  const Player& player = CourtPlayer(run.game, index);
  const int x = point.CourtX[index];
  run.io.SetFillColour(colour);
  run.io.FillBox(x, kFloorY - 4 * player.Reach, x + player.Catching, kFloorY);
}

void DrawFigure(Run& run, const PointState& point, int index) {
  FillFigure(run, point, index, CourtPlayer(run.game, index).Colour);
}

void FillBall(Run& run, const PointState& point, int colour) {
  run.io.SetFillColour(colour);
  run.io.FillBox(point.BallX, point.BallY, point.BallX + 2, point.BallY + 2);
}

void SoundContact(Run& run) {
  run.io.StartTone(kToneHz);
  run.io.Wait(kToneMs);
  run.io.StopTone();
}

std::int16_t OnCourt(int x) {
  return static_cast<std::int16_t>(std::clamp(x, kCourtLeft, kCourtRight));
}

// The server steps toward the front wall when the ball is high and behind him, or low, ahead
// of him and not falling; toward the back otherwise. The receiver always steps toward the ball.
void MoveFigures(Run& run, PointState& point) {
  FillFigure(run, point, 1, kBlack);
  const bool server_forward =
      (point.BallY < kHighBallY && point.BallX < point.CourtX[1]) ||
      (point.BallY >= kHighBallY && point.BallX > point.CourtX[1] && !point.Falling);
  const int server_step = run.random.Draw(CourtPlayer(run.game, 1).Speed);
  point.CourtX[1] = OnCourt(point.CourtX[1] + (server_forward ? server_step : -server_step));

  FillFigure(run, point, 2, kBlack);
  const int receiver_step = run.random.Draw(CourtPlayer(run.game, 2).Speed);
  point.CourtX[2] =
      OnCourt(point.CourtX[2] + (point.BallX < point.CourtX[2] ? -receiver_step : receiver_step));

  DrawFigure(run, point, 1);
  DrawFigure(run, point, 2);
  point.MoveTick = 1;
}

// A rising ball flies level between LevelX and DropX and starts to fall past DropX.
void ApplyFlightProfile(PointState& point) {
  const int x = point.BallX;
  const bool level =
      point.TowardWall ? point.LevelX < x && x < point.DropX : point.DropX < x && x < point.LevelX;
  const bool past_drop = point.TowardWall ? x > point.DropX : x < point.DropX;
  if (level) {
    point.SpeedY = 0;
  } else if (past_drop) {
    point.Falling = true;
    point.SpeedY = 1;
  }
}

void Fly(PointState& point) {
  point.BallX =
      static_cast<std::int16_t>(point.BallX + (point.TowardWall ? point.SpeedX : -point.SpeedX));
  if (point.Falling) {
    point.BallY += point.SpeedY;
  } else {
    ApplyFlightProfile(point);
    point.BallY -= point.SpeedY;
  }
}

bool Covers(const Player& player, int court_x, const PointState& point) {
  return point.BallY > kFloorY - 4 * player.Reach && court_x <= point.BallX &&
         point.BallX <= court_x + player.Catching;
}

// Off the back wall the ball heads for the front wall again; a bounce before it still counts.
void ReturnOffBackWall(Run& run, PointState& point) {
  point.BallX = kBackWallX;
  point.TowardWall = true;
  point.SpeedX = static_cast<std::int16_t>(run.random.Draw(3) + 3);
  point.Falling = true;
}

// The player whose turn it is catches the ball and, after a second, throws it at the front wall
// from just right of his figure, at the speed it arrived with.
void CatchAndThrow(Run& run, PointState& point) {
  const int catcher = point.Turn;
  point.BallX = static_cast<std::int16_t>(point.CourtX[catcher] +
                                          CourtPlayer(run.game, catcher).Catching + 1);
  run.io.Report(BallCaught{});
  run.io.Wait(kCatchMs);
  // Drawn for its place in the random sequence; the level profile of a throw zeroes it.
  point.SpeedY = static_cast<std::int16_t>(run.random.Draw(2));
  point.TowardWall = true;
  point.BallY = kThrowY;
  point.Thrown = true;
  point.Bounced = false;
  point.Falling = false;
  point.Turn = static_cast<std::int16_t>(Other(catcher));
}

void CatchOrBackWall(Run& run, PointState& point) {
  if (point.Thrown) return;
  const bool back_wall = point.BallX < kBackWallX;
  const int turn = point.Turn;
  if (!back_wall && !Covers(CourtPlayer(run.game, turn), point.CourtX[turn], point)) return;
  point.LevelX = kNoLevelX;
  point.DropX = kNoDropX;
  SoundContact(run);
  if (back_wall) {
    ReturnOffBackWall(run, point);
  } else {
    CatchAndThrow(run, point);
  }
}

// A bounced ball at the front wall ends the point; otherwise it rebounds, the serve at 5 to 8
// pixels per frame and dropping, a throw at a speed set by the thrower's power.
void FrontWall(Run& run, PointState& point) {
  if (point.BallX <= kFrontWallX) return;
  if (point.Bounced) {
    point.PointLoser = point.Turn;
    return;
  }
  SoundContact(run);
  point.BallX = kFrontWallX;
  point.TowardWall = false;
  if (point.ServeRebound) {
    point.SpeedX = static_cast<std::int16_t>(run.random.Draw(4) + 5);
    point.Falling = true;
    point.ServeRebound = false;
  } else {
    const Player& thrower = CourtPlayer(run.game, Other(point.Turn));
    point.SpeedX = static_cast<std::int16_t>(run.random.Draw(4) + thrower.Power / 2);
    point.Falling = run.random.Draw(2) == 1;
  }
  point.SpeedY = 1;
  point.Thrown = false;
  point.LevelX = static_cast<std::int16_t>(run.random.Draw(400) + 233);
  point.DropX = static_cast<std::int16_t>(run.random.Draw(point.LevelX - 10) + 10);
  point.Bounced = false;
}

// Under the ceiling the ball flies level from here and drops after DropX. Draw() gives 0 for the
// empty or negative ranges near the walls, which makes the ball fall at once.
void LevelOffUnderCeiling(Run& run, PointState& point) {
  if (point.TowardWall) {
    point.LevelX = static_cast<std::int16_t>(point.BallX + 1);
    point.DropX = static_cast<std::int16_t>(point.LevelX + run.random.Draw(600 - point.LevelX));
  } else {
    point.LevelX = static_cast<std::int16_t>(point.BallX - 1);
    point.DropX = static_cast<std::int16_t>(run.random.Draw(point.LevelX - 10) + 10);
  }
}

// The ball rises off the floor, levels off after LevelX and drops after DropX. Moving left below
// x 50 the range of LevelX is negative and the draw gives 0.
void BounceOffFloor(Run& run, PointState& point) {
  SoundContact(run);
  point.BallY = kFloorY;
  point.Falling = false;
  point.SpeedY = 1;
  point.Bounced = true;
  if (point.TowardWall) {
    point.LevelX =
        static_cast<std::int16_t>(point.BallX + run.random.Draw((640 - point.BallX) / 2));
    point.DropX =
        static_cast<std::int16_t>(point.LevelX + run.random.Draw((640 - point.LevelX) / 2));
  } else {
    point.LevelX = static_cast<std::int16_t>(run.random.Draw(point.BallX - 50) + 50);
    point.DropX = static_cast<std::int16_t>(run.random.Draw(point.LevelX - 10) + 10);
  }
}

void CeilingOrFloor(Run& run, PointState& point) {
  if (point.BallY < kCeilingY) {
    LevelOffUnderCeiling(run, point);
  } else if (point.BallY > kFloorY) {
    if (point.Bounced) {
      point.PointLoser = point.Turn;
    } else {
      BounceOffFloor(run, point);
    }
  }
}

// After ScoreAndRotate the winner holds the court and the next challenger stands second.
void ReportPointWon(Run& run, std::int16_t gained) {
  const GameState& game = run.game;
  const LineupEntry& winner = game.Lineup[1];
  const LineupEntry& next = game.Lineup[2];
  run.io.Report(PointWon{{winner.Post, winner.Name},
                         gained,
                         winner.Points,
                         {next.Post, next.Name},
                         winner.Points >= game.PointsToWin});
}

}  // namespace

const Player& CourtPlayer(const GameState& game, int index) {
  return game.PostPlayers[game.Lineup[index].Post];
}

PointState StartingPoint(const Player& server) {
  PointState point;
  point.CourtX[1] = 100;
  point.CourtX[2] = 300;
  point.BallX = static_cast<std::int16_t>(point.CourtX[1] + server.Catching + 1);
  point.BallY = kThrowY;
  point.SpeedX = 7;
  point.SpeedY = 0;
  point.TowardWall = true;
  point.Falling = true;
  point.LevelX = 1;
  point.DropX = 650;
  point.Thrown = true;
  point.Bounced = false;
  point.ServeRebound = true;
  point.Turn = 2;
  point.MoveTick = 1;
  return point;
}

void PlayFrame(Run& run, PointState& point) {
  if (point.MoveTick == kMoveFrame) MoveFigures(run, point);
  FillBall(run, point, kBlack);
  Fly(point);
  CatchOrBackWall(run, point);
  FrontWall(run, point);
  CeilingOrFloor(run, point);
  FillBall(run, point, kWhite);
  run.io.Wait(kFrameMs);
  ++point.MoveTick;
  point.PointWinner = static_cast<std::int16_t>(point.PointLoser == 1 ? 2 : 1);
}

PointState PlayPoint(Run& run) {
  PointState point = StartingPoint(CourtPlayer(run.game, kHolderSeat));
  FillBall(run, point, kWhite);
  DrawFigure(run, point, 1);
  DrawFigure(run, point, 2);
  do {
    PlayFrame(run, point);
  } while (point.PointLoser == 0);
  return point;
}

void ScoreAndRotate(GameState& game, int winner, int loser) {
  auto& lineup = game.Lineup;
  lineup[winner].Points += game.PointValue;
  if (lineup[winner].Post == kPosts || lineup[loser].Post == kPosts) game.PointValue = 2;
  const int leaving = Other(winner);
  const LineupEntry taken = lineup[leaving];
  for (int i = leaving; i < game.LineupSize; ++i) lineup[i] = lineup[i + 1];
  lineup[game.LineupSize] = taken;
}

void PlayNextPoint(Run& run) {
  DrawCourt(run);
  ReadKey(run);
  const PointState point = PlayPoint(run);
  const std::int16_t gained = run.game.PointValue;
  ScoreAndRotate(run.game, point.PointWinner, point.PointLoser);
  ReportPointWon(run, gained);
}

void PlayGame(Run& run) {
  while (run.game.Lineup[kHolderSeat].Points < run.game.PointsToWin) PlayNextPoint(run);
}

}  // namespace kestora
