// The room window's own theme (the room's colour, background picture and logo), the web tour that opens
// a room link in the browser and shares the browser window, and the window's small handlers: the room
// settings notice, the delayed key frame, the private call's hang-up, content errors, the end of alert
// flashing, the pointer painted into recordings and the two layout predicates.
#include "base/globals.h"
#include "base/log.h"
#include "base/objMsg.h"
#include "base/serverTexts.h"
#include "protocol/roomRoles.h"
#include "protocol/roomTheme.h"
#include "store/dbItem.h"
#include "store/permissionIds.h"
#include "ui/chat/chatWidget.h"
#include "ui/content/centerStage.h"
#include "ui/content/contentTree.h"
#include "ui/foundation/receivedPictures.h"
#include "ui/foundation/serverLinks.h"
#include "ui/foundation/theme.h"
#include "ui/foundation/voipHandshakeDialog.h"
#include "ui/models/roomContent.h"
#include "ui/room/handupQueue.h"
#include "ui/room/peopleWidget.h"
#include "ui/room/questionMgr.h"
#include "ui/room/roomCalls.h"
#include "ui/room/roomStage.h"
#include "ui/room/roomWidget.h"
#include "ui/room/roomWindowHost.h"
#include "ui/sharing/appShareX11Util.h"
#include "ui/sharing/mediaWidget.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QPainter>

// ---- The room's theme ----

void RoomWidget::onRoomSettingsChanged()
{
    // Everything a room theme can set goes back to its default first, with the user's own dark
    // choice as the fallback. Without this, a colour, picture or logo that the room has dropped
    // would stay on the window.
    m_roomBackgroundColour = QColor();
    m_darkTheme = g_themeIsDark;
    m_roomBackgroundImage = QImage();
    m_roomLogoImage = QImage();
    const QList<ThemeColour>& colours = themeColours();
    const QList<ImageInfo>& images = themeImages();
    // A room theme overrides the user's choice.
    if (m_themeAct)
        m_themeAct->setEnabled(colours.isEmpty() && images.isEmpty());
    for (const ThemeColour& c : colours) {
        // Packs the colour into the byte order that applyThemeColour reads: kind, style, red,
        // green, blue. Entries of a kind it does not accept are dropped there.
        QByteArray entry;
        entry.append(char(c.kind));
        entry.append(char(c.style));
        entry.append(char(c.red));
        entry.append(char(c.green));
        entry.append(char(c.blue));
        applyThemeColour(entry);
    }
    // Pictures come after colours because a background picture also sets the tone and has the last
    // word: a dark colour entry followed by a background with another tone gives the light look.
    for (const ImageInfo& image : images)
        updateThemeImage(image);
    // Runs after both loops, when m_darkTheme has its final value.
    applyThemeStyle();
    update();
}

// Stores a logo or background picture but does not restyle the window; a changed tone shows once
// applyThemeStyle runs. An entry without bytes changes nothing, and one of another kind is
// ignored.
void RoomWidget::updateThemeImage(const ImageInfo& image)
{
    if (image.bytes.isEmpty())
        return;
    switch (image.kind) {
    case kThemeImageLogo:
        // Read from the bytes themselves: no file is needed to decode them.
        m_roomLogoImage = decodedImage(image.bytes);
        // A failed decode leaves a null image in place of the earlier logo and is only logged.
        if (m_roomLogoImage.isNull())
            VLOG << "Room logo " << image.name << " is not a picture";
        break;
    case kThemeImageBackground:
        m_roomBackgroundImage = decodedImage(image.bytes);
        if (m_roomBackgroundImage.isNull())
            VLOG << "Room background " << image.name << " is not a picture";
        m_darkTheme = image.value == kThemeToneDark;
        break;
    default:
        break;
    }
}

void RoomWidget::onRoomSettings()
{
    if (RoomPeopleWidget* people = peoplePane())
        people->setCapacity(capacity());
}

// ---- The web tour ----

void RoomWidget::openWebTourItem(const DBItem& item, const QByteArray& data)
{
    if (data.isEmpty())
        return;
    ObjMsg msg(reinterpret_cast<const uint8_t*>(data.constData()), int32_t(data.size()));
    // The read position must be at the start of the payload before the address is read as its
    // first string.
    msg.rewindPayload();
    const QString address = msg.readString();
    startWebTour(item.itemID, address);
}

// Opens the address in the browser and starts a timer that looks for the browser's window, since
// opening a link gives no window to share. Empty text and addresses other than http or https end
// here, before the browser or the timer is touched.
void RoomWidget::startWebTour(const Guid& itemId, const QString& text)
{
    if (text.isEmpty())
        return;
    const QUrl url = RoomStage::addressOf(text);
    const QString scheme = url.scheme().toLower();
    // The link comes from the room: only web addresses go to the browser.
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        VLOG << "Web tour address not opened (not a web address): " << text;
        return;
    }
    VLOG << "web tour of item " << contentIdText(itemId) << ": " << url.toString();
    openServerLink(url);
    // The count restarts with each tour, so a tour begun while the timer still runs for an earlier
    // one gets its full number of looks.
    m_webTourLooks = 0;
    if (!m_webTourTimer) {
        m_webTourTimer = new QTimer(this);
        m_webTourTimer->setInterval(kWebTourLookMs);
        connect(m_webTourTimer, &QTimer::timeout, this, &RoomWidget::lookForWebTourWindow);
    }
    m_webTourTimer->start();
}

// One timer tick of the search. It shares a window only if its title names a known browser and it
// is the active window, so the user has to have the browser in front at the moment of a look. The
// search ends at the first match or after kWebTourLooks ticks, about kWebTourLooks times
// kWebTourLookMs milliseconds after the start.
void RoomWidget::lookForWebTourWindow()
{
    ++m_webTourLooks;
    AppShareX11Util* util = AppShareX11Util::instance();
    QMap<QString, XWindowId> windows;
    util->getWindowsByTitle(windows);
    // Read once before the loop, so that every title is compared against the same active window.
    const XWindowId active = util->activeWindow();
    XWindowId found = 0;
    // found stays 0 until a window qualifies, and a nonzero value ends the loop.
    for (auto it = windows.cbegin(); it != windows.cend() && !found; ++it) {
        const bool isActive = it.value() == active;
        if (it.key().contains(QLatin1String("Mozilla Firefox"))) {
            if (isActive) {
                VLOG << "firefox web tour found " << it.key();
                found = it.value();
            }
        } else if (it.key().contains(QLatin1String("Chrome"), Qt::CaseInsensitive)) {
            // Another of the user's browser windows is never streamed to the room unasked.
            if (isActive) {
                VLOG << "chrome web tour found " << it.key();
                found = it.value();
            } else {
                VLOG << "chrome web tour found, but not active win " << it.key();
            }
        }
    }
    if (found) {
        // Stopped before sharing begins, so that no later tick shares a window a second time.
        m_webTourTimer->stop();
        shareApplicationWindow(found);
        return;
    }
    // The counter was raised at the top, so the look numbered kWebTourLooks is still carried out
    // before the search gives up.
    if (m_webTourLooks >= kWebTourLooks)
        m_webTourTimer->stop();
}

// ---- Small handlers ----

void RoomWidget::requestDelayedKeyFrame()
{
    onNeedKeyFrame();
}

void RoomWidget::hangUpCall()
{
    // The order of the test matters: hangUpOpenCall is tried only in a private call, and its true
    // result means nothing is left to do. Otherwise, including a private call where it returns
    // false, the room is left.
    if (sessionKind() == SessionKindPrivateCall && m_calls->hangUpOpenCall())
        return;
    exitRoom();
}

void RoomWidget::onContentOperationResponse(
    uint16_t operation, uint16_t result, const Guid& itemId, const QString& text1, const QString& text2)
{
    QString text = text1;
    // The server's own text comes first. Only when it is empty is a message derived from the
    // result code.
    if (text.isEmpty())
        text = result == kServerUnavailableCode ? tr("Server is unavailable.  Try again later.") : errorText(result);
    showMessageDialog(text);
    // A pending export is cancelled whichever operation the response names, so it does not stay
    // pending after the message.
    if (m_contentTreeView && m_contentTreeView->pendingExportId().isNotNull())
        m_contentTreeView->onCancelExport();
}

void RoomWidget::onStopFlashing()
{
    // Nothing flashes on this platform: the normal icons come back.
    if (host())
        host()->changeTrayIcon(false);
    setWindowIcon(m_windowIcon);
}

void RoomWidget::drawPointerImage(QPainter* painter, int x, int y)
{
    // The point is the image's top left corner; no hot-spot offset is applied.
    if (painter)
        painter->drawImage(QPointF(x, y), m_pointerImage);
}

// Tells whether something occupies the centre: a visible whiteboard, a stage board holding an
// item, or camera tiles laid out in the centre. Without a stage the answer is false, even if
// cameras are running.
bool RoomWidget::isCenterStageInUse() const
{
    if (!m_stage)
        return false;
    if (m_stage->whiteBoardVisible())
        return true;
    if (const StageBoard* board = m_stage->board())
        if (board->itemId().isNotNull())
            return true;
    return currentVideoPosition() == VideoLayoutCenter && cameraTileCount() > 0;
}

// Tells whether the left pane has anything to show, returning at the first reason found. Raised
// hands count only for a user who may lower them, so for others a filled queue alone does not give
// the pane content.
bool RoomWidget::leftPaneHasContent() const
{
    // Tests isHidden() and not isVisible(): while the pane itself is hidden its children are not
    // visible, and a visibility test would then report an empty pane whatever it holds.
    auto shown = [](const QWidget* w) { return w && !w->isHidden(); };
    if (HandupQueue* queue = handUpQueue())
        if (queue->model() && queue->model()->rowCount() > 0 && hasPermission(RoomPermission::LowerHands))
            return true;
    if (shown(m_chatPanel) || shown(m_questionMgr) || shown(m_peoplePane))
        return true;
    if (shown(m_roomStage->view(StageView::LeftTimer)) || shown(m_roomStage->view(StageView::LeftSurvey))
        || shown(m_roomStage->view(StageView::BusinessCard)))
        return true;
    if (currentVideoPosition() != VideoLayoutLeft)
        return false;
    // A tile in its own window takes no room in the pane. With two tiles, one of them detached,
    // the answer is true; with both detached it is false.
    for (MediaWidget* tile : mediaTiles())
        if (!tile->ownWindow())
            return true;
    return false;
}
