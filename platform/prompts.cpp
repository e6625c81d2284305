/*
 * Asks the user questions through modal Qt dialogs, each a child of the same parent widget and
 * each blocking its caller until it is closed. Message boxes come back as an answer, text and file
 * dialogs as a string that is empty when the user cancels. Opening an existing file uses Qt's
 * ready-made dialog, while open-or-new and save share one helper and differ only in its accept
 * mode.
 */
#include "platform/prompts.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QRegularExpression>

Prompts::Answer QtPrompts::message(const QString& text, const QString& title, Icon icon,
                                   Buttons buttons, Answer defaultAnswer) {
    QMessageBox box(m_parent);
    box.setText(text);
    box.setWindowTitle(title);
    switch (icon) {
    case Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Icon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case Icon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case Icon::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    }
    if (buttons == Buttons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // Any default other than No, Ok included, puts the default on the Yes button.
        box.setDefaultButton(defaultAnswer == Answer::No ? QMessageBox::No : QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return Answer::Ok;
}

QString QtPrompts::input(const QString& prompt, const QString& title, const QString& defaultText) {
    QInputDialog dialog(m_parent);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setLabelText(prompt);
    dialog.setWindowTitle(title);
    dialog.setTextValue(defaultText);
    // A caller testing for an empty string cannot tell a cancelled dialog from an empty text that
    // was accepted.
    return dialog.exec() == QDialog::Accepted ? dialog.textValue() : QString();
}

QString QtPrompts::openFile(const QString& title, const QString& filter,
                            const QString& initialFolder) {
    return QFileDialog::getOpenFileName(m_parent, title, initialFolder, filter);
}

namespace {

// A name typed without its extension gets the one the filter promises.
QString chooseFile(QWidget* parent, const QString& title, const QString& filter,
                   const QString& initialFolder, QFileDialog::AcceptMode mode) {
    QFileDialog dialog(parent, title, initialFolder, filter);
    dialog.setAcceptMode(mode);
    // AnyFile lets a name that does not exist yet be accepted, even in open mode; openOrNewFile
    // depends on this.
    dialog.setFileMode(QFileDialog::AnyFile);
    const QRegularExpressionMatch suffix =
        QRegularExpression(QStringLiteral("\\*\\.(\\w+)")).match(filter);
    if (suffix.hasMatch()) {
        dialog.setDefaultSuffix(suffix.captured(1));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().front();
}

} // namespace

QString QtPrompts::openOrNewFile(const QString& title, const QString& filter,
                                 const QString& initialFolder) {
    return chooseFile(m_parent, title, filter, initialFolder, QFileDialog::AcceptOpen);
}

QString QtPrompts::saveFile(const QString& title, const QString& filter,
                            const QString& initialFolder) {
    return chooseFile(m_parent, title, filter, initialFolder, QFileDialog::AcceptSave);
}
