#pragma once

#include "platform/media/animation_area.h"
#include "platform/media/sound_player.h"
#include "platform/system/clock.h"
#include "platform/system/random_source.h"
#include "platform/ui/prompts.h"

#include <QStringList>

#include <deque>
#include <functional>
#include <vector>

// Test doubles for the game's collaborators: they record what the game asked for and answer
// from a script.

// Records every box; answers each from the front of its script (default: No, empty text,
// cancelled dialog). A box with no scripted answer fails the test that did not expect it only
// through what it records, never by blocking.
class ScriptedPrompts final : public Prompts {
public:
    struct Box {
        enum class Kind { Message, Input, OpenFile, OpenOrNewFile, SaveFile } kind;
        QString text; // message text, input prompt or dialog title
        QString title;
        Icon icon = Icon::Information;
        Buttons buttons = Buttons::Ok;
        QString defaultText;               // input default, or the dialog's filter
        QString folder;                    // the dialog's initial folder
        Answer defaultAnswer = Answer::Ok; // the button Enter presses
    };

    Answer message(const QString& text, const QString& title, Icon icon, Buttons buttons,
                   Answer defaultAnswer) override;
    QString input(const QString& prompt, const QString& title, const QString& defaultText) override;
    QString openFile(const QString& title, const QString& filter,
                     const QString& initialFolder) override;
    QString openOrNewFile(const QString& title, const QString& filter,
                          const QString& initialFolder) override;
    QString saveFile(const QString& title, const QString& filter,
                     const QString& initialFolder) override;

    std::vector<Box> boxes;
    std::deque<Answer> answers;
    std::deque<QString> inputs;
    std::deque<QString> files;
    // Runs when a box is shown, before it is answered: what a player does while it is up.
    std::function<void(const Box&)> onBox;

private:
    QString fileBox(Box::Kind kind, const QString& title, const QString& filter,
                    const QString& initialFolder);
};

class RecordingSoundPlayer final : public SoundPlayer {
public:
    void play(const QString& path) override { played << path; }
    void stop() override { ++stops; }

    // The names of the sounds played, without folder and extension.
    QStringList names() const;

    QStringList played;
    int stops = 0;
};

class RecordingAnimationArea final : public AnimationArea {
public:
    void load(const QString& path) override;
    void play() override { calls << QStringLiteral("play"); }
    void stop() override { calls << QStringLiteral("stop"); }
    void rewind() override { calls << QStringLiteral("rewind"); }
    void goToFrame(int frame) override { calls << QStringLiteral("frame %1").arg(frame); }

    QStringList calls;
};

// Fractions from a list, round and round; or a seeded generator.
class ListRandom final : public RandomSource {
public:
    explicit ListRandom(std::vector<double> values) : m_values(std::move(values)) {}
    double next() override { return m_values[m_next++ % m_values.size()]; }

private:
    std::vector<double> m_values;
    std::size_t m_next = 0;
};

class FixedClock final : public Clock {
public:
    QTime timeOfDay() const override { return time; }
    QDate today() const override { return date; }
    QTime time{12, 0, 0};
    QDate date{2026, 12, 21};
};
