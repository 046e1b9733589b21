#include "ui/sip/sipAudioWizard.h"

#include "ui/sip/sipAudioMain1.h"
#include "ui/sip/sipAudioMain2.h"
#include "ui/sip/sipAudioManage.h"
#include "ui/sip/sipRoomHost.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const char* const kFieldStyle = "border-image:rgb(238, 238, 238)";
const char* const kPictureStyle = "QToolButton{background-color: transparent; border-color: 1px solid gray;}";

QString wizard1Text(const char* text)
{
    return QCoreApplication::translate("SipWizard1", text);
}

QString wizard2Text(const char* text)
{
    return QCoreApplication::translate("SipWizard2", text);
}

template<class T> T* named(T* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QLabel* rightLabel(const QString& text, const char* name, QWidget* parent)
{
    auto* l = named(new QLabel(text, parent), name);
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// The picture of one of the call dialog's code buttons: it shows which button answers a prompt.
QToolButton* picture(const QString& text, const char* name, QWidget* parent)
{
    auto* b = named(new QToolButton(parent), name);
    b->setText(text);
    b->setFixedSize(150, 42);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// The page is at least as wide as its title needs.
void fitTitle(BaseDialog* page, QLabel* title, QPushButton* close)
{
    page->setMinimumWidth(title->sizeHint().width() + close->sizeHint().width() + qRound(80 * page->scaleFactor()));
}

} // namespace

QString sipTerminatedCode(const QString& typed)
{
    QString code = typed.trimmed() + QStringLiteral("#");
    code.replace(QStringLiteral("##"), QStringLiteral("#"));
    return code;
}

void Ui::SipWizard1::setupUi(QWidget* area)
{
    auto* column = new QVBoxLayout(area);
    mainLabel = named(new QLabel(area), "mainLabel");
    mainLabel->setTextFormat(Qt::RichText);
    mainLabel->setText(QStringLiteral("<p align=\"center\"><span style=\" font-size:10pt;\">%1</span></p>")
                           .arg(wizard1Text("Enter Audio Bridge Information")));
    column->addWidget(mainLabel);
    auto* grid = new QGridLayout;
    nameLabel = rightLabel(wizard1Text("Bridge Nick Name:"), "nameLabel", area);
    nameEdit = named(new QLineEdit(area), "nameEdit");
    nameLabel->setBuddy(nameEdit);
    grid->addWidget(nameLabel, 0, 0);
    grid->addWidget(nameEdit, 0, 1, 1, 2);
    label = named(new QLabel(area), "label");
    label->setTextFormat(Qt::RichText);
    label->setText(QStringLiteral("<p align=\"right\">%1</p>").arg(wizard1Text("Note: Do not add # to code or pin.")));
    grid->addWidget(label, 1, 0, 1, 2);
    confLabel = rightLabel(wizard1Text("Conference Code:"), "confLabel", area);
    confEdit = named(new QLineEdit(area), "confEdit");
    confLabel->setBuddy(confEdit);
    grid->addWidget(confLabel, 2, 0);
    grid->addWidget(confEdit, 2, 1);
    leaderLabel = rightLabel(wizard1Text("Leader Pin:"), "leaderLabel", area);
    leaderEdit = named(new QLineEdit(area), "leaderEdit");
    leaderLabel->setBuddy(leaderEdit);
    grid->addWidget(leaderLabel, 3, 0);
    grid->addWidget(leaderEdit, 3, 1);
    grid->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding), 4, 0);
    // A hint for on-screen keyboards only: any text may be typed.
    for (QLineEdit* e : { confEdit, leaderEdit })
        e->setInputMethodHints(Qt::ImhDigitsOnly);
    column->addLayout(grid);
    statusLabel = named(new QLabel(wizard1Text("status"), area), "statusLabel");
    statusLabel->setTextFormat(Qt::PlainText);
    column->addWidget(statusLabel);
    auto* buttons = new QHBoxLayout;
    nextButton = named(new QPushButton(wizard1Text("Next"), area), "nextButton");
    cancelButton = named(new QPushButton(wizard1Text("Cancel"), area), "cancelButton");
    buttons->addWidget(nextButton);
    buttons->addWidget(cancelButton);
    column->addLayout(buttons);
    for (QWidget* w : std::initializer_list<QWidget*> { mainLabel, nameLabel, label, confLabel, leaderLabel,
             statusLabel, nameEdit, confEdit, leaderEdit, nextButton, cancelButton })
        w->setStyleSheet(QString::fromLatin1(kFieldStyle));
}

void Ui::SipWizard2::setupUi(QWidget* area)
{
    auto* column = new QVBoxLayout(area);
    tipsLabel = named(new QLabel(area), "tipsLabel");
    tipsLabel->setTextFormat(Qt::RichText);
    tipsLabel->setWordWrap(true);
    tipsLabel->setText(QStringLiteral("<p>%1</p><p>%2</p><p>%3</p>")
                           .arg(wizard2Text("The wizard needs to record making a call to this audio bridge line to "
                                            "ensure the proper timing sequence."),
                               wizard2Text("Make sure your speaker is on."),
                               wizard2Text("Listen carefully to the operator and when prompted use the")));
    column->addWidget(tipsLabel);
    auto* pictures = new QHBoxLayout;
    conferenceCodeButton = picture(wizard2Text("Send Conference\n Code"), "conferenceCodeButton", area);
    label = named(new QLabel(area), "label");
    label->setTextFormat(Qt::RichText);
    label->setText(QStringLiteral("<p align=\"center\">%1</p>").arg(wizard2Text("and")));
    leaderPinButton = picture(wizard2Text("Send \nLeader Pin"), "leaderPinButton", area);
    pictures->addWidget(conferenceCodeButton);
    pictures->addWidget(label);
    pictures->addWidget(leaderPinButton);
    column->addLayout(pictures);
    label_2 = named(new QLabel(area), "label_2");
    label_2->setTextFormat(Qt::RichText);
    label_2->setWordWrap(true);
    label_2->setText(QStringLiteral("<p>%1</p>")
                         .arg(wizard2Text("buttons to send your codes.  Use the keypad for any additional prompts.")
                                  .toHtmlEscaped()));
    column->addWidget(label_2);
    column->addStretch();
    auto* initiateRow = new QHBoxLayout;
    initiateRecordButton
        = named(new QPushButton(wizard2Text("Initiate Call and Record"), area), "initiateRecordButton");
    QFont f = initiateRecordButton->font();
    f.setPointSize(11);
    f.setBold(true);
    initiateRecordButton->setFont(f);
    initiateRow->addStretch();
    initiateRow->addWidget(initiateRecordButton);
    initiateRow->addStretch();
    column->addLayout(initiateRow);
    column->addStretch();
    auto* bottom = new QHBoxLayout;
    backButton = named(new QPushButton(wizard2Text("Back"), area), "backButton");
    cancelButton = named(new QPushButton(wizard2Text("Cancel"), area), "cancelButton");
    bottom->addWidget(backButton);
    bottom->addStretch();
    bottom->addWidget(cancelButton);
    column->addLayout(bottom);
}

SipAudioWizard1::SipAudioWizard1(SipRoomHost* room)
    : BaseDialog(room ? room->sipParentWidget() : nullptr)
    , m_room(room)
{
    m_form.setupUi(mainWidget());
    m_form.statusLabel->clear();
    setTitle(QStringLiteral("Add audio bridge wizard-name and numbers"));
    setWindowTitle(QStringLiteral("Add audio bridge wizard-name and numbers"));
    fitTitle(this, titleLabel(), closeButton());
    showRaiseActivate(false);
    connect(m_form.cancelButton, &QPushButton::clicked, this, &SipAudioWizard1::onCancelButton);
    connect(m_form.nextButton, &QPushButton::clicked, this, &SipAudioWizard1::onNextButton);
}

SipAudioWizard1::~SipAudioWizard1() = default;

SipAudioMain1* SipAudioWizard1::startDialog() const
{
    return m_room ? m_room->sipStartDialog() : nullptr;
}

void SipAudioWizard1::onNextButton()
{
    m_form.nameEdit->setText(m_form.nameEdit->text().trimmed());
    if (m_form.nameEdit->text().isEmpty()) {
        m_form.statusLabel->setText(tr("Name cannot be blank."));
        return;
    }
    SipAudioMain1* start = startDialog();
    if (!start)
        return;
    hide();
    if (SipAudioWizard2* page = start->wizard2())
        page->showRaiseActivate(false);
    else
        start->setWizard2(new SipAudioWizard2(m_room));
}

void SipAudioWizard1::onCancelButton()
{
    hide();
    if (SipAudioMain1* start = startDialog()) {
        start->setEditRow(-1);
        start->closeHandling();
    }
}

void SipAudioWizard1::closeEvent(QCloseEvent* event)
{
    event->accept();
    hide();
    SipAudioMain1* start = startDialog();
    if (!start)
        return;
    // The row this page was reopened for is left as it is.
    start->setEditRow(-1);
    SipAudioManage* manager = start->manager();
    if (manager && manager->form().sipAddressTable->rowCount() > 0)
        start->showRaiseActivate(false);
    else
        start->closeHandling();
}

SipAudioWizard2::SipAudioWizard2(SipRoomHost* room)
    : BaseDialog(room ? room->sipParentWidget() : nullptr)
    , m_room(room)
{
    m_form.setupUi(mainWidget());
    setTitle(QStringLiteral("Add audio bridge wizard-prepare to record"));
    setWindowTitle(QStringLiteral("Add audio bridge wizard-prepare to record"));
    m_form.conferenceCodeButton->setStyleSheet(QString::fromLatin1(kPictureStyle));
    m_form.leaderPinButton->setStyleSheet(QString::fromLatin1(kPictureStyle));
    // Both pictures are one size, following the screen.
    for (QToolButton* b : { m_form.conferenceCodeButton, m_form.leaderPinButton })
        b->setFixedSize(qRound(150 * scaleFactor()), qRound(42 * scaleFactor()));
    fitTitle(this, titleLabel(), closeButton());
    adjustSize();
    showRaiseActivate(false);
    connect(m_form.cancelButton, &QPushButton::clicked, this, &SipAudioWizard2::onCancelButton);
    connect(m_form.initiateRecordButton, &QPushButton::clicked, this, &SipAudioWizard2::onInitiateButton);
    connect(m_form.backButton, &QPushButton::clicked, this, &SipAudioWizard2::onBackButton);
}

SipAudioWizard2::~SipAudioWizard2() = default;

SipAudioMain1* SipAudioWizard2::startDialog() const
{
    return m_room ? m_room->sipStartDialog() : nullptr;
}

void SipAudioWizard2::onInitiateButton()
{
    hide();
    SipAudioMain1* start = startDialog();
    SipAudioWizard1* page1 = start ? start->wizard1() : nullptr;
    if (!page1)
        return;
    SipAudioMain2* call = start->createCallDialog(true);
    call->setEntry(page1->form().nameEdit->text(), QString(), sipTerminatedCode(page1->form().confEdit->text()),
        sipTerminatedCode(page1->form().leaderEdit->text()));
    call->appendStatus(tr("recording key presses"));
    call->showRaiseActivate(false);
    call->onMakeCall();
}

void SipAudioWizard2::onBackButton()
{
    hide();
    if (SipAudioMain1* start = startDialog())
        if (SipAudioWizard1* page1 = start->wizard1())
            page1->showRaiseActivate(false);
}

void SipAudioWizard2::onCancelButton()
{
    hide();
    if (SipAudioMain1* start = startDialog()) {
        start->setEditRow(-1);
        start->closeHandling();
    }
}

void SipAudioWizard2::closeEvent(QCloseEvent* event)
{
    event->accept();
    hide();
    if (m_closed)
        return;
    m_closed = true;
    if (SipAudioMain1* start = startDialog())
        if (start->wizard2() == this)
            start->setWizard2(nullptr);
    deleteLater();
}
