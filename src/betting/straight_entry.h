#pragma once
// Entry of a Win, Place or Show bet over the board on screen, and the two steps the combination
// bets share: choosing a post on the board rows and typing a stake.
#include <cstdint>
#include <string_view>

#include "platform/game_event.h"
#include "run/bettors.h"
#include "run/game_state.h"
#include "util/fixed_text.h"
#include "util/one_based.h"

namespace kestora {

struct Run;

// Posts a bet has already taken, indexed by post number.
using TakenPosts = OneBased<bool, kPosts>;

// Fills slot `CurrentBet` + 1 with a bet of `type` and asks for its confirmation; a declined
// bet gives the slot back. The outcome is in `CurrentBet` and `Answer`.
void EnterStraightBet(Run& run, BetType type);

// Moves a white highlight over the board rows (Up/Down, or "H"/"P", wrapping, skipping taken
// posts) until Enter; returns the post, its row left white and the drawing colour at 63.
std::int16_t ChoosePost(Run& run, TakenPosts taken = {});

// Reads up to five digits at (500, 310) until Enter; an empty entry is $0.
std::int32_t EnterAmount(Run& run);

// A bet read back for confirmation: "$", the stake right-aligned in 8 with 2 decimals, and the
// posts the caller appends.
using ReadBackLine = FixedText<64>;
ReadBackLine StakeReadBack(std::int32_t amount);

// Asks "Is this bet correct?" under the read-back; a "N" gives the slot back.
void ConfirmBet(Run& run);

// The bet in the slot being entered.
Bet& CurrentBetSlot(Run& run);

// A bet as the speech is told it, its posts named by their players.
BetTold TellBet(const Run& run, const Bet& bet);
// Reports a character typed into `now`, or erased from it.
void ReportTyped(Run& run, char typed, char erased, std::string_view now);

}  // namespace kestora
