#pragma once
// The Skype (Lync) bridge: the entry dialog builds the Skype entry from a conference ID, a leader PIN
// and one of the gateway's dial-in numbers, saves it with the other entries and calls it at once; the
// short-lived call dialog passes a later call of that entry on to the start dialog. Both are windows
// without parent that hold their start dialog weakly; the start dialog deletes them with itself.
// GUI thread only.
#include "ui/foundation/baseDialog.h"

#include <QPointer>
#include <QString>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class SipAudioMain1;

namespace Ui {
struct lync1 {
    QLabel* label = nullptr;
    QLabel* label_2 = nullptr;
    QLineEdit* confIdEdit = nullptr;
    QLabel* label_3 = nullptr;
    QLineEdit* leaderPinEdit = nullptr;
    QLabel* label_4 = nullptr;
    QRadioButton* lyncChecks[5] = {}; // lyncCheck1 to lyncCheck5
    QPushButton* saveButton = nullptr;
    QPushButton* cancelButton = nullptr;
    void setupUi(QWidget* area);
};

struct lync2 {
    QLabel* label = nullptr;
    QLabel* confId = nullptr;
    QPushButton* makeCallButton = nullptr;
    QPushButton* redoButton = nullptr;
    QPushButton* cancelButton = nullptr;
    void setupUi(QWidget* area);
};
} // namespace Ui

// The Skype entry built from the typed values (blanks removed) and a number pattern's match text.
struct SipSkypeEntry {
    QString name;
    QString conferenceCode;
    QString leaderPin;
    QString dialingTemplate;
};
SipSkypeEntry sipSkypeEntry(const QString& conferenceId, const QString& leaderPin, const QString& matchText);
// The fixed name of the Skype entry, the system's own: an entry whose name holds it is the Skype entry.
QString sipSkypeEntryName();
bool isSipSkypeEntryName(const QString& name);
// An entry's name as the start and call dialogs show it: the Skype entry's fixed name reads "Skype Bridge".
QString sipShownEntryName(const QString& name);
// The conference ID inside a stored Skype code: the first pattern's match text and "-" that begin it are
// removed; a code without such a prefix stays as it is.
QString sipSkypeConferenceId(const QString& code, const QStringList& matchTexts);

class SipLync1 : public BaseDialog {
    Q_OBJECT
public:
    static constexpr int kNumberChoices = 5;

    // Does not show itself.
    explicit SipLync1(SipAudioMain1* start);
    ~SipLync1() override;

    const Ui::lync1& form() const { return m_form; }

public slots:
    void onCancelButton();
    void onSaveTestButton();
    void onNumber1Checked(bool checked);
    void onNumber2Checked(bool checked);
    void onNumber3Checked(bool checked);
    void onNumber4Checked(bool checked);
    void onNumber5Checked(bool checked);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void onNumberChecked(int index, bool checked);
    void leave();

    Ui::lync1 m_form;
    QPointer<SipAudioMain1> m_start;
    bool m_left = false;
};

class SipLync2 : public BaseDialog {
    Q_OBJECT
public:
    // Shows itself with the Skype entry's conference code.
    explicit SipLync2(SipAudioMain1* start);
    ~SipLync2() override;

    const Ui::lync2& form() const { return m_form; }

public slots:
    void onCancelButton();
    void onRedoButton();
    void onMakeCallButton();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void leave();

    Ui::lync2 m_form;
    QPointer<SipAudioMain1> m_start;
    bool m_left = false;
};
