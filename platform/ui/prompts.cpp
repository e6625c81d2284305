/*
 * Asks the user things through modal Qt dialogs, each built for one question, run with exec() and
 * reduced to a plain answer or text. Message boxes translate the button pressed into an Answer,
 * while the file choosers only return a path and leave opening or writing to the caller.
 */
#include "platform/ui/prompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

int QtPrompts::widthForCaption(const QString& title) {
    // Window managers draw the caption bold and a little larger than the text, beside an icon
    // and three buttons; a box narrower than that shows its title cut in the middle.
    QFont caption = QApplication::font();
    caption.setBold(true);
    // An application font of 10 points is measured here as bold 12.
    caption.setPointSizeF(caption.pointSizeF() * 1.2);
    constexpr int kIconAndButtons = 150;
    // A title 200 pixels wide asks for 350.
    return QFontMetrics(caption).horizontalAdvance(title) + kIconAndButtons;
}

// The default answer counts only for the Yes/No and Yes/Cancel boxes; the other two ignore it.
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
        // Any default other than No puts the focus on Yes.
        box.setDefaultButton(defaultAnswer == Answer::No ? QMessageBox::No : QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
    }
    if (buttons == Buttons::YesNoCancel) {
        box.setStandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        // The buttons exist only once setStandardButtons has made them, so their texts are set
        // afterwards.
        box.button(QMessageBox::Save)->setText(QStringLiteral("&Salva"));
        box.button(QMessageBox::Discard)->setText(QStringLiteral("&Non salvare"));
        box.button(QMessageBox::Cancel)->setText(QStringLiteral("Annulla"));
        box.setDefaultButton(QMessageBox::Save);
        // Escape or closing the box then counts as Cancel, never as discarding.
        box.setEscapeButton(QMessageBox::Cancel);
        switch (box.exec()) {
        case QMessageBox::Save:
            return Answer::Yes;
        case QMessageBox::Discard:
            return Answer::No;
        default:
            return Answer::Cancel;
        }
    }
    if (buttons == Buttons::YesCancel) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::Cancel);
        box.button(QMessageBox::Cancel)->setText(QStringLiteral("Annulla"));
        // Here the leaning is the other way: any default other than Yes falls to Cancel.
        box.setDefaultButton(defaultAnswer == Answer::Yes ? QMessageBox::Yes : QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
        return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::Cancel;
    }
    // Reached for the remaining button set, where the answer is Ok however the box is closed.
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return Answer::Ok;
}

// Cancelling gives an empty text, just as accepting an empty field does.
QString QtPrompts::input(const QString& prompt, const QString& title, const QString& defaultText) {
    QInputDialog dialog(m_parent);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setLabelText(prompt);
    dialog.setWindowTitle(title);
    dialog.setTextValue(defaultText);
    // The dialog's layout sets its least size: widen the field it is built round.
    if (auto* field = dialog.findChild<QLineEdit*>()) {
        const QMargins margins = dialog.layout() ? dialog.layout()->contentsMargins() : QMargins();
        // The margins are taken off so that the dialog, not the field, reaches the caption's
        // width: 350 with margins of 10 on each side leaves 330 for the field.
        field->setMinimumWidth(widthForCaption(title) - margins.left() - margins.right());
    }
    return dialog.exec() == QDialog::Accepted ? dialog.textValue() : QString();
}

QString QtPrompts::openFile(const QString& title, const QString& filter,
                            const QString& initialFolder) {
    // Qt takes the folder before the filter, the reverse of this method's order. Only an existing
    // file can be chosen, and cancelling gives an empty path.
    return QFileDialog::getOpenFileName(m_parent, title, initialFolder, filter);
}

namespace {

// A name typed without its extension gets the one the filter promises.
QString chooseFile(QWidget* parent, const QString& title, const QString& filter,
                   const QString& initialFolder, QFileDialog::AcceptMode mode) {
    QFileDialog dialog(parent, title, initialFolder, filter);
    dialog.setAcceptMode(mode);
    // AnyFile accepts a name that does not exist yet, even in an open dialog, which openOrNewFile
    // depends on.
    dialog.setFileMode(QFileDialog::AnyFile);
    // Takes the first extension in the filter: "Testi (*.txt *.csv)" gives "txt". A filter of
    // "*.*" has no match, so typed names stay as they are.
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
    // The path returned may name a file that does not exist; nothing is created here.
    return chooseFile(m_parent, title, filter, initialFolder, QFileDialog::AcceptOpen);
}

QString QtPrompts::saveFile(const QString& title, const QString& filter,
                            const QString& initialFolder) {
    // In save mode the dialog itself asks before an existing file is chosen for replacement.
    return chooseFile(m_parent, title, filter, initialFolder, QFileDialog::AcceptSave);
}
