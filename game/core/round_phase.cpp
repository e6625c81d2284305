#include "game/core/round_phase.h"

#include <array>

namespace tessaro {

namespace {

using enum Response;

// Rows by phase, columns by command, in the order the enums declare them.
// clang-format off
constexpr std::array<std::array<Response, kCommands>, kPhases> kTable = {{
    //                NewGame    LoadList     Choose   Confirm  Withdraw WalkAway Lifeline
    /* Idle */       {Acts,      StartsAGame, Refused, Refused, Refused, Refused, Refused},
    // Another list waits for the end of a draw, which belongs to the game it was started for.
    /* Drawing */    {Acts,      Refused,     Refused, Refused, Refused, Refused, Refused},
    /* Question */   {Acts,      Acts,        Acts,    Refused, Refused, Acts,    Acts},
    /* Confirming */ {Acts,      Acts,        Refused, Acts,    Acts,    Acts,    Acts},
    // The verdict records this game's result: the door and the lifelines wait for it.
    /* Verdict */    {Acts,      Acts,        Refused, Refused, Refused, Refused, Refused},
    // The prize is owed from its verdict: a command that cuts the victory short records it.
    /* Victory */    {PaysFirst, PaysFirst,   Refused, Refused, Refused, Refused, Refused},
    /* Closing */    {Refused,   Refused,     Refused, Refused, Refused, Refused, Refused},
}};
// clang-format on

} // namespace

Response respond(RoundPhase phase, RoundCommand command) {
    return kTable[static_cast<std::size_t>(phase)][static_cast<std::size_t>(command)];
}

} // namespace tessaro
