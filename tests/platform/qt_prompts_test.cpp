/*
 * Checks which button Enter presses in the real message box that QtPrompts shows. A table of
 * button sets and defaults feeds one test, which opens the box through a helper and compares the
 * answer it returns. The helper must queue the key press before it opens the box, because
 * message() gives its answer only once the box is closed.
 */
#include "platform/ui/prompts.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

// The table's columns and QFETCH need both enums known to Qt's metatype system.
Q_DECLARE_METATYPE(Prompts::Buttons)
Q_DECLARE_METATYPE(Prompts::Answer)

namespace {

// The real message box, answered by pressing Enter as soon as it is up. The box is closed
// whatever happens, so that a fault can never leave the test waiting on it.
Prompts::Answer answerWithEnter(Prompts::Buttons buttons, Prompts::Answer defaultAnswer) {
    // Fires only when an event loop runs, which here is the one message() starts for the box.
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            return;
        }
        QTest::keyClick(box, Qt::Key_Return);
        if (box->isVisible()) {
            box->reject();
        }
    });
    QtPrompts prompts;
    return prompts.message(QStringLiteral("Sei sicuro?"), QStringLiteral("Attenzione"),
                           Prompts::Icon::Question, buttons, defaultAnswer);
}

} // namespace

class QtPromptsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void enterPressesTheButtonTheQuestionNamesAsDefault_data() {
        QTest::addColumn<Prompts::Buttons>("buttons");
        QTest::addColumn<Prompts::Answer>("defaultAnswer");
        QTest::addColumn<Prompts::Answer>("answer");
        QTest::newRow("a question defaults to Yes")
            << Prompts::Buttons::YesNo << Prompts::Answer::Yes << Prompts::Answer::Yes;
        QTest::newRow("one that destroys data defaults to No")
            << Prompts::Buttons::YesNo << Prompts::Answer::No << Prompts::Answer::No;
        // The default passed here, No, is not a button of an OK box: Enter must still press OK and
        // give that answer.
        QTest::newRow("a message has only OK")
            << Prompts::Buttons::Ok << Prompts::Answer::No << Prompts::Answer::Ok;
    }
    void enterPressesTheButtonTheQuestionNamesAsDefault() {
        QFETCH(Prompts::Buttons, buttons);
        QFETCH(Prompts::Answer, defaultAnswer);
        QFETCH(Prompts::Answer, answer);
        QCOMPARE(answerWithEnter(buttons, defaultAnswer), answer);
    }
};

std::unique_ptr<QObject> makeQtPromptsTest() {
    return std::make_unique<QtPromptsTest>();
}

#include "qt_prompts_test.moc"
