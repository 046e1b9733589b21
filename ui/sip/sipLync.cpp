#include "ui/sip/sipLync.h"

#include "base/globals.h"
#include "ui/foundation/vDialog.h"
#include "ui/models/sipConfig.h"
#include "ui/sip/sipAudioMain1.h"
#include "ui/sip/sipAudioManage.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QString lync1Text(const char* text)
{
    return QCoreApplication::translate("lync1", text);
}

QString lync2Text(const char* text)
{
    return QCoreApplication::translate("lync2", text);
}

template<class T> T* named(T* w, const QString& name)
{
    w->setObjectName(name);
    return w;
}

QLabel* textLabel(const QString& text, const char* name, QWidget* parent, int points = 0)
{
    auto* l = named(new QLabel(text, parent), QString::fromLatin1(name));
    l->setTextFormat(Qt::PlainText);
    if (points > 0) {
        QFont f = l->font();
        f.setPointSize(points);
        l->setFont(f);
    }
    return l;
}

QString withoutBlanks(const QString& text)
{
    QString out;
    for (const QChar c : text)
        if (!c.isSpace())
            out += c;
    return out;
}

// The match texts of the first gateway's number patterns, in the model's order.
QStringList matchTexts(SipAudioMain1* start)
{
    QStringList texts;
    if (const SipBridgeConfig* gateway = start ? SipAudioMain1::firstGateway(start->room()) : nullptr)
        for (const SipNameValue& pattern : gateway->pairs)
            texts << pattern.name;
    return texts;
}

const SipBridgeEntry* skypeEntry(SipAudioMain1* start)
{
    const SipConference* account = start ? SipAudioMain1::firstAccount(start->room()) : nullptr;
    const int index = start ? start->skypeIndex() : -1;
    if (!account || index < 0 || size_t(index) >= account->bridgeEntries.size())
        return nullptr;
    return &account->bridgeEntries[size_t(index)];
}

} // namespace

QString sipSkypeEntryName()
{
    return QStringLiteral("PalvekSkypeEntry");
}

bool isSipSkypeEntryName(const QString& name)
{
    return name.contains(sipSkypeEntryName());
}

QString sipShownEntryName(const QString& name)
{
    if (!isSipSkypeEntryName(name))
        return name;
    return QString(name).replace(sipSkypeEntryName(), QCoreApplication::translate("SipLync", "Skype Bridge"));
}

SipSkypeEntry sipSkypeEntry(const QString& conferenceId, const QString& leaderPin, const QString& matchText)
{
    // Blanks have no meaning in a dialing template; the room server would play them as keys.
    const QString id = withoutBlanks(conferenceId);
    const QString pin = withoutBlanks(leaderPin);
    return { sipSkypeEntryName(), matchText + QStringLiteral("-") + id, pin,
        QStringLiteral("PPPPPPP") + id + QStringLiteral("#PPPPPP*PP") + pin + QStringLiteral("#") };
}

QString sipSkypeConferenceId(const QString& code, const QStringList& matchTexts)
{
    for (const QString& match : matchTexts) {
        const QString prefix = match + QStringLiteral("-");
        if (code.startsWith(prefix))
            return code.mid(prefix.size());
    }
    return code;
}

void Ui::lync1::setupUi(QWidget* area)
{
    auto* column = new QVBoxLayout(area);
    label = textLabel(lync1Text("Enter Skype Bridge Information"), "label", area, 10);
    column->addWidget(label);
    auto* form = new QFormLayout;
    label_2 = textLabel(lync1Text("Conference ID"), "label_2", area);
    confIdEdit = named(new QLineEdit(area), QStringLiteral("confIdEdit"));
    form->addRow(label_2, confIdEdit);
    label_3 = textLabel(lync1Text("Leader Pin"), "label_3", area);
    leaderPinEdit = named(new QLineEdit(area), QStringLiteral("leaderPinEdit"));
    form->addRow(label_3, leaderPinEdit);
    column->addLayout(form);
    label_4 = textLabel(lync1Text("Please Select Your Skype Number:"), "label_4", area, 9);
    column->addWidget(label_4);
    for (int i = 0; i < 5; ++i) {
        auto* b = named(new QRadioButton(area), QStringLiteral("lyncCheck%1").arg(i + 1));
        QFont f = b->font();
        f.setPointSize(10);
        b->setFont(f);
        lyncChecks[i] = b;
        column->addWidget(b);
    }
    auto* buttons = new QHBoxLayout;
    saveButton = named(new QPushButton(lync1Text("Save and Test"), area), QStringLiteral("saveButton"));
    cancelButton = named(new QPushButton(lync1Text("Cancel"), area), QStringLiteral("cancelButton"));
    buttons->addWidget(saveButton);
    buttons->addWidget(cancelButton);
    column->addLayout(buttons);
}

void Ui::lync2::setupUi(QWidget* area)
{
    auto* column = new QVBoxLayout(area);
    auto* codeRow = new QHBoxLayout;
    label = textLabel(lync2Text("Conference ID:"), "label", area);
    confId = textLabel(QStringLiteral("123456789"), "confId", area);
    codeRow->addWidget(label);
    codeRow->addWidget(confId);
    codeRow->addStretch();
    column->addLayout(codeRow);
    makeCallButton = named(new QPushButton(lync2Text("Make Call"), area), QStringLiteral("makeCallButton"));
    column->addWidget(makeCallButton);
    auto* bottom = new QHBoxLayout;
    redoButton = named(new QPushButton(lync2Text("Update Code or Pin"), area), QStringLiteral("redoButton"));
    cancelButton = named(new QPushButton(lync2Text("Cancel"), area), QStringLiteral("cancelButton"));
    bottom->addWidget(redoButton);
    bottom->addWidget(cancelButton);
    column->addLayout(bottom);
}

SipLync1::SipLync1(SipAudioMain1* start)
    : BaseDialog(nullptr)
    , m_start(start)
{
    m_form.setupUi(mainWidget());
    setTitle(QStringLiteral("Add Skype Bridge Information"));
    setWindowTitle(QStringLiteral("Add Skype Bridge Information"));
    connect(m_form.saveButton, &QPushButton::clicked, this, &SipLync1::onSaveTestButton);
    connect(m_form.cancelButton, &QPushButton::clicked, this, &SipLync1::onCancelButton);
    void (SipLync1::*const handlers[kNumberChoices])(bool) = { &SipLync1::onNumber1Checked, &SipLync1::onNumber2Checked,
        &SipLync1::onNumber3Checked, &SipLync1::onNumber4Checked, &SipLync1::onNumber5Checked };
    for (int i = 0; i < kNumberChoices; ++i)
        connect(m_form.lyncChecks[i], &QRadioButton::clicked, this, handlers[i]);

    const QStringList texts = matchTexts(start);
    const int n = texts.size();
    for (int i = 0; i < kNumberChoices && i < n; ++i)
        m_form.lyncChecks[i]->setText(texts[i]);
    // A choice without a number to name is no choice: only the gateway's numbers show, and without any
    // there is nothing to save.
    for (int i = 0; i < kNumberChoices; ++i)
        m_form.lyncChecks[i]->setVisible(n > i);
    m_form.saveButton->setEnabled(n > 0);
    m_form.confIdEdit->setFocus();
    adjustSize();
}

SipLync1::~SipLync1() = default;

void SipLync1::onNumberChecked(int index, bool checked)
{
    if (!checked)
        return;
    for (int i = 0; i < kNumberChoices; ++i)
        if (i != index)
            m_form.lyncChecks[i]->setChecked(false);
}

void SipLync1::onNumber1Checked(bool checked)
{
    onNumberChecked(0, checked);
}
void SipLync1::onNumber2Checked(bool checked)
{
    onNumberChecked(1, checked);
}
void SipLync1::onNumber3Checked(bool checked)
{
    onNumberChecked(2, checked);
}
void SipLync1::onNumber4Checked(bool checked)
{
    onNumberChecked(3, checked);
}
void SipLync1::onNumber5Checked(bool checked)
{
    onNumberChecked(4, checked);
}

void SipLync1::onSaveTestButton()
{
    QRadioButton* chosen = nullptr;
    for (QRadioButton* b : m_form.lyncChecks)
        if (b->isChecked())
            chosen = b;
    if (!chosen) {
        new VDialog(this, nullptr, gFullProductName + QStringLiteral(" ") + tr("Error"),
            tr("You must check ONE Lync number."), this, true);
        return;
    }
    SipAudioMain1* start = m_start;
    SipAudioManage* manager = start ? start->manager() : nullptr;
    if (!manager) {
        leave();
        return;
    }
    // The old Skype entry goes first, found by name as the start dialog finds it: the server gets the
    // list without it.
    QTableWidget* table = manager->form().sipAddressTable;
    for (int row = table->rowCount() - 1; row >= 0; --row) {
        const QTableWidgetItem* item = table->item(row, SipAudioManage::NameColumn);
        if (item && isSipSkypeEntryName(item->text())) {
            table->removeRow(row);
            manager->saveBridges();
            break;
        }
    }
    start->setSkypeCall();
    const SipSkypeEntry entry = sipSkypeEntry(m_form.confIdEdit->text(), m_form.leaderPinEdit->text(), chosen->text());
    start->setEditRow(-1);
    manager->addBridgeRow(entry.name, entry.conferenceCode, entry.leaderPin, entry.dialingTemplate);
    manager->saveBridges();
    start->form().codeList->setCurrentIndex(start->skypeIndex());
    start->onCallButton();
    leave();
}

void SipLync1::onCancelButton()
{
    leave();
}

void SipLync1::closeEvent(QCloseEvent* event)
{
    event->accept();
    leave();
}

void SipLync1::leave()
{
    hide();
    if (m_left)
        return;
    m_left = true;
    if (SipAudioMain1* start = m_start)
        if (start->lync1() == this)
            start->setLync1(nullptr);
    deleteLater();
}

SipLync2::SipLync2(SipAudioMain1* start)
    : BaseDialog(nullptr)
    , m_start(start)
{
    m_form.setupUi(mainWidget());
    setTitle(QStringLiteral("Palvek Lync Audio Bridge"));
    setWindowTitle(QStringLiteral("Palvek Lync Audio Bridge"));
    // The code of the entry the call reads, not a table row that unsaved edits may have moved.
    const SipBridgeEntry* entry = skypeEntry(start);
    m_form.confId->setText(entry ? entry->conferenceCode.trimmed() : QString());
    connect(m_form.redoButton, &QPushButton::clicked, this, &SipLync2::onRedoButton);
    connect(m_form.makeCallButton, &QPushButton::clicked, this, &SipLync2::onMakeCallButton);
    connect(m_form.cancelButton, &QPushButton::clicked, this, &SipLync2::onCancelButton);
    adjustSize();
    showRaiseActivate(false);
}

SipLync2::~SipLync2() = default;

void SipLync2::onMakeCallButton()
{
    SipAudioMain1* start = m_start;
    if (start) {
        start->setSkypeCall();
        start->form().codeList->setCurrentIndex(start->skypeIndex());
        start->onCallButton();
    }
    leave();
}

void SipLync2::onRedoButton()
{
    hide();
    SipAudioMain1* start = m_start;
    if (start) {
        auto* page = new SipLync1(start);
        start->setLync1(page);
        if (const SipBridgeEntry* entry = skypeEntry(start)) {
            page->form().leaderPinEdit->setText(entry->leaderPin);
            page->form().confIdEdit->setText(sipSkypeConferenceId(entry->conferenceCode, matchTexts(start)));
        }
        page->showRaiseActivate(false);
    }
    leave();
}

void SipLync2::onCancelButton()
{
    leave();
}

void SipLync2::closeEvent(QCloseEvent* event)
{
    event->accept();
    leave();
}

void SipLync2::leave()
{
    hide();
    if (m_left)
        return;
    m_left = true;
    if (SipAudioMain1* start = m_start)
        if (start->lync2() == this)
            start->setLync2(nullptr);
    deleteLater();
}
