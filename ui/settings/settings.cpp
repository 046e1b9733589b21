/*
 * Builds the settings window, a list of titles beside a stack of pages in which a row and its page
 * share one index. A new row passes the list's selection handler, which may first ask to save the
 * page being left, and then the stack's change handler, which loads the page shown. Saved options
 * are confirmed as soon as their page reports them; personal information is sent through the
 * session, with a spinner until the answer or a timeout. The session is reached through a host
 * pointer that may be null. Sizes follow the screen scale and are redone when it changes.
 */
#include "ui/settings/settings.h"

#include "base/dataDirUpkeep.h"
#include "base/globals.h"
#include "base/log.h"
#include "base/objMsg.h"
#include "base/platform.h"
#include "base/serverTexts.h"
#include "base/userPrefs.h"
#include "protocol/opcodes.h"
#include "store/permissionIds.h"
#include "ui/foundation/baseDialog.h"
#include "ui/foundation/sharedConstants.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/vDialog.h"
#include "ui/models/managerItems.h"
#include "ui/models/mgrModel.h"
#include "ui/settings/settingsHost.h"
#include "ui/settings/settingsPageAudioVideo.h"
#include "ui/settings/settingsPageBase.h"
#include "ui/settings/settingsPageChatQuestions.h"
#include "ui/settings/settingsPageConnection.h"
#include "ui/settings/settingsPageCustomization.h"
#include "ui/settings/settingsPageFileHandling.h"
#include "ui/settings/settingsPageGeneral.h"
#include "ui/settings/settingsPageNotifications.h"
#include "ui/settings/settingsPagePersonalInfo.h"
#include "ui/settings/settingsPageSpeech.h"

#include <QCloseEvent>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QTextStream>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

const QString kDefaultReleaseFile = QStringLiteral("/etc/redhat-release");
// Hands out a reference to one shared path, so that setReleaseFileForTest() can replace it. The
// constructor reads the file, so a new path affects the windows created after it is set.
QString& releaseFile()
{
    static QString path = kDefaultReleaseFile;
    return path;
}

// Client type 13 is the kiosk client; sign-on kind 3 a sign-on with a key or a device.
constexpr uint32_t kKioskClientType = 13;
constexpr uint32_t kKeySignOnKind = 3;
// The release line of a distribution whose window manager must draw the frame.
const QString kFramedReleaseMark = QStringLiteral(" 7.");
constexpr qint64 kReleaseLineLimit = 99;
// The list is never narrower than this, and a little wider than its longest title.
constexpr int kMinimumListTextWidth = 125;
constexpr int kListExtraWidth = 20;
constexpr int kListExtraHeight = 2;
constexpr int kStackHeightReserve = 10;
// The spinner image is 45 by 45 and turns about its centre, 130 pixels above the bottom edge; it is the
// grey one, as the pages under it are white.
constexpr double kSpinnerHalf = 22.5;
constexpr int kSpinnerFromBottom = 130;

// Rounds a design size to whole pixels, halves away from zero: 5 at a factor of 1.5 is 7.5 and
// becomes 8, while 5 at 1.25 is 6.25 and becomes 6.
int scaled(double n, double factor)
{
    return int(std::round(n * factor));
}

QString number(double n, double factor)
{
    return QString::number(scaled(n, factor));
}

} // namespace

// ---- The form ----

void VSettingsDialogForm::setupUi(QDialog* host)
{
    // A starting size for the layouts; the constructor ends with adjustSize(), once the pages are
    // in.
    host->resize(450, 216);
    horizontalLayout_18 = new QHBoxLayout(host);
    horizontalLayout_18->setObjectName(QStringLiteral("horizontalLayout_18"));
    horizontalLayout_18->setContentsMargins(0, 0, 0, 0);
    horizontalLayout_18->setSpacing(0);

    widget_list = new QWidget(host);
    widget_list->setObjectName(QStringLiteral("widget_list"));
    // The list column paints its own background from the sheet.
    widget_list->setAttribute(Qt::WA_StyledBackground, true);
    verticalLayout = new QVBoxLayout(widget_list);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setContentsMargins(20, 20, 0, 9);
    label_settingsDialogTitle = new QLabel(widget_list);
    label_settingsDialogTitle->setObjectName(QStringLiteral("label_settingsDialogTitle"));
    verticalLayout->addWidget(label_settingsDialogTitle);
    verticalLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Fixed));
    // Stays empty here: the constructor puts the list widget into it after the form is set up.
    verticalLayout_settingsList = new QVBoxLayout();
    verticalLayout_settingsList->setObjectName(QStringLiteral("verticalLayout_settingsList"));
    verticalLayout->addLayout(verticalLayout_settingsList);
    // Takes up the spare height of the column, so that the title and the list stay at the top and
    // the status label at the bottom.
    verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    label_status = new QLabel(widget_list);
    label_status->setObjectName(QStringLiteral("label_status"));
    verticalLayout->addWidget(label_status);
    horizontalLayout_18->addWidget(widget_list);

    verticalLayout_4 = new QVBoxLayout();
    verticalLayout_4->setObjectName(QStringLiteral("verticalLayout_4"));
    verticalLayout_4->setContentsMargins(5, 5, 5, 10);
    pushButton_close = new QPushButton(host);
    pushButton_close->setObjectName(QStringLiteral("pushButton_close"));
    // The alignment keeps the button at its own size in the top right corner; without it the
    // layout would stretch it over the width of the pages.
    verticalLayout_4->addWidget(pushButton_close, 0, Qt::AlignRight | Qt::AlignTop);
    stackedWidget_settingPages = new QStackedWidget(host);
    stackedWidget_settingPages->setObjectName(QStringLiteral("stackedWidget_settingPages"));
    verticalLayout_4->addWidget(stackedWidget_settingPages);
    // The stretch of 1 gives extra width to the pages, while the list column keeps the width it
    // needs.
    horizontalLayout_18->addLayout(verticalLayout_4, 1);

    retranslateUi(host);
}

void VSettingsDialogForm::retranslateUi(QDialog*)
{
    label_settingsDialogTitle->setText(tr("Palvek\nSettings"));
    label_status->setText(tr("status"));
}

// ---- Construction ----

void VSettingsDialog::setReleaseFileForTest(const QString& path)
{
    releaseFile() = path.isEmpty() ? kDefaultReleaseFile : path;
}

// Builds one of three windows: the connection page alone, the audio and video page alone, or the
// full set. The connection window wins if both flags are set. A null host is accepted: the methods
// that need the session check for it first, and the full window then lacks the personal
// information page.
VSettingsDialog::VSettingsDialog(QWidget* parent, SettingsHost* host, bool connectionOnly, bool audioVideoOnly)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_form(new VSettingsDialogForm)
    , m_host(host)
    , m_connectionOnly(connectionOnly)
    , m_audioVideoOnly(audioVideoOnly)
{
    // Both timers are children of the window and go with it, so no timeout can reach a window that
    // has been destroyed.
    m_busyTimer = new QTimer(this);
    m_messageTimer = new QTimer(this);

    // An old distribution's window manager draws the frame, with a close button alone.
    QFile release(releaseFile());
    // A file that is missing, unreadable or empty leaves the frameless window as it was created.
    if (release.open(QIODevice::ReadOnly | QIODevice::Text) && !release.atEnd()) {
        // One line of at most 100 bytes is enough for the test. The mark begins with a space, so a
        // line with "release 7.9" matches and one with "release 8.7.1" does not.
        const QString line = QString::fromUtf8(release.readLine(kReleaseLineLimit + 1));
        if (line.contains(kFramedReleaseMark)) {
            // The order matters: setParent() resets the window flags, so the flags of the framed
            // window have to be set after it.
            setParent(nullptr);
            setWindowFlags(Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
        }
    }

    setObjectName(QStringLiteral("SettingsDialogForm"));
    QFile sheet(QStringLiteral(":/sharedWidgets/stylesheets/style_light.qss"));
    if (sheet.open(QIODevice::ReadOnly)) {
        // Kept without scaled sizes. applyScreenScaling() appends its rules to this text each
        // time, so the rules of an earlier scale do not pile up.
        m_baseStyleSheet = QString::fromUtf8(sheet.readAll());
        setStyleSheet(m_baseStyleSheet);
    }
    m_form->setupUi(this);

    // Asks the flags instead of the release file, so it has to come after the choice above.
    // Everything that differs between the two kinds of window hangs on this one test.
    if (windowFlags() & Qt::FramelessWindowHint) {
        m_form->pushButton_close->setProperty("buttonType", QStringLiteral("action"));
        m_form->pushButton_close->setProperty("actionType", QStringLiteral("close"));
        // close() runs through closeEvent(), so this button asks about unsaved changes just as the
        // close button of a window frame does.
        connect(m_form->pushButton_close, &QPushButton::clicked, this, &QDialog::close);
        // The button shows an icon only: a screen reader needs its name.
        m_form->pushButton_close->setAccessibleName(tr("Close"));
        setSizeGripEnabled(true);
    } else {
        m_form->pushButton_close->hide();
        setWindowIcon(QIcon(QStringLiteral(":sharedWidgets/online.png")));
        setWindowTitle(applicationTitle() + QLatin1Char(' ') + tr("Settings"));
    }

    setWindowModality(Qt::ApplicationModal);

    if (QScreen* s = screen()) {
        const QMargins margins = m_form->verticalLayout_4->contentsMargins();
        // Keeps a tall page from pushing the window beyond the screen. With 1040 pixels available
        // and margins of 5 and 10, the stack may be at most 1040 - 5 - 10 - 10 = 1015 high.
        m_form->stackedWidget_settingPages->setMaximumHeight(
            s->availableGeometry().height() - margins.top() - margins.bottom() - kStackHeightReserve);
    }

    connect(m_busyTimer, &QTimer::timeout, this, &VSettingsDialog::onTimer);
    m_form->label_status->hide();
    // Belongs to no layout: it floats over the pages, and showFloatingMessage() places it by hand
    // and starts the timer that hides it again.
    m_messageLabel = new QLabel(this);
    m_messageLabel->setProperty("floating", true);
    m_messageLabel->setAlignment(Qt::AlignCenter);
    m_messageLabel->setWordWrap(true);
    m_messageLabel->hide();
    m_messageTimer->setSingleShot(true);
    connect(m_messageTimer, &QTimer::timeout, m_messageLabel, &QLabel::hide);

    m_settingsList = new QListWidget(this);
    m_settingsList->setObjectName(QStringLiteral("listWidget_settings"));
    m_settingsList->setFrameShape(QFrame::NoFrame);
    // The scroll bars can be off because sizeSettingsList() makes the list as wide and as high as
    // its content needs.
    m_settingsList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_settingsList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_form->verticalLayout_settingsList->addWidget(m_settingsList);

    if (m_connectionOnly) {
        addConnectionPage();
        m_settingsList->setCurrentRow(0);
        sizeSettingsList();
    } else if (m_audioVideoOnly) {
        addAudioVideoPage();
        m_settingsList->setCurrentRow(0);
        if (SettingsPageBase* page = pageAt(0))
            page->loadData();
        sizeSettingsList();
    } else {
        buildFullPages();
        // Connected after the pages are built. The stack makes its first page current as soon as
        // it is added, and a handler attached earlier would load that page while the window is
        // still incomplete.
        connect(
            m_settingsList, &QListWidget::itemSelectionChanged, this, &VSettingsDialog::onSettingListSelectionChanged);
        connect(m_form->stackedWidget_settingPages, &QStackedWidget::currentChanged, this,
            &VSettingsDialog::onSettingPagesCurrentChanged);
        sizeSettingsList();
        updateAccountPages();
        // A row the account may not use is hidden: the window opens on the first row it shows.
        int first = 0;
        // Stops at the last row at the latest, so the result is a valid row even if the rows
        // before it are hidden. With row 0 hidden and row 1 shown, the window opens on row 1.
        while (first < m_settingsList->count() - 1 && m_settingsList->item(first)->isHidden())
            ++first;
        m_settingsList->setCurrentRow(first);
        // Needed when the window opens on row 0: the stack is on that page already, emits no
        // change, and so the handler that normally loads a page does not run.
        if (SettingsPageBase* page = pageAt(m_form->stackedWidget_settingPages->currentIndex()))
            page->loadData();
        if (QWidget* page = m_form->stackedWidget_settingPages->currentWidget())
            setTabOrder(m_settingsList, page);
    }

    adjustSize();
}

// The pages of the full window, in list and stack order. Each row is built when its condition holds; a
// page whose change has not landed yet has no row at all (its index stays -1 and its selection does
// nothing):
//   Personal information  client type not 13, sign-on kind not 3 (row hidden without permission 21)
//   Audio/Video           always (with the shell behind the window)
//   Connection            client type not 13
//   General               client type not 13, not the Vessra edition
//   Notifications         as General
//   Chat/Questions        as General
//   File handling         as General
//   Translation services  as General, sign-on kind not 3
//   Customization         as General
void VSettingsDialog::buildFullPages()
{
    // Without a host both numbers below are 0, which equals neither special value. The general
    // group and the translation page are then still built, unless the edition forbids them.
    const MgrModel* session = m_host ? &m_host->model() : nullptr;
    const uint32_t clientType = session ? session->clientType() : 0;
    const bool ordinaryPages = clientType != kKioskClientType && !gIsVessra;
    const uint32_t signOnKind = session ? session->logonKind() : 0;

    // The page is given the account's own item, so it cannot be built without a session.
    if (session && clientType != kKioskClientType && signOnKind != kKeySignOnKind) {
        m_personalInfo = new SettingsPagePersonalInfo(session->ownAccountItem(), this);
        m_personalInfoPage = m_personalInfo;
        m_personalInfoIndex = addPage(m_personalInfo);
        // On this page the signal means that edits are ready to be sent, and the result comes
        // later. The connection page uses a signal of the same name to report a finished save.
        connect(m_personalInfo, &SettingsPagePersonalInfo::changesSaved, this,
            &VSettingsDialog::onPersonalInformationChanged);
        connect(m_personalInfo, &SettingsPagePersonalInfo::changeEmailAddress, this,
            &VSettingsDialog::onChangeEmailAddress);
        connect(m_personalInfo, &SettingsPagePersonalInfo::changePassword, this, &VSettingsDialog::onChangePassword);
        connect(m_personalInfo, &SettingsPagePersonalInfo::changeProfilePicture, this,
            &VSettingsDialog::onChangeProfilePicture);
    }

    addAudioVideoPage();
    if (clientType != kKioskClientType)
        addConnectionPage();
    const bool accountSignOn = signOnKind != kKeySignOnKind;
    if (ordinaryPages) {
        auto* general = new SettingsPageGeneral(this, accountSignOn, m_host ? &m_host->model() : nullptr);
        m_generalIndex = addPage(general);
        connect(general, &SettingsPageBase::optionsSaved, this, &VSettingsDialog::onOptionsSaved);
        connect(general, &SettingsPageGeneral::videoOnSecondDisplayChanged, this,
            &VSettingsDialog::onVideoOnSecondDisplayChanged);
        auto* notifications = new SettingsPageNotifications(this, accountSignOn);
        m_notificationsIndex = addPage(notifications);
        connect(notifications, &SettingsPageBase::optionsSaved, this, &VSettingsDialog::onOptionsSaved);
    }
    if (ordinaryPages) {
        auto* chat = new SettingsPageChatQuestions(this);
        m_chatQuestionsIndex = addPage(chat);
        connect(chat, &SettingsPageBase::optionsSaved, this, &VSettingsDialog::onOptionsSaved);
    }
    if (ordinaryPages) {
        auto* files = new SettingsPageFileHandling(this);
        m_fileHandlingIndex = addPage(files);
        connect(files, &SettingsPageBase::optionsSaved, this, &VSettingsDialog::onOptionsSaved);
        connect(files, &SettingsPageFileHandling::doClearCache, this, &VSettingsDialog::onClearCache);
    }
    // A missing session counts as an ordinary sign-on here, so the page is left out just for the
    // key sign-on and for the clients without the general group.
    if (ordinaryPages && (!session || session->logonKind() != kKeySignOnKind)) {
        auto* speech = new SettingsPageSpeech(m_host, this);
        m_translationPage = speech;
        m_translationIndex = addPage(speech);
        connect(speech, &SettingsPageBase::optionsSaved, this, &VSettingsDialog::onOptionsSaved);
    }
    if (ordinaryPages)
        addCustomizationPage();
}

void VSettingsDialog::addConnectionPage()
{
    auto* connection = new SettingsPageConnection(this);
    addPage(connection);
    // This save needs no answer from the session, so the signal leads straight to the success
    // path.
    connect(connection, &SettingsPageBase::changesSaved, this, &VSettingsDialog::onChangesSaved);
    connect(connection, &SettingsPageConnection::showKeyChanged, this, &VSettingsDialog::onShowKeyChanged);
    connect(connection, &SettingsPageConnection::p2pUdpSettingChanged, this, &VSettingsDialog::onP2pUdpSettingChanged);
}

// Adds the row and the page together, which keeps the row number equal to the stack index. Page
// selection relies on that, so an entry must not be added to or removed from one side alone. The
// stack takes ownership of the page, and the returned index is what the caller keeps for
// selectPage().
int VSettingsDialog::addPage(SettingsPageBase* page)
{
    m_settingsList->addItem(page->pageTitle());
    const int index = m_form->stackedWidget_settingPages->addWidget(page);
    // The longest title is chosen by its number of characters, not by its width on screen;
    // sizeSettingsList() then measures that one title.
    const QString title = page->pageTitle().trimmed();
    if (title.length() > m_longestTitle.length())
        m_longestTitle = title;
    sizeSettingsList();
    return index;
}

VSettingsDialog::~VSettingsDialog()
{
    // While the shell shuts down, the session is left alone. The host is checked first, since the
    // window can exist without one.
    if (m_host && !m_host->isShellShuttingDown()) {
        // The camera this window showed stops; otherwise the session re-checks what must run.
        if (isCameraPreviewActive())
            m_host->model().stopAVsettingsTest();
        else
            m_host->model().checkAVrunState();
    }
    // Done in the destructor's body, before the members and the window's child widgets are
    // destroyed.
    delete m_profilePictureDialog;
}

QSize VSettingsDialog::sizeHint() const
{
    // adjustSize() starts from this hint, so it keeps the present size instead of shrinking the
    // window to what its layout prefers. The layout's minimum size can still make the window
    // larger.
    return size();
}

QString VSettingsDialog::applicationTitle() const
{
    return gFullProductName;
}

// Gives null for an index outside the stack, -1 included, and for a widget that is not a settings
// page. Callers may therefore pass the index of a page that was not built, as long as they check
// the result.
SettingsPageBase* VSettingsDialog::pageAt(int index) const
{
    return qobject_cast<SettingsPageBase*>(m_form->stackedWidget_settingPages->widget(index));
}

// Fixes the list to the size of its content, so it has to run again after a page is added or the
// scale changes. A longest title of 90 pixels gives max(90, 125) + 20 = 145, one of 160 gives 180.
// Nine rows of 30 pixels give a height of 9 * 30 + 2 = 272.
void VSettingsDialog::sizeSettingsList()
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(10);
    const QFontMetrics metrics(font);
    const int textWidth = metrics.boundingRect(rect(), Qt::AlignLeft | Qt::AlignVCenter, m_longestTitle).width();
    const int width = qMax(textWidth, kMinimumListTextWidth) + kListExtraWidth;
    m_settingsList->setMinimumWidth(width);
    m_settingsList->setMaximumWidth(width);
    // The height of the first row stands for the others. An empty list has no row to ask, so it
    // counts as 0.
    const int rowHeight = m_settingsList->count() > 0 ? m_settingsList->sizeHintForRow(0) : 0;
    const int height = m_settingsList->count() * rowHeight + kListExtraHeight;
    m_settingsList->setMinimumHeight(height);
    m_settingsList->setMaximumHeight(height);
}

// ---- Page switching ----

void VSettingsDialog::selectPage(int index)
{
    // A negative index marks a page that was not built; the request is dropped and the current
    // page stays.
    if (index < 0)
        return;
    m_settingsList->setCurrentRow(index);
    m_form->stackedWidget_settingPages->setCurrentIndex(index);
}

void VSettingsDialog::showAudioVideoPage()
{
    selectPage(m_audioVideoIndex);
}

void VSettingsDialog::selectGeneralPage()
{
    selectPage(m_generalIndex);
}

void VSettingsDialog::showTranslationPage()
{
    selectPage(m_translationIndex);
}

void VSettingsDialog::showCustomizationPage()
{
    if (m_customizationIndex < 0)
        return;
    selectPage(m_customizationIndex);
    // Loads here as well, because the stack emits no change when the page was already the current
    // one, and it would then keep its old values.
    if (SettingsPageBase* page = pageAt(m_form->stackedWidget_settingPages->currentIndex()))
        page->loadData();
}

void VSettingsDialog::showGeneralPage(bool highlight)
{
    if (m_generalIndex < 0)
        return;
    selectPage(m_generalIndex);
    if (m_form->stackedWidget_settingPages->currentIndex() != m_generalIndex)
        return;
    if (auto* general = qobject_cast<SettingsPageGeneral*>(pageAt(m_generalIndex))) {
        general->loadData();
        general->highlightEmailChoice(highlight);
    }
}

SettingsPageGeneral* VSettingsDialog::generalPage() const
{
    // Null when the general page was not built, since its index is then negative and pageAt()
    // finds nothing.
    return qobject_cast<SettingsPageGeneral*>(pageAt(m_generalIndex));
}

void VSettingsDialog::showProfilePictureEditor()
{
    // Without the personal information page there is nothing to show behind the editor, so the
    // request is ignored.
    if (!m_personalInfoPage)
        return;
    selectPage(m_personalInfoIndex);
    onChangeProfilePicture();
}

bool VSettingsDialog::askToSaveChanges()
{
    auto* question = new VBasicDialog(this);
    question->setDialogType(VBasicDialog::kTypeText);
    question->setButtons(VBasicDialog::kButtonsYesNo);
    question->setTitle(applicationTitle(), false);
    question->setText(tr("You've made changes.\nWould you like to save them?"));
    // exec() waits for the answer in its own event loop, so timers and messages go on being
    // handled meanwhile. A result other than Accepted, such as a question closed without an
    // answer, counts as no.
    const bool yes = question->exec() == QDialog::Accepted;
    delete question;
    return yes;
}

void VSettingsDialog::onSettingListSelectionChanged()
{
    // Setting the row back to the current page lands here again and stops.
    const int row = m_settingsList->currentRow();
    if (row == m_currentPageIndex)
        return;
    // The list is already on the new row, so the page being left has to be found through
    // m_currentPageIndex.
    SettingsPageBase* current = pageAt(m_currentPageIndex);
    // Before the window shows, the user has edited nothing: the shell's choice of page asks nothing.
    if (current && isVisible() && current->hasChanges()) {
        bool outcome = true;
        if (askToSaveChanges()) {
            // The list goes back before the save, so that a refused save leaves list and stack
            // together on the old page. From page 2 to row 5: the list returns to 2, save() runs,
            // and if it succeeds the lines below move both to 5.
            m_settingsList->setCurrentRow(m_currentPageIndex);
            outcome = current->save();
        }
        if (!outcome)
            return;
    }
    // Has to change before the row is set: setCurrentRow() can enter this handler again, and the
    // test at its top then ends that call. After a "no" the code also arrives here, and the edits
    // give way to the stored values when the page is next loaded.
    m_currentPageIndex = row;
    m_settingsList->setCurrentRow(row);
    m_form->stackedWidget_settingPages->setCurrentIndex(row);
}

void VSettingsDialog::onSettingPagesCurrentChanged(int index)
{
    // The stack reports -1 when it has no page left. Leaving here also keeps the comparison below
    // from matching a customization page that was not built, whose index is negative too.
    if (index < 0)
        return;
    // Opening the customization page once is enough to store that its help need not be shown
    // again.
    if (index == m_customizationIndex) {
        PVQSettings settings;
        settings.beginGroup(QStringLiteral("Settings"));
        settings.setValue(QStringLiteral("ShowThemeHelp"), false);
        settings.endGroup();
    }
    // Refreshes a page whenever it becomes current, which also drops edits that were left unsaved
    // on it.
    if (SettingsPageBase* page = pageAt(index))
        page->loadData();
}

// ---- Closing ----

void VSettingsDialog::closeEvent(QCloseEvent* event)
{
    // Takes the page from the stack and not from m_currentPageIndex, because the windows with a
    // single page do not connect the handler that keeps that index up to date.
    SettingsPageBase* current = pageAt(m_form->stackedWidget_settingPages->currentIndex());
    if (current && current->hasChanges()) {
        if (askToSaveChanges()) {
            // The window goes once the save is reported; a save that refuses keeps it open for good.
            m_closeAfterSave = true;
            // The flag is raised before this call in case the page reports its result while save()
            // is still running; onAccountUpdateResult() would otherwise treat it as an ordinary
            // save and keep the window.
            if (!current->save())
                m_closeAfterSave = false;
            // Ignored after a successful start of the save too: the window must live until the
            // result arrives, and onAccountUpdateResult() then emits done().
            event->ignore();
            return;
        }
    }
    // The window's own signal without arguments, not QDialog::done(int). It is sent when there is
    // nothing to save or the user has declined to.
    emit done();
    QDialog::closeEvent(event);
}

// ---- Busy indicator and results ----

void VSettingsDialog::startBusy()
{
    // Starts the spinner and the timeout together. The elapsed time goes back to 0, so a second
    // request gets the full waiting time; the angle simply carries on.
    m_busy = true;
    m_busyTime = 0;
    m_busyTimer->start(kBusyTickMs);
}

void VSettingsDialog::onTimer()
{
    const int angle = m_spinnerAngle + kSpinnerStepDegrees;
    // Starts again at one step and not at 0, because a full turn looks the same as 0 and the
    // spinner would seem to halt for a tick. With a step of 30 in a turn of 360 the angles run
    // 330, 360, 30.
    m_spinnerAngle = angle > kFullTurnDegrees ? kSpinnerStepDegrees : angle;
    m_busyTime += kBusyTickMs;
    // The number of pending updates is left as it is, so an answer that comes after the timeout is
    // still accepted by takeAccountUpdateAnswer().
    if (m_busyTime > kBusyTimeoutMs) {
        // Unanswered, the change is not known to be saved: it stays on the page to be saved or undone.
        if (m_personalInfo && m_pendingAccountUpdates > 0)
            m_personalInfo->keepLastSaveSavable();
        // Code 0 selects the timeout message; the call also stops this timer and ends the busy
        // state.
        showRequestResult(0, QString(), QString());
    } else {
        update();
    }
}

void VSettingsDialog::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    if (!m_busy)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The origin moves to the image's centre so that the rotation turns it in place, and the image
    // is then drawn half its size up and to the left. In a window of 600 by 500 the centre is at
    // (322.5, 392.5), and the unturned image covers 300 to 345 across and 370 to 415 down.
    painter.translate(width() / 2 + kSpinnerHalf, (height() - kSpinnerFromBottom) + kSpinnerHalf);
    painter.rotate(m_spinnerAngle);
    painter.drawPixmap(
        QPointF(-kSpinnerHalf, -kSpinnerHalf), QPixmap(QStringLiteral(":sharedWidgets/runningGray.png")));
}

void VSettingsDialog::showFloatingMessage(const QString& text)
{
    if (text.isEmpty())
        return;
    m_messageLabel->setText(text);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(14);
    const QRect measured = QFontMetrics(font).boundingRect(
        QRect(0, 0, kMessageWidth, kMessageHeight), Qt::AlignCenter | Qt::TextWordWrap, text);
    // A text that fits gets the standard box; a larger one gets its measured size plus the
    // padding. As the text wraps at words, the width is exceeded just by a word that is too long
    // for a line.
    const int w = measured.width() <= kMessageWidth - 1 ? kMessageWidth : measured.width() + kMessagePadding;
    const int h = measured.height() <= kMessageHeight - 1 ? kMessageHeight : measured.height() + kMessagePadding;
    const QRect pages = m_form->stackedWidget_settingPages->geometry();
    QRect box(0, 0, w, h);
    box.moveCenter(pages.center());
    // Wider than the pages beside a long list: it stays inside the window rather than lose its edge.
    if (box.right() > rect().right())
        box.moveRight(rect().right());
    // Tested after the right edge, so that a box wider than the window keeps its left edge, where
    // the text begins.
    if (box.left() < 0)
        box.moveLeft(0);
    m_messageLabel->setGeometry(box);
    // Brings the label in front of its sibling widgets, which could otherwise cover it.
    m_messageLabel->raise();
    m_messageLabel->show();
    // Starting a running timer begins its time anew, so a second message is not hidden early by
    // the timer of the first. Longer texts get the longer time.
    m_messageTimer->start(text.length() <= kShortMessageLength ? kShortMessageMs : kLongMessageMs);
}

// Ends a request that failed or timed out. The busy state is cleared first, whatever is shown
// afterwards, and the wish to close is dropped, so that the window stays open with the unsaved
// edits.
void VSettingsDialog::showRequestResult(int code, const QString& text, const QString& detail)
{
    m_busyTimer->stop();
    m_busy = false;
    m_closeAfterSave = false;
    // The connection window shows no message box here; it just repaints to remove the spinner.
    if (m_connectionOnly) {
        update();
        return;
    }
    QString message;
    // Code 0 comes before the text, so a timeout gives the same message whether or not a text was
    // passed. For other codes the text passed in wins, and errorText() is the fallback for an
    // empty one.
    if (code == 0)
        message = tr("Operation timed out. Try again later.");
    else if (!text.isEmpty())
        message = text;
    else
        message = errorText(code);
    auto* box = new VDialog(
        this, nullptr, applicationTitle(), message, this, true, false, false, nullptr, detail, Qt::AlignCenter);
    // The box is shown without waiting for it and deletes itself when closed, so no pointer to it
    // is kept.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
    update();
}

// The common end of a successful save, both for pages that save on their own and for the account
// update that was answered.
void VSettingsDialog::onAccountUpdateResult()
{
    m_busyTimer->stop();
    m_busy = false;
    update();
    // The save came from closing the window, so neither a reload nor a message is wanted; done()
    // ends the matter.
    if (m_closeAfterSave) {
        emit done();
        return;
    }
    if (SettingsPageBase* page = pageAt(m_form->stackedWidget_settingPages->currentIndex()))
        page->loadData();
    // The first case that applies decides the text, and it clears its own flag alone. If both the
    // language and a setting that needs a restart have changed, the language is named now and the
    // other hint waits for the next success.
    QString message;
    if (m_connectionOnly) {
        message = tr("Connection Settings Saved");
    } else if (m_languageChanged) {
        message = tr("Account update succeeded!") + QStringLiteral("\n\n")
            + tr("The new language setting will be applied when Palvek is restarted.");
        m_languageChanged = false;
    } else if (m_restartNeeded) {
        message = tr("Account update succeeded!") + QStringLiteral("\n\n")
            + tr("The new setting will be applied when Palvek is restarted.");
        m_restartNeeded = false;
    } else {
        message = tr("Account update succeeded!");
    }
    showFloatingMessage(message);
}

// Tells whether an answer belongs to an update sent from this window, and uses up one pending
// update if so. Answers are matched by count, not by content: after two updates the first two
// calls return true and the third returns false.
bool VSettingsDialog::takeAccountUpdateAnswer()
{
    if (m_pendingAccountUpdates <= 0)
        return false;
    --m_pendingAccountUpdates;
    return true;
}

// ---- Page signals ----

void VSettingsDialog::onChangesSaved()
{
    onAccountUpdateResult();
}

void VSettingsDialog::onOptionsSaved()
{
    // Sent before the result is handled, so that listeners learn of the new options before a
    // pending close emits done().
    emit optionsChanged();
    onAccountUpdateResult();
}

void VSettingsDialog::onVideoOnSecondDisplayChanged()
{
    emit videoOnSecondDisplayChanged();
}

void VSettingsDialog::onShowKeyChanged(bool show)
{
    emit showKey(show);
}

void VSettingsDialog::onP2pUdpSettingChanged()
{
    // Shows nothing by itself: the flag adds the restart hint to the message of the next
    // successful save in a window that is not the connection window.
    m_restartNeeded = true;
}

void VSettingsDialog::onThemeChanged(int index, bool applyToRoomsOnly)
{
    emit themeSettingsChanged(index, applyToRoomsOnly);
}

// ---- Account requests ----

void VSettingsDialog::onPersonalInformationChanged(bool languageChanged)
{
    if (!m_host)
        return;
    // Remembered until the answer arrives, as onAccountUpdateResult() uses it to choose its
    // message.
    m_languageChanged = languageChanged;
    startBusy();
    MgrModel& session = m_host->model();
    // The names and contact details are read from the account's own item, and the language and the
    // opt-in from the stored settings, so the request carries what these hold at this moment.
    // Without an own item the fields go out as empty strings.
    const BuddyItem* own = session.ownAccountItem();
    PVQSettings settings;
    settings.beginGroup(QStringLiteral("Settings"));
    QString language = settings.value(QStringLiteral("lang"), QStringLiteral("en")).toString();
    const bool optIn = settings.value(QStringLiteral("optIn"), true).toBool();
    settings.endGroup();
    // Two stored language codes are translated for the request: "zh" becomes "zh-cn" and "zh_zho"
    // becomes "zh-tw". Others, such as the default "en", are sent as they are.
    if (language == QLatin1String("zh"))
        language = QStringLiteral("zh-cn");
    else if (language == QLatin1String("zh_zho"))
        language = QStringLiteral("zh-tw");
    auto* msg = new ObjMsg(OP_PAID_FEATURE_QUERY);
    // The receiver reads the fields by position, so their order and widths belong to the message
    // format and have to stay as they are.
    msg->writeGuid(session.sessionGuid());
    msg->writeU64(session.userId());
    msg->writeU16(0);
    msg->writeString(own ? own->firstName() : QString());
    msg->writeString(own ? own->lastName() : QString());
    msg->writeString(own ? own->displayName() : QString());
    msg->writeString(language);
    msg->writeU8(optIn ? 1 : 0);
    msg->writeString(own ? own->telephone() : QString());
    msg->writeString(own ? own->company() : QString());
    msg->writeString(own ? own->country() : QString());
    // Counted before sending, so that takeAccountUpdateAnswer() recognises the answer however soon
    // it comes.
    ++m_pendingAccountUpdates;
    session.send(msg);
}

void VSettingsDialog::onChangeEmailAddress()
{
    // The address is not edited in this window; the session is asked for the web address of the
    // page for it. The password below works the same way, with another kind.
    if (m_host)
        m_host->model().sendGetUrlForLongItem(kPortalEmailKind, 0);
}

void VSettingsDialog::onChangePassword()
{
    if (m_host)
        m_host->model().sendGetUrlForLongItem(kPortalPasswordKind, 0);
}

void VSettingsDialog::onStartWebCam()
{
    // Pairs with stopAVsettingsTest() in the next method. The destructor also calls that one if
    // the preview is still active when the window goes.
    if (m_host)
        m_host->model().startAVsettingsTest(false, true);
}

void VSettingsDialog::onStopWebCam()
{
    if (m_host)
        m_host->model().stopAVsettingsTest();
}

void VSettingsDialog::updateAccountPages()
{
    if (!m_personalInfo || !m_host)
        return;
    // Finds the row by its title, ignoring case. This works because addPage() uses the same
    // unaltered page title as the row's text.
    const QList<QListWidgetItem*> rows = m_settingsList->findItems(m_personalInfo->pageTitle(), Qt::MatchFixedString);
    if (rows.isEmpty())
        return;
    MgrModel& session = m_host->model();
    const BuddyItem* own = session.ownAccountItem();
    if (!own || !own->hasPermission(AccountPermission::PersonalInformation)) {
        // The row is hidden and not removed: a removed row would shift the later rows against
        // their pages in the stack. It also allows a later call to show the row again once the
        // permission is there.
        rows.first()->setHidden(true);
        return;
    }
    rows.first()->setHidden(false);
    m_personalInfo->setAccountRowsVisible(session.logonKind() != kKeySignOnKind);
    m_personalInfo->setProfilePictureVisible(own->hasPermission(AccountPermission::ProfilePicture));
    m_personalInfo->loadData();
    m_personalInfo->setAccountEditRights(own->hasPermission(AccountPermission::ChangeEmailAddress),
        own->hasPermission(AccountPermission::ChangePassword), own->hasPermission(AccountPermission::EditNames));
}

void VSettingsDialog::onAccountUpdateAccepted()
{
    // The page settles its save first, because the call below may reload it or emit done().
    if (m_personalInfo)
        m_personalInfo->confirmLastSave();
    onAccountUpdateResult();
}

void VSettingsDialog::onAccountUpdateRefused(int code, const QString& text, const QString& detail)
{
    // A refusal is a definite answer, so the last save is taken back. After a timeout the outcome
    // is unknown, and onTimer() keeps the save repeatable instead.
    if (m_personalInfo)
        m_personalInfo->revertLastSave();
    showRequestResult(code, text, detail);
}

QString VSettingsDialog::firstName() const
{
    // Empty when the personal information page was not built; the next two methods follow the same
    // rule.
    return m_personalInfo ? m_personalInfo->firstName() : QString();
}

QString VSettingsDialog::lastName() const
{
    return m_personalInfo ? m_personalInfo->lastName() : QString();
}

QString VSettingsDialog::displayName() const
{
    return m_personalInfo ? m_personalInfo->displayName() : QString();
}

void VSettingsDialog::setManageAccountLink(const QString& address)
{
    if (m_personalInfo)
        m_personalInfo->setManageAccountLink(address);
}

void VSettingsDialog::setEmailAddress(const QString&, const QString& address)
{
    m_emailAddress = address;
}

void VSettingsDialog::onClientExtensions() { }

// ---- Temporary files ----

void VSettingsDialog::onClearCache()
{
    const QString base = appConfigDirectory();
    // The folder names are appended without a separator, so the base path has to end with one. The
    // signal below goes out after both removals.
    removeDirectoryTree(base + QStringLiteral("ContentCache"));
    removeDirectoryTree(base + QStringLiteral("BoxTempDir"));
    emit clearCache();
    showFloatingMessage(tr("Palvek temporary internet files have been deleted. Please exit and re-enter open rooms."));
}

// ---- Scale and place ----

void VSettingsDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const double factor = screenScaleFactor();
    // The new factor is stored at once, so further resizes before the delayed call do not queue
    // another one. The call is delayed because it sets the style sheet and adjusts the size, which
    // could bring the window back into this handler while it is still running.
    if (factor != m_currentScreenScaleFactor) {
        m_currentScreenScaleFactor = factor;
        QTimer::singleShot(0, this, &VSettingsDialog::applyScreenScaling);
    }
}

double VSettingsDialog::screenScaleFactor() const
{
    return uiScaleFactor(screen());
}

void VSettingsDialog::applyScreenScaling()
{
    const double s = screenScaleFactor();
    m_currentScreenScaleFactor = s;
    VLOG << QStringLiteral("VSettingsDialog::applyScreenScaling(): m_currentScreenScaleFactor = ")
            + QString::number(s, 'g', 6);
    // Starts from the unscaled sheet and appends rules whose sizes are design values times the
    // factor: an indicator of 20 pixels is 30 at a factor of 1.5. Of rules with equal weight the
    // later one wins, so the appended ones override the base.
    QString sheet = m_baseStyleSheet;
    sheet += QStringLiteral("QRadioButton::indicator{ width: ") + number(20, s) + QStringLiteral("px; height: ")
        + number(20, s) + QStringLiteral("px; }");
    sheet += QStringLiteral("QCheckBox::indicator{ width: ") + number(20, s) + QStringLiteral("px; height: ")
        + number(20, s) + QStringLiteral("px; }");
    sheet += QStringLiteral("QPushButton{background-color: #01A982; border: none; color: white; font-size: 10pt; "
                            "font-weight: bold; \t\t\tpadding-left: ")
        + number(6, s) + QStringLiteral("px; padding-right: ") + number(6, s) + QStringLiteral("px; \t\t\tmin-width: ")
        + number(90, s) + QStringLiteral("px; min-height: ") + number(30, s) + QStringLiteral("px; margin: ")
        + number(2, s) + QStringLiteral("px;} \t\t\tQPushButton:hover{ border-width: ") + number(2, s)
        + QStringLiteral("px; margin: 0px; }");
    // The negative margin lets the handle reach beyond the thin groove above and below. It is
    // scaled like the groove, so the proportions hold at other factors.
    sheet += QStringLiteral("QSlider::sub-page:horizontal[sliderType=\"volume\"] {border-radius: ") + number(2, s)
        + QStringLiteral("px;}\tQSlider::groove:horizontal[sliderType=\"volume\"] {border: 0px solid transparent; "
                         "border-radius: ")
        + number(2, s) + QStringLiteral("px; height: ") + number(4, s)
        + QStringLiteral("px;}\tQSlider::handle:horizontal[sliderType=\"volume\"] {background: white; border: ")
        + number(2, s) + QStringLiteral("px solid #425563; \twidth: ") + number(8, s) + QStringLiteral("px; height: ")
        + number(10, s) + QStringLiteral("px; margin: -") + number(4, s) + QStringLiteral("px 0; border-radius: ")
        + number(5, s) + QStringLiteral("px;}");
    setStyleSheet(sheet);
    // Computed from the design values and not from the present margins, so that repeated scaling
    // does not add up. At 1.5 the margins of 5 and 10 become 8 and 15.
    m_form->verticalLayout_4->setContentsMargins(scaled(5, s), scaled(5, s), scaled(5, s), scaled(10, s));
    // The property is set just for the frameless window. In a framed one it reads as an empty
    // text, and the hidden button is left alone.
    if (m_form->pushButton_close->property("actionType").toString() == QLatin1String("close"))
        setScaledIconAndSize(m_form->pushButton_close, QSize(24, 24), QSize(18, 18),
            QStringLiteral(":/sharedWidgets/images/close_gray.png"), s);
    // A page that was not built has a negative index; pageAt() then gives null and the page is
    // skipped.
    for (int index : { m_customizationIndex, m_audioVideoIndex })
        if (SettingsPageBase* page = pageAt(index))
            page->applyScale(s);
    // Comes after the new style sheet, since that can change the height of a row.
    sizeSettingsList();
    adjustSize();
}

void VSettingsDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_host)
        m_host->model().sendGetUrlForLongItem(kPortalManageAccountKind, 0);
    adjustSize();
    // Runs once the event loop is reached again, so that the geometry to be corrected is that of
    // the window after it was shown.
    QTimer::singleShot(0, this, &VSettingsDialog::onUpdateGeometry);
}

void VSettingsDialog::onUpdateGeometry()
{
    QScreen* s = screen();
    if (!s)
        return;
    QRect g = geometry();
    const QRect available = s->availableGeometry();
    // The audio and video page grows the window by what it cannot show without scrolling.
    bool grown = false;
    // Moving the right and bottom edges grows the window while its top left corner stays: 40 and
    // 25 more pixels make 800 by 600 into 840 by 625.
    if (m_avPage && m_form->stackedWidget_settingPages->currentIndex() == m_audioVideoIndex) {
        int dw = 0;
        int dh = 0;
        m_avPage->extraSizeNeeded(dw, dh);
        if (dw != 0 || dh != 0) {
            g.setRight(g.right() + dw);
            g.setBottom(g.bottom() + dh);
            grown = true;
        }
    }
    const int H = g.height();
    const int A = available.height();
    // A window about as high as the screen is cut to 4 pixels less than the available height and
    // centred. With 1040 available, a height of 1037 becomes 1036 and the window starts 2 pixels
    // below the top.
    if (H >= A - 3) {
        g.setHeight(A - 4);
        g.moveTo(available.left() + (available.width() - g.width()) / 2, available.top() + (A - g.height()) / 2);
        setGeometry(g);
    } else if (g.bottom() > available.bottom()) {
        // Moves the window up without changing its size. Its height is at most the available
        // height less 4 here, so the top edge cannot leave the screen.
        g.moveBottom(available.bottom());
        setGeometry(g);
    } else if (grown) {
        setGeometry(g);
    }
}

// ---- Dragging the frameless window ----

void VSettingsDialog::mousePressEvent(QMouseEvent* event)
{
    // Remembers where in the window the button went down. A press that a child widget handles
    // itself does not arrive here and so starts no drag.
    m_dragPosition = event->localPos().toPoint();
    QDialog::mousePressEvent(event);
}

void VSettingsDialog::mouseMoveEvent(QMouseEvent* event)
{
    // A null point means that no press is being followed, and a framed window is moved by its
    // frame instead. Subtracting the remembered point keeps the same spot under the pointer:
    // pressed at (40, 10) with the pointer now at (540, 310), the window moves to (500, 300).
    if (!m_dragPosition.isNull() && (windowFlags() & Qt::FramelessWindowHint))
        move(event->globalPos() - m_dragPosition);
    QDialog::mouseMoveEvent(event);
}

void VSettingsDialog::mouseReleaseEvent(QMouseEvent* event)
{
    // Back to the null point, which ends the drag.
    m_dragPosition = QPoint();
    QDialog::mouseReleaseEvent(event);
}
