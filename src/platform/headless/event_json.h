#pragma once
// A game event as the fields of one transcript line: "event" names it, the others hold what it
// tells, seats as [post,"name"], prices as [over,under], pairs as [first,second,odds].
#include <string>

#include "platform/game_event.h"

namespace kestora {

// Appends ,"event":"PointWon",... to an open JSON object.
void AppendEventFields(std::string& out, const GameEvent& event);

}  // namespace kestora
