#pragma once
// The face of the invitation dialogs: the title, the text centred between two stretches, and two
// buttons side by side below it, the second one dark. Its mode names the buttons: the wait for an
// invited user's answer offers Cancel and Close, an invitation received asks Yes (the focused default)
// or No. Built into the dialog's main widget; the dialog keeps its own behaviour. GUI thread only.
#include <QString>

class BaseDialog;
class QLabel;
class QPushButton;
class QWidget;

class InviteDialogFace {
public:
    enum class Mode { WaitForAnswer, AskToAccept };

    // Raises a parent first, then lays the face out in the dialog.
    InviteDialogFace(BaseDialog* dialog, Mode mode, const QString& title, const QString& text, QWidget* parent);

    // Shows the dialog (not modal), centred over the parent, or over the window when there is no parent,
    // raised and active; in AskToAccept mode Yes has the focus.
    void show(QWidget* window, QWidget* parent);

    QLabel* messageLabel() const { return m_label; }
    // Cancel or Yes.
    QPushButton* firstButton() const { return m_first; }
    // Close or No.
    QPushButton* secondButton() const { return m_second; }

private:
    BaseDialog* m_dialog;
    Mode m_mode;
    QLabel* m_label = nullptr;
    QPushButton* m_first = nullptr;
    QPushButton* m_second = nullptr;
};
