/*
 * Answers prompts from scripted queues and notes what was asked, so that code which opens boxes
 * can run with nobody at the screen. Each box is recorded first, then shown to the `onBox` hook,
 * and only then answered from the front of its queue. Messages, text inputs and file dialogs have
 * separate queues, and an empty one gives a fallback instead of waiting. The sound and animation
 * doubles only keep lists of calls.
 */
#include "support/doubles.h"

#include <QFileInfo>

Prompts::Answer ScriptedPrompts::message(const QString& text, const QString& title, Icon icon,
                                         Buttons buttons, Answer defaultAnswer) {
    // A box with only an Ok button is recorded with Ok as its default, whatever the caller passed.
    boxes.push_back({Box::Kind::Message,
                     text,
                     title,
                     icon,
                     buttons,
                     {},
                     {},
                     buttons == Buttons::Ok ? Answer::Ok : defaultAnswer});
    // The hook runs before the queue is read, so it can still script the answer to this very box.
    if (onBox) {
        onBox(boxes.back());
    }
    // Unanswered, a box takes the answer that changes least.
    Answer answer = buttons == Buttons::Ok      ? Answer::Ok
                    : buttons == Buttons::YesNo ? Answer::No
                                                : Answer::Cancel;
    if (!answers.empty()) {
        answer = answers.front();
        answers.pop_front();
    }
    return answer;
}

QString ScriptedPrompts::input(const QString& prompt, const QString& title,
                               const QString& defaultText) {
    boxes.push_back(
        {Box::Kind::Input, prompt, title, Icon::Question, Buttons::Ok, defaultText, {}});
    if (onBox) {
        onBox(boxes.back());
    }
    // Unscripted input comes back empty even when the box offered a default text.
    if (inputs.empty()) {
        return {};
    }
    QString text = inputs.front();
    inputs.pop_front();
    return text;
}

// The three file dialogs share one queue, so paths must be scripted in the order the dialogs open,
// whatever their kind.
QString ScriptedPrompts::fileBox(Box::Kind kind, const QString& title, const QString& filter,
                                 const QString& initialFolder) {
    boxes.push_back({kind, title, title, Icon::Question, Buttons::Ok, filter, initialFolder});
    if (onBox) {
        onBox(boxes.back());
    }
    if (files.empty()) {
        return {};
    }
    QString path = files.front();
    files.pop_front();
    return path;
}

QString ScriptedPrompts::openFile(const QString& title, const QString& filter,
                                  const QString& initialFolder) {
    return fileBox(Box::Kind::OpenFile, title, filter, initialFolder);
}

QString ScriptedPrompts::openOrNewFile(const QString& title, const QString& filter,
                                       const QString& initialFolder) {
    return fileBox(Box::Kind::OpenOrNewFile, title, filter, initialFolder);
}

QString ScriptedPrompts::saveFile(const QString& title, const QString& filter,
                                  const QString& initialFolder) {
    return fileBox(Box::Kind::SaveFile, title, filter, initialFolder);
}

QStringList RecordingSoundPlayer::names() const {
    QStringList result;
    for (const QString& path : played) {
        // Drops the folder and the last extension only: `a/b.c.wav` becomes `b.c`.
        result << QFileInfo(path).completeBaseName();
    }
    return result;
}

void RecordingAnimationArea::load(const QString& path) {
    calls << QStringLiteral("load ") + QFileInfo(path).fileName();
}
