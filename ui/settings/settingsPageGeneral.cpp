/*
 * Builds the page's widgets in code, fills them from stored preferences and writes them back on
 * save. The form class creates and names the widgets; the page class connects them, hides those
 * that do not apply and moves values between them and m_prefs. User input ends in
 * onInputsClicked(), which compares the widgets with the stored values and switches the Save and
 * Undo buttons accordingly. The second-display option takes another path: it lives in the session
 * if there is one, otherwise in the page. The widgets must exist before anything is connected or
 * loaded, so the constructor calls setupUi() early and loadData() last.
 */
#include "ui/settings/settingsPageGeneral.h"
#include "ui/settings/settingsFormParts.h"

#include "base/log.h"
#include "protocol/mgrApi.h"
#include "ui/foundation/customButtons.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

using namespace settingsform;

namespace {

// While this sheet is set the e-mail group counts as highlighted: emailChoiceHighlighted() only
// tests whether the group's style sheet is empty.
const char* const kHighlightSheet = "QGroupBox{ border-color: red; } QGroupBox::title{ color: red; }";

} // namespace

// Creates the widgets from top to bottom, which is also their order on the page. They become
// children of host or of a container inside it, so Qt deletes them with the page and the form's
// pointers own nothing.
void SettingsPageGeneralForm::setupUi(QWidget* host)
{
    // A host that already has an object name keeps it.
    if (host->objectName().isEmpty())
        host->setObjectName(QString::fromUtf8("SettingsPageGeneralForm"));
    verticalLayout = new QVBoxLayout(host);
    verticalLayout->setObjectName(QString::fromUtf8("verticalLayout"));

    checkBox_keepScreenAwake = checkBox(host, verticalLayout, "checkBox_keepScreenAwake");
    checkBox_taskAutoPlayAudio = checkBox(host, verticalLayout, "checkBox_taskAutoPlayAudio");
    checkBox_runAtStart = checkBox(host, verticalLayout, "checkBox_runAtStart");
    checkBox_signInAtLaunch = checkBox(host, verticalLayout, "checkBox_signInAtLaunch");
    checkBox_minimizeAfterSignIn = checkBox(host, verticalLayout, "checkBox_minimizeAfterSignIn");
    checkBox_ShowMicPopupTip = checkBox(host, verticalLayout, "checkBox_ShowMicPopupTip");
    line = thinLine(host, verticalLayout, "line");
    checkBox_expandToolbars = checkBox(host, verticalLayout, "checkBox_expandToolbars");
    checkBox_enableToolbarCustom = checkBox(host, verticalLayout, "checkBox_enableToolbarCustom");
    checkBox_showNetworkMetrics = checkBox(host, verticalLayout, "checkBox_showNetworkMetrics");
    line_4 = thinLine(host, verticalLayout, "line_4");
    checkBox_showVideoButton = checkBox(host, verticalLayout, "checkBox_showVideoButton");
    checkBox_videoSecondDisplay = checkBox(host, verticalLayout, "checkBox_videoSecondDisplay");
    line_2 = thinLine(host, verticalLayout, "line_2");

    // Label and spin box share a container of their own, so the constructor can take the whole row
    // away with one hide().
    widget_inactivityDuration = new QWidget(host);
    widget_inactivityDuration->setObjectName(QString::fromUtf8("widget_inactivityDuration"));
    horizontalLayout_inactivity = new QHBoxLayout(widget_inactivityDuration);
    horizontalLayout_inactivity->setContentsMargins(0, 0, 0, 0);
    label_20 = new QLabel(widget_inactivityDuration);
    label_20->setObjectName(QString::fromUtf8("label_20"));
    horizontalLayout_inactivity->addWidget(label_20);
    spinBox_minutesInactivity = new QSpinBox(widget_inactivityDuration);
    spinBox_minutesInactivity->setObjectName(QString::fromUtf8("spinBox_minutesInactivity"));
    // The range is also spelled out in the text of label_20, so a change to either constant needs
    // a change to that text.
    spinBox_minutesInactivity->setRange(SettingsPageGeneral::kMinAwayMinutes, SettingsPageGeneral::kMaxAwayMinutes);
    // Stepping up from 60 goes on to 1, and stepping down from 1 to 60.
    spinBox_minutesInactivity->setWrapping(true);
    horizontalLayout_inactivity->addWidget(spinBox_minutesInactivity);
    horizontalLayout_inactivity->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout->addWidget(widget_inactivityDuration);
    line_3 = thinLine(host, verticalLayout, "line_3");

    groupBox_whenSendingEmail = new QGroupBox(host);
    groupBox_whenSendingEmail->setObjectName(QString::fromUtf8("groupBox_whenSendingEmail"));
    gridLayout_email = new QGridLayout(groupBox_whenSendingEmail);
    radioButton_useDefaultEmailApp = new QRadioButton(groupBox_whenSendingEmail);
    radioButton_useDefaultEmailApp->setObjectName(QString::fromUtf8("radioButton_useDefaultEmailApp"));
    // Column 0 holds the bare buttons, column 1 their texts, which the constructor adds as labels.
    // Top alignment keeps a button level with the first line of a text that wraps.
    gridLayout_email->addWidget(radioButton_useDefaultEmailApp, 0, 0, Qt::AlignTop);
    // Created without a parent; addLayout() below hands it to the grid. It stacks two things in
    // one grid cell: the first choice's label, inserted later at the top, and the container with
    // the hint and its two tool buttons.
    verticalLayout_defaultEmail = new QVBoxLayout();
    verticalLayout_defaultEmail->setObjectName(QString::fromUtf8("verticalLayout_defaultEmail"));
    changeDefaultEmailContainer = new QWidget(groupBox_whenSendingEmail);
    changeDefaultEmailContainer->setObjectName(QString::fromUtf8("changeDefaultEmailContainer"));
    horizontalLayout_changeDefault = new QHBoxLayout(changeDefaultEmailContainer);
    horizontalLayout_changeDefault->setContentsMargins(0, 0, 0, 0);
    label = new QLabel(changeDefaultEmailContainer);
    label->setObjectName(QString::fromUtf8("label"));
    label->setWordWrap(true);
    horizontalLayout_changeDefault->addWidget(label);
    toolButton_openSystemSettings = new QToolButton(changeDefaultEmailContainer);
    toolButton_openSystemSettings->setObjectName(QString::fromUtf8("toolButton_openSystemSettings"));
    horizontalLayout_changeDefault->addWidget(toolButton_openSystemSettings);
    toolButton_refreshDefaultApp = new QToolButton(changeDefaultEmailContainer);
    toolButton_refreshDefaultApp->setObjectName(QString::fromUtf8("toolButton_refreshDefaultApp"));
    horizontalLayout_changeDefault->addWidget(toolButton_refreshDefaultApp);
    verticalLayout_defaultEmail->addWidget(changeDefaultEmailContainer);
    gridLayout_email->addLayout(verticalLayout_defaultEmail, 0, 1);
    radioButton_usePalvekEmail = new QRadioButton(groupBox_whenSendingEmail);
    radioButton_usePalvekEmail->setObjectName(QString::fromUtf8("radioButton_usePalvekEmail"));
    gridLayout_email->addWidget(radioButton_usePalvekEmail, 1, 0, Qt::AlignTop);
    radioButton_doNotUseEmailApp = new QRadioButton(groupBox_whenSendingEmail);
    radioButton_doNotUseEmailApp->setObjectName(QString::fromUtf8("radioButton_doNotUseEmailApp"));
    gridLayout_email->addWidget(radioButton_doNotUseEmailApp, 2, 0, Qt::AlignTop);
    // Spare width goes to the text column, so the buttons stay narrow and the labels wrap as late
    // as possible.
    gridLayout_email->setColumnStretch(1, 1);
    verticalLayout->addWidget(groupBox_whenSendingEmail);

    // This spacer takes up the spare height and so keeps the closing row at the bottom of the
    // page.
    verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    // The Save and Undo buttons come from this call. The tab order and retranslateUi() below use
    // both, so it has to run before them.
    settingsform::closingRow(host, verticalLayout, horizontalLayout_buttons, pushButton_save, pushButton_undoChanges);

    // Each call places its second widget right after its first, so the pairs form one chain and
    // must run in this order. A widget added in the middle needs the pair around it split in two:
    // a-b becomes a-new, then new-b.
    QWidget::setTabOrder(checkBox_keepScreenAwake, checkBox_taskAutoPlayAudio);
    QWidget::setTabOrder(checkBox_taskAutoPlayAudio, checkBox_runAtStart);
    QWidget::setTabOrder(checkBox_runAtStart, checkBox_signInAtLaunch);
    QWidget::setTabOrder(checkBox_signInAtLaunch, checkBox_minimizeAfterSignIn);
    QWidget::setTabOrder(checkBox_minimizeAfterSignIn, checkBox_ShowMicPopupTip);
    QWidget::setTabOrder(checkBox_ShowMicPopupTip, checkBox_expandToolbars);
    QWidget::setTabOrder(checkBox_expandToolbars, checkBox_enableToolbarCustom);
    QWidget::setTabOrder(checkBox_enableToolbarCustom, checkBox_showNetworkMetrics);
    QWidget::setTabOrder(checkBox_showNetworkMetrics, checkBox_showVideoButton);
    QWidget::setTabOrder(checkBox_showVideoButton, checkBox_videoSecondDisplay);
    QWidget::setTabOrder(checkBox_videoSecondDisplay, spinBox_minutesInactivity);
    QWidget::setTabOrder(spinBox_minutesInactivity, radioButton_useDefaultEmailApp);
    QWidget::setTabOrder(radioButton_useDefaultEmailApp, toolButton_openSystemSettings);
    QWidget::setTabOrder(toolButton_openSystemSettings, toolButton_refreshDefaultApp);
    QWidget::setTabOrder(toolButton_refreshDefaultApp, radioButton_usePalvekEmail);
    QWidget::setTabOrder(radioButton_usePalvekEmail, radioButton_doNotUseEmailApp);
    QWidget::setTabOrder(radioButton_doNotUseEmailApp, pushButton_save);
    QWidget::setTabOrder(pushButton_save, pushButton_undoChanges);

    retranslateUi(host);
}

// Sets texts on widgets that must already exist, hence its place at the end of setupUi(). The
// radio buttons get none here, because their texts are the separate labels made in the page's
// constructor.
void SettingsPageGeneralForm::retranslateUi(QWidget*)
{
    checkBox_keepScreenAwake->setText(tr("Keep screen awake when rooms are open"));
    checkBox_taskAutoPlayAudio->setText(tr("Auto play audio for tasks"));
    checkBox_runAtStart->setText(tr("Run Palvek when Windows starts"));
    checkBox_signInAtLaunch->setText(tr("Log in automatically when Palvek is launched"));
    checkBox_minimizeAfterSignIn->setText(tr("Minimize Palvek to notification area after log in"));
    checkBox_ShowMicPopupTip->setText(tr("Show microphone popup tip"));
    checkBox_expandToolbars->setText(tr("Expand toolbars when I enter a room"));
    checkBox_enableToolbarCustom->setText(tr("Show chevron on room toolbar to allow toolbar customization"));
    checkBox_showNetworkMetrics->setText(tr("Show network metrics"));
    checkBox_showVideoButton->setText(tr("Show video button before call is made"));
    checkBox_videoSecondDisplay->setText(tr("Show popup videos on second display"));
    label_20->setText(tr("Set status to 'Away' after computer is idle for this many minutes (1-60):"));
    groupBox_whenSendingEmail->setTitle(tr("Invite by email"));
    label->setText(tr("You may change the default application in system settings."));
    toolButton_openSystemSettings->setText(tr("Open system settings"));
    toolButton_refreshDefaultApp->setText(tr("Refresh"));
    pushButton_save->setText(tr("Save"));
    pushButton_undoChanges->setText(tr("Undo changes"));
}

// The page keeps session as a plain pointer and never deletes it. It is used again whenever inputs
// are compared, loaded or saved, so a session that is passed in must outlive the page's use; null
// is allowed and selects the page's own flag.
SettingsPageGeneral::SettingsPageGeneral(QWidget* parent, bool accountSignOn, MgrApi* session)
    : SettingsPageBase(parent)
    , m_form(new SettingsPageGeneralForm)
    , m_session(session)
{
    setPageTitle(tr("General"));
    m_form->setupUi(this);
    SettingsPageGeneralForm& f = *m_form;

    connect(f.pushButton_save, &QPushButton::clicked, this, &SettingsPageGeneral::onSaveClicked);
    connect(f.pushButton_undoChanges, &QPushButton::clicked, this, &SettingsPageGeneral::onUndoChangesClicked);
    // The casts give the braced list a single element type, which the loop needs to deduce it.
    // clicked() comes from the user or from click(), not from setChecked(), so loadData() can set
    // these buttons without running onInputsClicked().
    for (QAbstractButton* input : { static_cast<QAbstractButton*>(f.checkBox_keepScreenAwake),
             static_cast<QAbstractButton*>(f.checkBox_taskAutoPlayAudio),
             static_cast<QAbstractButton*>(f.checkBox_runAtStart),
             static_cast<QAbstractButton*>(f.checkBox_signInAtLaunch),
             static_cast<QAbstractButton*>(f.checkBox_minimizeAfterSignIn),
             static_cast<QAbstractButton*>(f.checkBox_ShowMicPopupTip),
             static_cast<QAbstractButton*>(f.checkBox_expandToolbars),
             static_cast<QAbstractButton*>(f.checkBox_enableToolbarCustom),
             static_cast<QAbstractButton*>(f.checkBox_showNetworkMetrics),
             static_cast<QAbstractButton*>(f.checkBox_showVideoButton),
             static_cast<QAbstractButton*>(f.checkBox_videoSecondDisplay),
             static_cast<QAbstractButton*>(f.radioButton_useDefaultEmailApp),
             static_cast<QAbstractButton*>(f.radioButton_usePalvekEmail),
             static_cast<QAbstractButton*>(f.radioButton_doNotUseEmailApp) })
        connect(input, &QAbstractButton::clicked, this, &SettingsPageGeneral::onInputsClicked);
    // Unlike clicked(), valueChanged() is also emitted when code changes the value, so loadData()
    // can trigger this slot halfway through its work.
    connect(f.spinBox_minutesInactivity, qOverload<int>(&QSpinBox::valueChanged), this,
        &SettingsPageGeneral::onSpinBoxValueChanged);
    connect(f.toolButton_openSystemSettings, &QToolButton::clicked, this,
        &SettingsPageGeneral::onOpenSystemSettingsClicked);
    connect(f.toolButton_refreshDefaultApp, &QToolButton::clicked, this,
        &SettingsPageGeneral::onRefreshDefaultEmailClicked);

    // The choices' texts are labels of their own, so a long text wraps beside its button.
    const QString texts[3] = { tr("Use the system default email application"), tr("Use Palvek email service"),
        tr("Do not use an email application") + QLatin1Char('\n')
            + tr("Choose this if you use a browser-based email application.") };
    // The order must match texts above and the numbering of selectedEmailChoice(): index 0 is
    // choice 1, index 2 is choice 3.
    QRadioButton* buttons[3]
        = { f.radioButton_useDefaultEmailApp, f.radioButton_usePalvekEmail, f.radioButton_doNotUseEmailApp };
    for (int i = 0; i < 3; ++i) {
        auto* label = new ClickableLabel(texts[i], f.groupBox_whenSendingEmail);
        label->setObjectName(QStringLiteral("label_emailChoice%1").arg(i + 1));
        label->setWordWrap(true);
        // The text names its button for a screen reader as well.
        buttons[i]->setAccessibleName(label->text());
        // click() acts like a press on the button itself: it selects the choice and emits
        // clicked(), so a click on the text also reaches onInputsClicked().
        connect(label, &ClickableLabel::clicked, buttons[i], &QAbstractButton::click);
        m_emailLabels[i] = label;
    }
    // Index 0 puts the first label above the container that setupUi() already placed in this
    // layout. The other two labels go straight into column 1, in the rows of their buttons.
    f.verticalLayout_defaultEmail->insertWidget(0, m_emailLabels[0]);
    f.gridLayout_email->addWidget(m_emailLabels[1], 1, 1);
    f.gridLayout_email->addWidget(m_emailLabels[2], 2, 1);

    // These stay hidden whatever the sign-on. Hiding does not touch the check state, so the values
    // for the awake, minimize and customize boxes still pass through loadData() and save()
    // unchanged.
    for (QWidget* never :
        { static_cast<QWidget*>(f.checkBox_keepScreenAwake), static_cast<QWidget*>(f.checkBox_runAtStart),
            static_cast<QWidget*>(f.checkBox_minimizeAfterSignIn), static_cast<QWidget*>(f.line),
            static_cast<QWidget*>(f.checkBox_enableToolbarCustom), f.changeDefaultEmailContainer })
        never->hide();
    // The inactivity row goes together with line_3, the separator below it, so that no stray line
    // is left behind.
    if (!accountSignOn) {
        for (QWidget* account : { static_cast<QWidget*>(f.checkBox_signInAtLaunch),
                 static_cast<QWidget*>(f.checkBox_ShowMicPopupTip), static_cast<QWidget*>(f.checkBox_showVideoButton),
                 f.widget_inactivityDuration, static_cast<QWidget*>(f.line_3) })
            account->hide();
    }
    // The call is virtual, but inside a constructor it runs this class's version. It also leaves
    // the Save and Undo buttons disabled at the start.
    loadData();
}

// Destroying the form frees only the struct of pointers; the widgets go afterwards, with the
// page's child objects.
SettingsPageGeneral::~SettingsPageGeneral() = default;

// Choices count from 1 as in the stored preference: 2 gives m_emailLabels[1], while 0 or 4 gives
// null, which the caller has to expect.
ClickableLabel* SettingsPageGeneral::emailChoiceLabel(int choice) const
{
    return choice >= 1 && choice <= 3 ? m_emailLabels[choice - 1] : nullptr;
}

// The one place that decides where the second-display option is read from; comparing, loading and
// saving all go through it. Without a session the value starts as false and lasts only as long as
// the page.
bool SettingsPageGeneral::secondDisplayStored() const
{
    return m_session ? m_session->videoSecondDisplay() : m_localSecondDisplay;
}

// Compares with the values of the last load or save instead of keeping a "touched" flag. With 10
// minutes stored, going to 11 gives true and going back to 10 gives false. A new option needs an
// entry here, in loadData() and in save(), plus a connection in the constructor.
bool SettingsPageGeneral::hasChanges()
{
    const SettingsPageGeneralForm& f = *m_form;
    return f.spinBox_minutesInactivity->value() != m_prefs.afkTimeout
        || f.checkBox_signInAtLaunch->isChecked() != m_prefs.autoLogon
        || f.checkBox_minimizeAfterSignIn->isChecked() != m_prefs.minimizeAfterLogon
        || f.checkBox_taskAutoPlayAudio->isChecked() != m_prefs.taskAutoPlayAudio
        || f.checkBox_keepScreenAwake->isChecked() != m_prefs.keepScreenAwake
        || f.checkBox_expandToolbars->isChecked() != m_prefs.expandToolbars
        || f.checkBox_enableToolbarCustom->isChecked() != m_prefs.showCustomizeToolbar
        || f.checkBox_showNetworkMetrics->isChecked() != m_prefs.showMetrics
        || f.checkBox_showVideoButton->isChecked() != m_prefs.showVideoButton
        || f.checkBox_videoSecondDisplay->isChecked() != secondDisplayStored()
        || f.checkBox_ShowMicPopupTip->isChecked() != m_prefs.ShowMicHelp
        || selectedEmailChoice() != m_prefs.sendEmailChoice;
}

// Nothing can be rejected here: the spin box limits its own range and the rest are fixed choices.
// Having no e-mail choice selected passes as well.
bool SettingsPageGeneral::validate(QString& message)
{
    message.clear();
    return true;
}

// Rereads the preferences and overwrites whatever the widgets show, so it serves both the first
// fill and Undo.
void SettingsPageGeneral::loadData()
{
    m_prefs.load();
    SettingsPageGeneralForm& f = *m_form;
    f.checkBox_keepScreenAwake->setChecked(m_prefs.keepScreenAwake);
    f.checkBox_taskAutoPlayAudio->setChecked(m_prefs.taskAutoPlayAudio);
    f.checkBox_signInAtLaunch->setChecked(m_prefs.autoLogon);
    f.checkBox_minimizeAfterSignIn->setChecked(m_prefs.minimizeAfterLogon);
    // Out of range values show clamped, and then count as a change (a wrapping spin box would wrap them).
    f.spinBox_minutesInactivity->setValue(qBound(kMinAwayMinutes, int(m_prefs.afkTimeout), kMaxAwayMinutes));
    f.checkBox_expandToolbars->setChecked(m_prefs.expandToolbars);
    f.checkBox_enableToolbarCustom->setChecked(m_prefs.showCustomizeToolbar);
    f.checkBox_showNetworkMetrics->setChecked(m_prefs.showMetrics);
    f.checkBox_showVideoButton->setChecked(m_prefs.showVideoButton);
    f.checkBox_videoSecondDisplay->setChecked(secondDisplayStored());
    f.checkBox_ShowMicPopupTip->setChecked(m_prefs.ShowMicHelp);

    QRadioButton* buttons[3]
        = { f.radioButton_useDefaultEmailApp, f.radioButton_usePalvekEmail, f.radioButton_doNotUseEmailApp };
    if (m_prefs.sendEmailChoice != 0) {
        // A stored 2 matches at i == 1 and checks the second button. Going from 1 to 3, unchecking
        // the first button is ignored while it is the checked one of the group; it lets go once
        // the third is checked.
        for (int i = 0; i < 3; ++i)
            buttons[i]->setChecked(m_prefs.sendEmailChoice == i + 1);
    } else {
        // Exclusive buttons cannot all be off: they are let go of each other meanwhile.
        for (QRadioButton* b : buttons)
            b->setAutoExclusive(false);
        for (QRadioButton* b : buttons)
            b->setChecked(false);
        // Exclusive again, so the next pick clears the one before it. Until then
        // selectedEmailChoice() returns 0, equal to the stored value, and no change is reported.
        for (QRadioButton* b : buttons)
            b->setAutoExclusive(true);
    }
    // Last: setting the spin box re-evaluated the buttons.
    setButtonsEnabled(false);
}

// Moves the widgets' values into m_prefs and stores them, then handles the second-display option,
// and only then emits signals, so that receivers find the new values in place. It returns true in
// every case.
bool SettingsPageGeneral::save()
{
    const SettingsPageGeneralForm& f = *m_form;
    // This is the value as shown, already clamped: a stored 90 was loaded as 60 and is now saved
    // as 60, even if the user never touched the box or the row is hidden.
    const int minutes = f.spinBox_minutesInactivity->value();
    // Logged before the assignment, because afterwards the old value would be gone. The same order
    // holds for the flags and the e-mail choice below.
    logIntChange(QStringLiteral("Minutes before status changes to 'Away'"), m_prefs.afkTimeout, minutes);
    m_prefs.afkTimeout = minutes;
    // Ties a log label to a preference and to the state of its box. field is a reference into
    // m_prefs, so writing to it changes the preference itself.
    struct Value {
        const char* label;
        bool& field;
        bool shown;
    };
    const Value values[] = {
        { "Logon automatically", m_prefs.autoLogon, f.checkBox_signInAtLaunch->isChecked() },
        { "Minimize after Logon", m_prefs.minimizeAfterLogon, f.checkBox_minimizeAfterSignIn->isChecked() },
        { "Keep Screen Awake", m_prefs.keepScreenAwake, f.checkBox_keepScreenAwake->isChecked() },
        { "task Auto Play Audio", m_prefs.taskAutoPlayAudio, f.checkBox_taskAutoPlayAudio->isChecked() },
        { "Expand toolbars", m_prefs.expandToolbars, f.checkBox_expandToolbars->isChecked() },
        { "Show Customize Toolbar", m_prefs.showCustomizeToolbar, f.checkBox_enableToolbarCustom->isChecked() },
        { "Show metrics", m_prefs.showMetrics, f.checkBox_showNetworkMetrics->isChecked() },
        { "Show Video Button", m_prefs.showVideoButton, f.checkBox_showVideoButton->isChecked() },
        { "Show microphone popup tip", m_prefs.ShowMicHelp, f.checkBox_ShowMicPopupTip->isChecked() },
    };
    for (const Value& v : values) {
        logBoolChange(QLatin1String(v.label), v.field, v.shown);
        v.field = v.shown;
    }
    const int choice = selectedEmailChoice();
    logIntChange(QStringLiteral("Send Email Choice"), m_prefs.sendEmailChoice, choice);
    m_prefs.sendEmailChoice = choice;
    m_prefs.save();

    const bool secondDisplay = f.checkBox_videoSecondDisplay->isChecked();
    // Has to be worked out before the new value is stored, because secondDisplayStored() reads the
    // very value that the next lines replace.
    m_secondDisplayChanged = secondDisplay != secondDisplayStored();
    if (m_session)
        m_session->setVideoSecondDisplay(secondDisplay);
    else
        m_localSecondDisplay = secondDisplay;

    setButtonsEnabled(false);
    // Emitted only when the option really differs from before, whereas optionsSaved() follows
    // every save.
    if (m_secondDisplayChanged)
        emit videoOnSecondDisplayChanged();
    emit optionsSaved();
    return true;
}

void SettingsPageGeneral::highlightEmailChoice(bool on)
{
    // An empty sheet removes the red and at the same time makes emailChoiceHighlighted() return
    // false.
    m_form->groupBox_whenSendingEmail->setStyleSheet(on ? QString::fromLatin1(kHighlightSheet) : QString());
}

bool SettingsPageGeneral::emailChoiceHighlighted() const
{
    return !m_form->groupBox_whenSendingEmail->styleSheet().isEmpty();
}

// The result uses the same numbers as the stored sendEmailChoice, and loadData() maps them back
// with i + 1. The buttons exclude each other, so the order of the tests does not matter.
int SettingsPageGeneral::selectedEmailChoice() const
{
    const SettingsPageGeneralForm& f = *m_form;
    if (f.radioButton_useDefaultEmailApp->isChecked())
        return 1;
    if (f.radioButton_usePalvekEmail->isChecked())
        return 2;
    if (f.radioButton_doNotUseEmailApp->isChecked())
        return 3;
    return 0;
}

QString SettingsPageGeneral::getDefaultEmailAppName()
{
    const QString name;
    VLOG << "SettingsPageGeneral::getDefaultEmailAppName(): mailto default app = " << name;
    return name;
}

// The red frame goes away only once a choice has been made; saving with none selected keeps it. A
// direct call of save() leaves the highlight as it is.
void SettingsPageGeneral::onSaveClicked()
{
    save();
    if (selectedEmailChoice() != 0)
        highlightEmailChoice(false);
}

// Goes back to the stored preferences, not to a copy taken when the page was opened. The highlight
// on the e-mail group is left alone.
void SettingsPageGeneral::onUndoChangesClicked()
{
    loadData();
}

void SettingsPageGeneral::onSpinBoxValueChanged(int)
{
    onInputsClicked();
}

// Common end point for the check boxes, radio buttons and spin box. Since it compares afresh each
// time, undoing an edit by hand disables both buttons again.
void SettingsPageGeneral::onInputsClicked()
{
    setButtonsEnabled(hasChanges());
}

void SettingsPageGeneral::onOpenSystemSettingsClicked() { }

// Rewrites the first choice's text and adds the program's name only if there is one: "Mail" would
// append " ( Mail )". With an empty name the brackets are left out.
void SettingsPageGeneral::onRefreshDefaultEmailClicked()
{
    const QString name = getDefaultEmailAppName();
    QString text = tr("Use system default email application");
    if (!name.isEmpty())
        text += tr(" ( %0 )").arg(name);
    m_emailLabels[0]->setText(text);
}

// Save and Undo go on and off together, since both make sense only while something differs from
// the stored values.
void SettingsPageGeneral::setButtonsEnabled(bool enabled)
{
    m_form->pushButton_save->setEnabled(enabled);
    m_form->pushButton_undoChanges->setEnabled(enabled);
}
