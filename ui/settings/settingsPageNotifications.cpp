/*
 * Builds the page of notification check boxes and keeps it in step with the stored user
 * preferences. The form class creates the widgets, and the page class binds each box to a
 * preference field through the table that options() returns. Loading, change detection and saving
 * all walk that table, so an option missing from it would be shown but never stored. Data runs
 * from the preference record into m_prefs, then into the boxes, and back the same way on save. The
 * two buttons are enabled only while some box differs from m_prefs.
 */
#include "ui/settings/settingsPageNotifications.h"

#include "ui/settings/settingsFormParts.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// The new layout installs itself on the box because the box is passed as its parent. checkBox()
// below relies on that when it calls group->layout(), so a group must come from here before boxes
// are added to it.
QGroupBox* group(QWidget* host, QVBoxLayout* layout, const char* name)
{
    auto* box = new QGroupBox(host);
    box->setObjectName(QString::fromUtf8(name));
    new QVBoxLayout(box);
    layout->addWidget(box);
    return box;
}

// Boxes appear in the group in the order of the calls, since each one is appended to the group's
// layout.
QCheckBox* checkBox(QGroupBox* group, const char* name)
{
    auto* box = new QCheckBox(group);
    box->setObjectName(QString::fromUtf8(name));
    group->layout()->addWidget(box);
    return box;
}

} // namespace

void SettingsPageNotificationsForm::setupUi(QWidget* host)
{
    // A name the host already carries is kept, so style rules or lookups that use it still match.
    if (host->objectName().isEmpty())
        host->setObjectName(QString::fromUtf8("SettingsPageNotificationsForm"));
    verticalLayout = new QVBoxLayout(host);
    verticalLayout->setObjectName(QString::fromUtf8("verticalLayout"));
    scrollArea = new QScrollArea(host);
    scrollArea->setObjectName(QString::fromUtf8("scrollArea"));
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setWidgetResizable(true);
    // Created without a parent; setWidget() further down hands it to the scroll area, which then
    // owns and deletes it together with the groups inside.
    scrollAreaWidgetContents = new QWidget();
    scrollAreaWidgetContents->setObjectName(QString::fromUtf8("scrollAreaWidgetContents"));
    verticalLayout_groups = new QVBoxLayout(scrollAreaWidgetContents);
    QWidget* c = scrollAreaWidgetContents;

    groupBox_whenContactComesOnline = group(c, verticalLayout_groups, "groupBox_whenContactComesOnline");
    checkBox_beepAtOnLine = checkBox(groupBox_whenContactComesOnline, "checkBox_beepAtOnLine");
    checkBox_popupAtOnline = checkBox(groupBox_whenContactComesOnline, "checkBox_popupAtOnline");
    groupBox_whenChatMsgArrives = group(c, verticalLayout_groups, "groupBox_whenChatMsgArrives");
    checkBox_bringFrontOnChat = checkBox(groupBox_whenChatMsgArrives, "checkBox_bringFrontOnChat");
    checkBox_showChatOnRcvMsg = checkBox(groupBox_whenChatMsgArrives, "checkBox_showChatOnRcvMsg");
    checkBox_beepOnChat = checkBox(groupBox_whenChatMsgArrives, "checkBox_beepOnChat");
    checkBox_chatPopupMsg = checkBox(groupBox_whenChatMsgArrives, "checkBox_chatPopupMsg");
    groupBox_questionArrives = group(c, verticalLayout_groups, "groupBox_questionArrives");
    checkBox_questionPopupMsg = checkBox(groupBox_questionArrives, "checkBox_questionPopupMsg");
    groupBox_whenSomeoneEntersRoom = group(c, verticalLayout_groups, "groupBox_whenSomeoneEntersRoom");
    checkBox_flashOnRoomEnter = checkBox(groupBox_whenSomeoneEntersRoom, "checkBox_flashOnRoomEnter");
    checkBox_showPopupOnRoomEnter = checkBox(groupBox_whenSomeoneEntersRoom, "checkBox_showPopupOnRoomEnter");
    checkBox_playSoundOnRoomEnter = checkBox(groupBox_whenSomeoneEntersRoom, "checkBox_playSoundOnRoomEnter");
    groupBox_raiseHand = group(c, verticalLayout_groups, "groupBox_raiseHand");
    checkBox_raiseHandPopup = checkBox(groupBox_raiseHand, "checkBox_raiseHandPopup");
    groupBox_whenSomeoneApplauds = group(c, verticalLayout_groups, "groupBox_whenSomeoneApplauds");
    checkBox_playSoundOnApplause = checkBox(groupBox_whenSomeoneApplauds, "checkBox_playSoundOnApplause");
    groupBox_onInvite = group(c, verticalLayout_groups, "groupBox_onInvite");
    checkBox_showRoomOnInvite = checkBox(groupBox_onInvite, "checkBox_showRoomOnInvite");
    // The expanding spacer takes up spare height, so the groups stay packed at the top when the
    // page is taller than its content.
    verticalLayout_groups->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    // Called after the contents have their layout, as QScrollArea requires for the widget to be
    // sized properly.
    scrollArea->setWidget(scrollAreaWidgetContents);
    // The groups stand on the page's own background.
    scrollArea->viewport()->setAutoFillBackground(false);
    // Has to come after setWidget(), which switches auto-fill on for the widget it receives; set
    // earlier, this would be undone.
    scrollAreaWidgetContents->setAutoFillBackground(false);
    verticalLayout->addWidget(scrollArea);

    // The row's layout and button pointers start out null and are filled in here, so this must
    // precede retranslateUi(), which sets text on both buttons.
    settingsform::closingRow(host, verticalLayout, horizontalLayout_buttons, pushButton_save, pushButton_undoChanges);

    retranslateUi(host);
}

// Reads the widget pointers directly, so it may run only once setupUi() has created them all. It
// can be called again afterwards, because it only replaces texts.
void SettingsPageNotificationsForm::retranslateUi(QWidget*)
{
    // Pairs the short visible caption with a fuller name for assistive technology. Four boxes are
    // captioned "Play sound", and without the group title only the accessible name tells them
    // apart.
    struct Text {
        QCheckBox* box;
        const char* text;
        const char* accessible;
    };
    const Text texts[] = {
        { checkBox_beepAtOnLine, QT_TR_NOOP("Play sound"), QT_TR_NOOP("Play a sound when a contact comes online") },
        { checkBox_popupAtOnline, QT_TR_NOOP("Pop up message"),
            QT_TR_NOOP("Pop up a message when a contact comes online") },
        { checkBox_bringFrontOnChat, QT_TR_NOOP("Bring Palvek window to front"),
            QT_TR_NOOP("Bring Palvek window to the front when chat arrives") },
        { checkBox_showChatOnRcvMsg, QT_TR_NOOP("Show chat view"), QT_TR_NOOP("Open the chat view when chat arrives") },
        { checkBox_beepOnChat, QT_TR_NOOP("Play sound"), QT_TR_NOOP("Play a  sound when chat arrives") },
        { checkBox_chatPopupMsg, QT_TR_NOOP("Pop up message"), QT_TR_NOOP("Pop up a message when chat arrives") },
        { checkBox_questionPopupMsg, QT_TR_NOOP("Pop up message"),
            QT_TR_NOOP("Pop up a message when a question arrives") },
        { checkBox_flashOnRoomEnter, QT_TR_NOOP("Flash Palvek button on the taskbar"),
            QT_TR_NOOP("Flash Palvek on the taskbar when someone enters a room") },
        { checkBox_showPopupOnRoomEnter, QT_TR_NOOP("Show the room and pop up the user name"),
            QT_TR_NOOP("Show the room and pop up a message when someone enters") },
        { checkBox_playSoundOnRoomEnter, QT_TR_NOOP("Play sound"),
            QT_TR_NOOP("Play a sound when someone enters the room") },
        { checkBox_raiseHandPopup, QT_TR_NOOP("Pop up message"),
            QT_TR_NOOP("Pop up a message when someone raises their hand") },
        { checkBox_playSoundOnApplause, QT_TR_NOOP("Play sound"), QT_TR_NOOP("Play a sound when someone applauds") },
        { checkBox_showRoomOnInvite, QT_TR_NOOP("Show the room"),
            QT_TR_NOOP("Show the room when you are invited into it") },
    };
    for (const Text& t : texts) {
        // QT_TR_NOOP in the table merely marks the strings for extraction; the translation is
        // looked up here, in the language active at the time of the call.
        t.box->setText(tr(t.text));
        t.box->setAccessibleName(tr(t.accessible));
    }
    groupBox_whenContactComesOnline->setTitle(tr("When a contact comes online"));
    groupBox_whenChatMsgArrives->setTitle(tr("When a chat message arrives"));
    groupBox_questionArrives->setTitle(tr("When a question arrives"));
    groupBox_whenSomeoneEntersRoom->setTitle(tr("When someone enters the room"));
    groupBox_raiseHand->setTitle(tr("When someone raises their hand"));
    groupBox_whenSomeoneApplauds->setTitle(tr("When someone applauds"));
    groupBox_onInvite->setTitle(tr("When you are invited to join a room"));
    pushButton_save->setText(tr("Save"));
    pushButton_undoChanges->setText(tr("Undo changes"));
}

SettingsPageNotifications::SettingsPageNotifications(QWidget* parent, bool accountSignOn)
    : SettingsPageBase(parent)
    , m_form(new SettingsPageNotificationsForm)
{
    setPageTitle(tr("Notifications"));
    m_form->setupUi(this);
    connect(m_form->pushButton_save, &QPushButton::clicked, this, &SettingsPageNotifications::onSaveClicked);
    connect(
        m_form->pushButton_undoChanges, &QPushButton::clicked, this, &SettingsPageNotifications::onUndoChangesClicked);
    // The clicked signal comes from user action and not from setChecked(), so loadData() can fill
    // the boxes without running onInputsClicked() for each one.
    for (const Option& o : options())
        connect(o.box, &QCheckBox::clicked, this, &SettingsPageNotifications::onInputsClicked);
    // Hidden boxes stay in options(): they are still loaded and written back, so saving the page
    // leaves their stored values as they were. The same goes for the two groups hidden below.
    m_form->checkBox_flashOnRoomEnter->hide();
    if (!accountSignOn) {
        m_form->groupBox_whenContactComesOnline->hide();
        m_form->groupBox_onInvite->hide();
    }
    loadData();
}

SettingsPageNotifications::~SettingsPageNotifications() = default;

// Ties each box to its UserPrefs member through a pointer to member, so that callers can read and
// write the field as m_prefs.*o.field. The label is the untranslated text for the change log. A
// new option needs a line here as well as a widget in the form.
QList<SettingsPageNotifications::Option> SettingsPageNotifications::options() const
{
    const SettingsPageNotificationsForm& f = *m_form;
    return {
        { f.checkBox_beepAtOnLine, &UserPrefs::beepAtOnline, "Play sound when a contact comes online" },
        { f.checkBox_beepOnChat, &UserPrefs::beepAtChat, "Play sound when chat arrives" },
        { f.checkBox_bringFrontOnChat, &UserPrefs::bringFrontAtChat, "Bring chat to front when message arrives" },
        { f.checkBox_flashOnRoomEnter, &UserPrefs::flashOnRoomEnter, "Flash room when someone enters" },
        { f.checkBox_playSoundOnApplause, &UserPrefs::playSoundOnApplause, "Play sound when someone applauds" },
        { f.checkBox_playSoundOnRoomEnter, &UserPrefs::playSoundOnRoomEnter, "Play sound when someone enters" },
        { f.checkBox_popupAtOnline, &UserPrefs::popupAtOnline, "Popup message when contact comes online" },
        { f.checkBox_showChatOnRcvMsg, &UserPrefs::showChatOnRcvMsg, "Show Chat when chat message arrives" },
        { f.checkBox_chatPopupMsg, &UserPrefs::showPopupOnChat, "Popup message when chat arrives" },
        { f.checkBox_questionPopupMsg, &UserPrefs::showPopupOnQuestion, "Popup message when question arrives" },
        { f.checkBox_raiseHandPopup, &UserPrefs::showPopupOnHandup, "Popup message when someone raises their hand" },
        { f.checkBox_showPopupOnRoomEnter, &UserPrefs::showPopupOnRoomEnter,
            "Bring room to front and pop up user name when someone enters" },
        { f.checkBox_showRoomOnInvite, &UserPrefs::showRoomOnInvite, "Show room on invite" },
    };
}

// Compares against m_prefs, which holds the values of the last load or save, not against a fresh
// read of the store. Ticking a box and clearing it again therefore counts as no change.
bool SettingsPageNotifications::hasChanges()
{
    for (const Option& o : options())
        if (o.box->isChecked() != m_prefs.*o.field)
            return true;
    return false;
}

// Any combination of ticks is acceptable, so there is nothing to reject and the message is left
// empty.
bool SettingsPageNotifications::validate(QString& message)
{
    message.clear();
    return true;
}

// Serves both the first fill and the undo button: reading the record again and resetting every box
// drops whatever was ticked since.
void SettingsPageNotifications::loadData()
{
    m_prefs.load();
    for (const Option& o : options())
        o.box->setChecked(m_prefs.*o.field);
    setButtonsEnabled(false);
}

bool SettingsPageNotifications::save()
{
    for (const Option& o : options()) {
        // Logged before the assignment below, while m_prefs still holds the old value to report
        // next to the new one.
        logBoolChange(QLatin1String(o.label), m_prefs.*o.field, o.box->isChecked());
        m_prefs.*o.field = o.box->isChecked();
    }
    m_prefs.save();
    setButtonsEnabled(false);
    // Emitted once the record has been saved and the buttons are off, so a slot that reads the
    // preferences meets the new state.
    emit optionsSaved();
    return true;
}

// Runs after every click and recomputes from scratch, so returning the last altered box to its old
// state disables the buttons again.
void SettingsPageNotifications::onInputsClicked()
{
    setButtonsEnabled(hasChanges());
}

void SettingsPageNotifications::onSaveClicked()
{
    save();
}

void SettingsPageNotifications::onUndoChangesClicked()
{
    loadData();
}

// Save and undo share one condition, the presence of unsaved changes, and are therefore switched
// together.
void SettingsPageNotifications::setButtonsEnabled(bool enabled)
{
    m_form->pushButton_save->setEnabled(enabled);
    m_form->pushButton_undoChanges->setEnabled(enabled);
}
