#pragma once
// File choosers and the line edit in which files and folders are named. GUI thread only.
#include <QFileDialog>
#include <QLineEdit>
#include <QString>
#include <QTimer>
#include <QValidator>
#include <functional>

class QKeyEvent;

// The "Save As" chooser: modal, shown at once; Escape rejects, Return accepts, other keys that reach the
// dialog itself are dropped.
class QtSaveAsDialog : public QFileDialog {
    Q_OBJECT
public:
    QtSaveAsDialog(QWidget* parent, const QString& directory, const QString& defaultSuffix, const QString& nameFilter,
        const QString& fileName);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// A chooser that hands the chosen files to a slot of its owner, followed by an empty list when it ends
// (receivers act on a non-empty list). Without a slot it is a plain chooser the caller drives.
class VFileDialog : public QFileDialog {
    Q_OBJECT
public:
    VFileDialog(QWidget* receiver, const char* slot);
    // The same with the files handed to a function; the owner is the chooser's parent.
    VFileDialog(QWidget* owner, std::function<void(const QStringList&)> chosen);

    void showRaiseActivate();

public slots:
    void onFinished();

private:
    void attachTo(QWidget* owner);
};

class QFileNameEdit;

class QFileNameValidator : public QValidator {
    Q_OBJECT
public:
    explicit QFileNameValidator(QFileNameEdit* edit);

    // Examines only the character before the cursor: a forbidden one is refused with the tip.
    State validate(QString& text, int& pos) const override;

private:
    QFileNameEdit* m_edit;
};

class QFileNameEdit : public QLineEdit {
    Q_OBJECT
public:
    static constexpr int kToolTipDismissMs = 5000;

    explicit QFileNameEdit(QWidget* parent = nullptr);

    // Replaces every forbidden character with "_" (in place) and sets the result; false when any was.
    virtual bool setFileName(QString& name);
    bool isValidName(const QString& text) const;
    bool isForbidden(QChar c) const;
    void showInvalidCharacterTip();
    // The text of the tip that lists the forbidden characters.
    QString invalidCharacterTipText() const;

public slots:
    void onDismissToolTip();

private:
    QFileNameValidator m_validator;
    QTimer m_dismissTimer;
    QString m_forbidden;
};
