#pragma once
// The client's message and question dialogs. Each is built with new, shows itself from its constructor,
// is modal and deletes itself when it closes; callers keep at most a pointer and clear it on the
// closing signal (for VYesNoDialog also in the Yes slot: an accepted VYesNoDialog emits no dlgClosed).
// VDialogFlash is a borderless notice in the screen's bottom-right corner for three seconds.
// GUI thread only.
#include "ui/foundation/baseDialog.h"

#include <QPointer>
#include <QSize>
#include <QString>
#include <QTimer>
#include <QWidget>

class QCloseEvent;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPaintEvent;
class QPushButton;
class QTextEdit;

// Box within which a message text is measured for its label's minimum size.
constexpr int kMessageMeasureWidth = 300;
constexpr int kMessageMeasureHeight = 500;

// Minimum size of a message label: the text measured at the sheet's "normal-text-size".
QSize messageTextMinimumSize(const QString& text);

class VDialog : public BaseDialog {
    Q_OBJECT
public:
    // slot, in SLOT() form, runs on the receiver after the dialog has closed through OK. With a parent,
    // the parent is shown and raised first. signOutSource's notifySignOut() closes the dialog. With a link
    // URL the link text (the whole message when empty) becomes a link opened by the desktop.
    VDialog(QObject* receiver, const char* slot, const QString& title, const QString& text, QWidget* parent = nullptr,
        bool beep = false, bool withCancel = false, bool yesNoWording = false, QObject* signOutSource = nullptr,
        const QString& linkUrl = QString(), Qt::Alignment alignment = Qt::AlignCenter,
        const QString& linkText = QString());

    void setText(const QString& text);
    QString text() const { return m_text; }

    QLabel* messageLabel() const { return m_label; }
    QPushButton* okButton() const { return m_okButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

signals:
    void vdlgClosed();
    void vdlgClosing(VDialog* dialog);

public slots:
    void onOK();
    void onLinkActivated(const QString& link);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* m_label = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QString m_text;
    bool m_closing = false;
};

class VYesNoDialog : public BaseDialog {
    Q_OBJECT
public:
    // Yes runs yesSlot through accepted(), No and every other ending run noSlot through rejected().
    VYesNoDialog(QWidget* receiver, const QString& title, const QString& text, const char* yesSlot, const char* noSlot,
        QWidget* parent = nullptr, bool okCancelWording = false);

    QPushButton* yesButton() const { return m_yesButton; }
    QPushButton* noButton() const { return m_noButton; }

signals:
    void dlgClosed();

public slots:
    void onYes();
    void onNo();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPushButton* m_yesButton = nullptr;
    QPushButton* m_noButton = nullptr;
    QPointer<QWidget> m_receiver;
    bool m_answered = false;
};

class VQuestionDialog : public BaseDialog {
    Q_OBJECT
public:
    // receiver only anchors the placement when there is no parent.
    VQuestionDialog(QWidget* receiver, const QString& title, const QString& text, QWidget* parent = nullptr);

    QTextEdit* textBox() const { return m_textBox; }
    QPushButton* okButton() const { return m_okButton; }

signals:
    void qdlgClosed(QString text, bool ok);

public slots:
    void onOk();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPushButton* m_okButton = nullptr;
    QPointer<QWidget> m_receiver;
    bool m_ok = false;
    QTextEdit* m_textBox = nullptr;
};

class VQuestionDlg : public BaseDialog {
    Q_OBJECT
public:
    static constexpr int kMaxInputLength = 64;

    VQuestionDlg(QObject* receiver, const char* slot, const QString& title, const QString& prompt,
        QWidget* parent = nullptr, bool beep = false, bool withCancel = false, bool yesNoWording = false,
        QObject* signOutSource = nullptr, const QString& linkUrl = QString(),
        Qt::Alignment alignment = Qt::AlignCenter);

    QLineEdit* lineEdit() const { return m_lineEdit; }
    QLabel* promptLabel() const { return m_promptLabel; }
    QPushButton* okButton() const { return m_okButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

signals:
    void vdlgClosed();
    void textOk(QString text);

public slots:
    void onOK();
    void onLinkActivated(const QString& link);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLineEdit* m_lineEdit = nullptr;
    QLabel* m_promptLabel = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    bool m_closing = false;
    // Set while a close other than by OK ends the dialog, so the OK action it runs does not ask again.
    bool m_endingWithoutOk = false;
};

class VDialogFlash : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 270;
    static constexpr int kHeight = 80;
    static constexpr int kScreenEdgeGap = 16;
    static constexpr int kLifetimeMs = 3000;

    VDialogFlash(const QString& title, const QString& text);

public slots:
    void onTimer();

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void placeInCorner();

    QTimer m_timer;
};
