#include "platform/ui/prompts.h"

#include <QApplication>
#include <QInputDialog>
#include <QTest>
#include <QTimer>

// The real input box, answered by a timer that finds it once it is up.
class InputBoxTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theNamePromptIsWideEnoughForItsWholeTitle() {
        QtPrompts prompts;
        QString title;
        int width = 0;
        QTimer answer;
        answer.setInterval(0);
        connect(&answer, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget())) {
                answer.stop();
                title = box->windowTitle();
                width = box->width();
                box->reject();
            }
        });
        answer.start();
        QCOMPARE(prompts.input(QStringLiteral("Digita il tuo nome:"),
                               QStringLiteral("Inserisci il tuo nome:"), QStringLiteral("Anna")),
                 QString());
        QCOMPARE(title, QStringLiteral("Inserisci il tuo nome:"));
        QVERIFY(width >= QtPrompts::widthForCaption(title));
        // Wider than the title in a bold caption font, with room for the caption's buttons.
        QFont caption = QApplication::font();
        caption.setBold(true);
        QVERIFY(width > QFontMetrics(caption).horizontalAdvance(title) + 100);
    }
};

QTEST_MAIN(InputBoxTest)
#include "input_box_test.moc"
