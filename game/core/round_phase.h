#pragma once

// What each command of the game does in each phase of a round, decided in one table rather than
// by guards in every handler. The window tells which phase its board is in; every command asks
// the table before it acts. The phases follow one another so (docs/architecture.md draws it):
// Idle, Drawing, then Question and Confirming until an answer is confirmed, Verdict, and then
// the next Question, Idle after a wrong answer, or Victory after the fifteenth right one.
namespace tessaro {

enum class RoundPhase {
    Idle,       // no game in play: before the first, or after one ended
    Drawing,    // the questions are being drawn behind the loading panel
    Question,   // a question waits for an answer
    Confirming, // an answer was chosen: "E' la tua risposta definitiva?" waits for SI or NO
    Verdict,    // the suspense, the verdict's blink and message of an answer confirmed
    Victory,    // the top prize won: its blink and the payout fifteen seconds later
    Closing,    // the program is ending
};
inline constexpr int kPhases = 7;

enum class RoundCommand {
    NewGame,      // "Nuova Partita"
    LoadList,     // "Carica Lista Domande"
    ChooseOption, // a click or key on an answer
    Confirm,      // SI
    Withdraw,     // NO
    WalkAway,     // the door
    Lifeline,     // 50:50, the phone call, the audience
};
inline constexpr int kCommands = 7;

enum class Response {
    Refused,     // nothing happens
    Acts,        // the command does what it does
    PaysFirst,   // the top prize owed is recorded first, then the command acts
    StartsAGame, // another list on a board with no game: a new game from it
};

Response respond(RoundPhase phase, RoundCommand command);

} // namespace tessaro
