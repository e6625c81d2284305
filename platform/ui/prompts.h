#pragma once

#include <QString>

class QWidget;

// The modal boxes both programs show: message boxes, the input box and the open-file dialog.
// Windows get one through their constructor, so tests can record every box and answer it.
class Prompts {
public:
    enum class Icon { Information, Question, Warning, Critical };
    // YesNoCancel asks whether to keep typed work: "Salva", "Non salvare", "Annulla".
    // YesCancel confirms a step that may be called off: "Sì", "Annulla".
    enum class Buttons { Ok, YesNo, YesNoCancel, YesCancel };
    enum class Answer { Ok, Yes, No, Cancel };

    virtual ~Prompts() = default;

    // `defaultAnswer` is the button that Enter presses in a Yes/No box. A question whose Yes
    // destroys data defaults to No, so that a hurried Enter keeps it.
    virtual Answer message(const QString& text, const QString& title, Icon icon, Buttons buttons,
                           Answer defaultAnswer = Answer::Yes) = 0;
    // Returns the text typed, or empty text when cancelled.
    virtual QString input(const QString& prompt, const QString& title,
                          const QString& defaultText = {}) = 0;
    // `filter` in the platform's form, e.g. "Lista Domande (*.dom)". Returns the chosen path,
    // or empty text when cancelled.
    virtual QString openFile(const QString& title, const QString& filter,
                             const QString& initialFolder = {}) = 0;
    // The same, for a file that need not exist yet (opening a missing list creates it).
    virtual QString openOrNewFile(const QString& title, const QString& filter,
                                  const QString& initialFolder = {}) = 0;
    // A file to write: the platform's save dialog, which asks before an existing file is
    // replaced. `initialFolder` may end in a file name, which the dialog then proposes.
    // Returns the chosen path, or empty text when cancelled.
    virtual QString saveFile(const QString& title, const QString& filter,
                             const QString& initialFolder = {}) = 0;
};

// The question-list filter of every list dialog.
inline const QString kListFilter = QStringLiteral("Lista Domande (*.dom)");

// Prompts shown with Qt's standard dialogs over `parent`.
class QtPrompts final : public Prompts {
public:
    explicit QtPrompts(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }

    Answer message(const QString& text, const QString& title, Icon icon, Buttons buttons,
                   Answer defaultAnswer) override;
    QString input(const QString& prompt, const QString& title, const QString& defaultText) override;
    QString openFile(const QString& title, const QString& filter,
                     const QString& initialFolder) override;
    QString openOrNewFile(const QString& title, const QString& filter,
                          const QString& initialFolder) override;
    QString saveFile(const QString& title, const QString& filter,
                     const QString& initialFolder) override;

    // The least width of an input box whose title is to show whole in its caption.
    static int widthForCaption(const QString& title);

private:
    QWidget* m_parent;
};
