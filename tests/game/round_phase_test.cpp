/*
 * Asks respond what each command does in each phase of a round and compares the answers with the
 * rules written out here. phasesWhere turns the question round: it collects the phases in which a
 * command gets one given response, so a phase gained or lost by mistake changes the list. The
 * tests cover ordinary play, a victory whose prize is still to be paid, and a program that is
 * closing.
 */
#include "game/core/round_phase.h"

#include <QTest>

#include <vector>

using namespace tessaro;

namespace {

// phasesWhere returns phases in this order, so the expected lists below must follow it too. A
// phase left out here would escape those checks.
const std::vector<RoundPhase> kAllPhases = {
    RoundPhase::Idle,    RoundPhase::Drawing, RoundPhase::Question, RoundPhase::Confirming,
    RoundPhase::Verdict, RoundPhase::Victory, RoundPhase::Closing};

// The phases in which `command` gets `response`.
std::vector<RoundPhase> phasesWhere(RoundCommand command, Response response) {
    std::vector<RoundPhase> found;
    for (const RoundPhase phase : kAllPhases) {
        if (respond(phase, command) == response) {
            found.push_back(phase);
        }
    }
    return found;
}

} // namespace

// Both types travel through the data columns of QTest, which needs them known as meta types.
Q_DECLARE_METATYPE(RoundCommand)
Q_DECLARE_METATYPE(std::vector<RoundPhase>)

// The command table read by command: where each one acts. The whole-game tests check the same
// rules through the real window; these say them in one place, without one.
class RoundPhaseTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void eachCommandActsOnlyWhereTheBoardCanTakeIt_data() {
        QTest::addColumn<RoundCommand>("command");
        QTest::addColumn<std::vector<RoundPhase>>("acting");
        using enum RoundPhase;
        QTest::newRow("an answer is chosen only at a question")
            << RoundCommand::ChooseOption << std::vector{Question};
        QTest::newRow("SI only to the final question")
            << RoundCommand::Confirm << std::vector{Confirming};
        QTest::newRow("NO only to the final question")
            << RoundCommand::Withdraw << std::vector{Confirming};
        QTest::newRow("the door only in a game waiting for its answer")
            << RoundCommand::WalkAway << std::vector{Question, Confirming};
        QTest::newRow("a lifeline only in a game waiting for its answer")
            << RoundCommand::Lifeline << std::vector{Question, Confirming};
        // Victory is absent because the response there is PaysFirst, not Acts; the next test
        // checks that.
        QTest::newRow("a new game replaces any board, the victory's once its prize is paid")
            << RoundCommand::NewGame << std::vector{Idle, Drawing, Question, Confirming, Verdict};
        // Idle is absent because the response there is StartsAGame. Drawing is absent because the
        // command must not act while a draw is running.
        QTest::newRow("another list waits for a draw and replaces a game")
            << RoundCommand::LoadList << std::vector{Question, Confirming, Verdict};
    }
    void eachCommandActsOnlyWhereTheBoardCanTakeIt() {
        QFETCH(RoundCommand, command);
        QFETCH(std::vector<RoundPhase>, acting);
        QCOMPARE(phasesWhere(command, Response::Acts), acting);
    }

    void aVictoryCutShortIsPaidFirstAndAnIdleBoardTakesAListAsANewGame() {
        const std::vector<RoundPhase> victory = {RoundPhase::Victory};
        QCOMPARE(phasesWhere(RoundCommand::NewGame, Response::PaysFirst), victory);
        QCOMPARE(phasesWhere(RoundCommand::LoadList, Response::PaysFirst), victory);
        QCOMPARE(phasesWhere(RoundCommand::LoadList, Response::StartsAGame),
                 std::vector{RoundPhase::Idle});
        // Only those two cut it short; the rest wait for the payout, the lifelines too (the
        // round's own level check hides this cell from every whole-game test).
        for (const RoundCommand command :
             {RoundCommand::ChooseOption, RoundCommand::Confirm, RoundCommand::Withdraw,
              RoundCommand::WalkAway, RoundCommand::Lifeline}) {
            QCOMPARE(respond(RoundPhase::Victory, command), Response::Refused);
        }
    }

    void aProgramThatIsEndingTakesNoCommand() {
        // Commands are taken as the numbers 0 to kCommands - 1, so the enumerators must have no
        // gaps and kCommands must keep up with them.
        for (int command = 0; command < kCommands; ++command) {
            QCOMPARE(respond(RoundPhase::Closing, static_cast<RoundCommand>(command)),
                     Response::Refused);
        }
    }
};

QTEST_MAIN(RoundPhaseTest)
#include "round_phase_test.moc"
