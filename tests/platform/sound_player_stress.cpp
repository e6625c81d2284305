// Drives the sound player as the game does, only far faster: sounds replacing each other and
// stops, at every stage of a load, for as many rounds as asked. A watchdog thread prints every
// thread's stack and fails the run when a round takes longer than it ever should.
//
//   sound_player_stress ROUNDS SOUND...
//
// Exit status: 0 when every round ended, 2 when one hung.

#include "platform/media/sound_player.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

#include <unistd.h>

namespace {

std::atomic<int> g_round{0};
std::atomic<bool> g_done{false};

// A round that has not ended after this long is stuck: a round takes milliseconds.
constexpr auto kStuck = std::chrono::seconds(30);

void watch() {
    int seen = -1;
    auto since = std::chrono::steady_clock::now();
    while (!g_done) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const int round = g_round;
        const auto now = std::chrono::steady_clock::now();
        if (round != seen) {
            seen = round;
            since = now;
        } else if (now - since > kStuck) {
            std::fprintf(stderr, "HANG in round %d\n", round);
            const std::string command = "gdb -p " + std::to_string(getpid()) +
                                        " -batch -ex 'thread apply all bt' 1>&2 2>/dev/null";
            if (std::system(command.c_str()) != 0) {
                std::fprintf(stderr, "(no stacks: gdb failed)\n");
            }
            std::_Exit(2);
        }
    }
}

// Lets the event loop run for about `ms` milliseconds (0: one pass), as the game's own waits do.
void runEvents(int ms) {
    if (ms == 0) {
        QCoreApplication::processEvents();
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: sound_player_stress ROUNDS SOUND...\n");
        return 1;
    }
    const int rounds = args.at(1).toInt();
    const QStringList sounds = args.mid(2);
    std::thread watchdog(watch);

    std::mt19937 random(12345);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    QElapsedTimer clock;
    clock.start();
    auto player = makeSoundPlayer();
    qint64 playTime = 0;
    qint64 longestPlay = 0;
    int plays = 0;
    for (int round = 0; round < rounds; ++round) {
        g_round = round;
        // Each round is a few requests with varied amounts of event processing between them,
        // so that they meet the backend at every stage of a load.
        const int requests = 1 + pick(4);
        for (int i = 0; i < requests; ++i) {
            switch (pick(8)) {
            case 0:
                player->stop();
                break;
            case 1:
                player->play(QStringLiteral("/nonexistent/sound.mp3"));
                break;
            default: {
                // What a sound costs the game's thread.
                QElapsedTimer asking;
                asking.start();
                player->play(sounds.at(pick(static_cast<int>(sounds.size()))));
                const qint64 spent = asking.nsecsElapsed();
                playTime += spent;
                longestPlay = std::max(longestPlay, spent);
                ++plays;
                break;
            }
            }
            switch (pick(4)) {
            case 0:
                break;
            case 1:
                runEvents(0);
                break;
            default:
                runEvents(pick(30));
                break;
            }
        }
        if (pick(40) == 0) {
            player = makeSoundPlayer(); // the old one goes, whatever it is doing
        }
        if (round % 500 == 499) {
            std::fprintf(stderr, "%d rounds, %.1f s\n", round + 1,
                         static_cast<double>(clock.elapsed()) / 1000.0);
        }
    }
    player.reset();
    runEvents(100);
    g_done = true;
    watchdog.join();
    std::printf("play() on the game's thread: %.3f ms on average, %.1f ms at most (%d plays)\n",
                static_cast<double>(playTime) / std::max(plays, 1) / 1e6,
                static_cast<double>(longestPlay) / 1e6, plays);
    std::printf("%d rounds, no hang, %.1f s\n", rounds,
                static_cast<double>(clock.elapsed()) / 1000.0);
    return 0;
}
