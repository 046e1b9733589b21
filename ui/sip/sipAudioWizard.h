#pragma once
// The add-bridge wizard: page 1 asks for the bridge's name, conference code and leader PIN, page 2
// explains the recording and hands the values to the call dialog in recording mode, which records the
// dialing template while the user answers the bridge's prompts. Both pages belong to the room window's
// start dialog. GUI thread only.
#include "ui/foundation/baseDialog.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class SipAudioMain1;
class SipRoomHost;

namespace Ui {
struct SipWizard1 {
    QLabel* mainLabel = nullptr;
    QLabel* nameLabel = nullptr;
    QLineEdit* nameEdit = nullptr;
    QLabel* label = nullptr;
    QLabel* confLabel = nullptr;
    QLineEdit* confEdit = nullptr;
    QLabel* leaderLabel = nullptr;
    QLineEdit* leaderEdit = nullptr;
    QLabel* statusLabel = nullptr;
    QPushButton* nextButton = nullptr;
    QPushButton* cancelButton = nullptr;
    void setupUi(QWidget* area);
};

struct SipWizard2 {
    QLabel* tipsLabel = nullptr;
    QToolButton* conferenceCodeButton = nullptr;
    QLabel* label = nullptr;
    QToolButton* leaderPinButton = nullptr;
    QLabel* label_2 = nullptr;
    QPushButton* initiateRecordButton = nullptr;
    QPushButton* backButton = nullptr;
    QPushButton* cancelButton = nullptr;
    void setupUi(QWidget* area);
};
} // namespace Ui

// The code as the bridge expects it: trimmed, with one "#" appended and each "##" then made "#" in one
// pass from the left (a typed final "#" is absorbed, two typed stay two).
QString sipTerminatedCode(const QString& typed);

class SipAudioWizard1 : public BaseDialog {
    Q_OBJECT
public:
    // Shows itself; the caller keeps it in the start dialog.
    explicit SipAudioWizard1(SipRoomHost* room);
    ~SipAudioWizard1() override;

    const Ui::SipWizard1& form() const { return m_form; }

public slots:
    void onCancelButton();
    void onNextButton();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    SipAudioMain1* startDialog() const;

    Ui::SipWizard1 m_form;
    SipRoomHost* m_room;
};

class SipAudioWizard2 : public BaseDialog {
    Q_OBJECT
public:
    // Shows itself; the caller keeps it in the start dialog.
    explicit SipAudioWizard2(SipRoomHost* room);
    ~SipAudioWizard2() override;

    const Ui::SipWizard2& form() const { return m_form; }

public slots:
    void onCancelButton();
    void onInitiateButton();
    void onBackButton();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    SipAudioMain1* startDialog() const;

    Ui::SipWizard2 m_form;
    SipRoomHost* m_room;
    bool m_closed = false;
};
