#pragma once
// The hint after the first-log-in audio question: the audio can always be adjusted with the Settings
// button. Modal, deletes itself when closed, closes when the pane signs out. GUI thread only.
#include "ui/foundation/baseDialog.h"

class QLabel;
class QPushButton;

class SettingsHelpDialog : public BaseDialog {
    Q_OBJECT
public:
    // pane: its notifySignOut() closes the dialog (none: nothing closes it but the user).
    SettingsHelpDialog(QWidget* pane, const QString& title);

    QLabel* hintLabel() const { return m_hint; }
    QPushButton* okButton() const { return m_ok; }

private:
    QLabel* m_hint = nullptr;
    QPushButton* m_ok = nullptr;
};
