/*
 * Holds the betting data in tables of fixed size: up to four bettors, each with up to 100 bets.
 * Money is in cents but a bet's amount is in whole dollars, so the two must be converted before
 * they are compared: a 5 dollar bet is 500 cents.
 */
#pragma once
// The bettors, their bets and the betting screens' shared state.
#include <cstdint>

#include "platform/machine.h"
#include "util/fixed_text.h"
#include "util/one_based.h"

namespace kestora {

using Cents = std::int64_t;

enum class BetType : std::uint8_t {
  Win = 0,
  Place = 1,
  Show = 2,
  Quinela = 3,
  Perfecta = 4,
  Trifecta = 5
};

constexpr int kMaxBets = 100;
constexpr int kMaxBettors = 4;
constexpr Cents kCentsPerDollar = 100;
constexpr Cents kStartingMoney = 100 * kCentsPerDollar;
constexpr int kTrifectaStake = 5;

struct Bet {
  OneBased<std::int16_t, 3> Posts;
  std::int32_t Amount = 0;  // whole dollars
  BetType Type = BetType::Win;
};

struct Bettor {
  FixedText<20> Name;
  Cents Money = 0;
  OneBased<Bet, kMaxBets> Bets;
  std::int16_t BetCount = 0;
};

struct BettingState {
  OneBased<Bettor, kMaxBettors> Bettors;
  std::int16_t CurrentBettor = 0;
  std::int16_t CurrentBet = 0;
  KeyCode Answer = 0;
  std::int16_t Cursor = 0;
  bool RecordsShown = false;
};

}  // namespace kestora
