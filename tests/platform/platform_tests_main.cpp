#include <QApplication>
#include <QTest>

#include <memory>

std::unique_ptr<QObject> makeLottieAnimationAreaTest();
std::unique_ptr<QObject> makeQtPromptsTest();
std::unique_ptr<QObject> makePixelCacheTest();

int main(int argc, char** argv) {
    // Run without a display even when started by hand, as the suite does.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    int failures = 0;
    for (const auto& test :
         {makeLottieAnimationAreaTest(), makeQtPromptsTest(), makePixelCacheTest()}) {
        failures += QTest::qExec(test.get(), argc, argv);
    }
    return failures == 0 ? 0 : 1;
}
