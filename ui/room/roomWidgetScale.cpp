// The room window follows its screen's scale: every fixed size is re-applied when the factor changes,
// and the resize handler keeps the minimum width and places the widgets that float over the tool-bar row.
#include "ui/room/roomAudioBridge.h"
#include "ui/room/roomNetworkHealth.h"
#include "ui/room/roomStage.h"
#include "ui/room/roomWidget.h"

#include "base/log.h"
#include "protocol/roomRoles.h"
#include "ui/content/roomContentView.h"
#include "ui/foundation/applauseMeter.h"
#include "ui/foundation/customButtons.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/vProgressBar.h"
#include "ui/room/toolbarWidget.h"
#include "ui/sip/sipBridgeButton.h"

#include <QLabel>
#include <QMenuBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <cmath>

namespace {

int scaled(int value, double s)
{
    return int(std::lround(value * s));
}

QString general(double value)
{
    return QString::number(value, 'g', 6);
}

} // namespace

void RoomWidget::applyScreenScaleFactor()
{
    const double s = screenFactor();
    m_scaleFactor = s;
    VLOG << "RoomWidget::applyScreenScaleFactor: m_currentScreenScaleFactor = " << general(s);
    if (m_menuBar)
        m_menuBar->setStyleSheet(
            m_menuBar->styleSheet() + QStringLiteral("QMenuBar{spacing: %0px;}").arg(general(3 * s)));

    // Fixed sizes.
    auto minHeight = [s](QWidget* w, int h) {
        if (w)
            w->setMinimumHeight(scaled(h, s));
    };
    minHeight(m_handUpSection, 70);
    if (m_videoPanel)
        m_videoPanel->setMinimumSize(scaled(40, s), scaled(100, s));
    minHeight(m_roomStage->view(StageView::Notes), 120);
    minHeight(m_contentPane, 100);
    minHeight(m_centerStage, 160);
    minHeight(m_roomStage->view(StageView::LeftTimer), 100);
    minHeight(m_roomStage->view(StageView::LeftSurvey), 120);
    const bool dark = m_darkTheme;
    auto pick = [dark](const char* darkFile, const char* lightFile) {
        return QString::fromLatin1(dark ? darkFile : lightFile);
    };
    auto button = [s](QAbstractButton* b, QSize size, QSize icon, const QString& file) {
        if (b)
            setScaledIconAndSize(b, size, icon, file, s);
    };
    button(m_contentMenuButton, QSize(28, 28), QSize(24, 24),
        pick(":sharedWidgets/menu_ics.png", ":sharedWidgets/images/more_gray.png"));
    if (m_coverFlowMenuButton)
        setButtonIconSizes(m_coverFlowMenuButton, QSize(28, 28), QSize(24, 24), s);
    if (m_contentHeader)
        m_contentHeader->setFixedHeight(m_contentMenuButton ? m_contentMenuButton->height() + 2 : 32);
    if (m_exportProgressBar)
        m_exportProgressBar->setFixedSize(scaled(40, s), scaled(20, s));
    if (m_toolbarExpanded)
        button(m_moreButton, QSize(18, 36), QSize(12, 18),
            pick(":sharedWidgets/close_toolbar_white.png", ":sharedWidgets/close_toolbar.png"));
    else
        button(m_moreButton, QSize(18, 36), QSize(12, 18),
            pick(":sharedWidgets/open_toolbar_white.png", ":sharedWidgets/open_toolbar.png"));
    const QString room = QStringLiteral(":sharedWidgets/images/room/");
    auto roomButton = [&](QAbstractButton* b, QSize size, QSize icon, const char* darkFile, const char* lightFile) {
        button(b, size, icon, room + pick(darkFile, lightFile));
    };
    roomButton(m_peopleButton, QSize(40, 36), QSize(26, 26), "people_white.png", "people_v2.png");
    roomButton(m_contentButton, QSize(40, 36), QSize(20, 24), "content_white.png", "content_v2.png");
    roomButton(m_chatButton, QSize(40, 36), QSize(26, 26), "chat_white.png", "chat_v2.png");
    roomButton(m_questionsButton, QSize(40, 36), QSize(26, 26), "question_white.png", "question_v2.png");
    roomButton(m_handButton, QSize(36, 36), QSize(20, 20), "hand.png", "hand_v2.png");
    roomButton(m_applauseButton, QSize(36, 36), QSize(24, 24), "clap_v2_white.png", "clap_v2.png");
    roomButton(m_whiteboardButton, QSize(36, 36), QSize(24, 24), "whiteboard_white.png", "whiteboard_v2.png");
    roomButton(m_snapButton, QSize(40, 40), QSize(24, 24), "snap_v2.png", "snap_dark.png");
    roomButton(m_shareButton, QSize(40, 40), QSize(24, 24), "share_v2.png", "share_dark.png");
    roomButton(m_roomKeyButton, QSize(36, 36), QSize(20, 20), "key_white.png", "key_v2.png");
    if (m_quickKeyLabel)
        m_quickKeyLabel->setFixedWidth(10 * m_quickKeyLabel->fontMetrics().averageCharWidth());
    roomButton(m_recordButton, QSize(36, 36), QSize(24, 24), "record_white.png", "record_v2.png");
    if (m_recordingStatusLabel)
        m_recordingStatusLabel->setFixedWidth(int(s * 70));
    roomButton(m_sipButton, QSize(40, 36), QSize(24, 24), "call_v2_white.png", "call_v2.png");
    m_audioBridge->showSipButtonState();
    button(m_deleteAllButton, QSize(36, 36), QSize(24, 24),
        pick(":sharedWidgets/images/room/deleteAllwhite.png", ":sharedWidgets/deleteAll.png"));
    roomButton(m_toolConfigButton, QSize(16, 36), QSize(12, 32), "toolconfig_white.png", "toolconfig.png");
    for (VProgressBar* bar : { m_micLevelBar, m_speakerLevelBar }) {
        if (bar)
            bar->setFixedSize(int(s * 40), int(s * 40));
    }
    if (m_bridgeLevelBar)
        m_bridgeLevelBar->setFixedSize(int(s * 40), int(s * 36));
    if (sessionKind() == SessionKindPrivateCall)
        button(m_callButton, QSize(80, 36), QSize(24, 24), room + QStringLiteral("call_v2_white.png"));
    button(m_shareWindowButton, QSize(40, 40), QSize(24, 24), room + QStringLiteral("shareOn.png"));
    button(m_settingsButton, QSize(40, 40), QSize(24, 24),
        pick(":sharedWidgets/settings_white.png", ":sharedWidgets/settings_gray.png"));
    if (HoverButton* healthButton = m_networkHealth->button())
        setButtonIconSizes(healthButton, QSize(40, 40), QSize(24, 24), s);
    button(m_minButton, QSize(36, 22), QSize(16, 16),
        pick(":/sharedWidgets/minbtnlite.png", ":/sharedWidgets/minbtn.png"));
    if (isMaximized())
        button(m_maxButton, QSize(36, 22), QSize(16, 16),
            pick(":sharedWidgets/restorebtnlite.png", ":sharedWidgets/restorebtn.png"));
    else
        button(m_maxButton, QSize(36, 22), QSize(16, 16),
            pick(":/sharedWidgets/maxbtnlite.png", ":/sharedWidgets/maxbtn.png"));
    button(m_closeButton, QSize(36, 22), QSize(16, 16),
        pick(":/sharedWidgets/closebtnlite.png", ":/sharedWidgets/closebtn.png"));
    if (m_toolbarRow) {
        m_toolbarRow->setMaximumHeight(int(69 * s));
        if (sessionKind() == SessionKindPrivateCall)
            m_toolbarRow->setMinimumHeight(int(65 * s));
    }
    if (m_statusBarSpacer) {
        m_statusBarSpacer->changeSize(scaled(4, s), scaled(4, s), QSizePolicy::Fixed, QSizePolicy::Fixed);
        if (m_windowLayout)
            m_windowLayout->invalidate();
    }
    if (m_toolbarHolder)
        m_toolbarHolder->resize(int(500 * s), int(36 * s));

    // Corner radius of the audio/video buttons.
    const int radius = int(std::floor(40 * s * 0.5));
    const QRegularExpression radiusRule(QStringLiteral("border-radius:\\s+\\d+px;"));
    const QString replacement = QStringLiteral("border-radius: %0px;").arg(radius);
    for (QString* style : { &m_avOffDarkStyle, &m_avOnDarkStyle, &m_avOffLightStyle, &m_avOnLightStyle })
        style->replace(radiusRule, replacement);
    for (HoverButton* b : { m_micButton, m_speakerButton, m_videoOneButton, m_videoTwoButton }) {
        if (!b)
            continue;
        setButtonIconSizes(b, QSize(40, 40), QSize(28, 28), s);
        b->setStyleSheet(b->styleSheet().replace(radiusRule, replacement));
    }

    // The companion views rescale themselves.
    const RoomStage& stage = *m_roomStage;
    for (RoomContentView* view : { m_centerStage.data(), stage.view(StageView::Table), stage.view(StageView::LeftTimer),
             stage.view(StageView::CentreTimer), stage.view(StageView::LeftSurvey), stage.view(StageView::CentreSurvey),
             stage.view(StageView::Notes), stage.view(StageView::TaskList) }) {
        if (view)
            view->applyScaleFactor(s);
    }
    applyPeopleScaleFactor();
}

void RoomWidget::animateGeometry(QWidget* widget, const QRect& to, int durationMs)
{
    if (!widget)
        return;
    QPointer<QPropertyAnimation>& animation = m_geometryAnimations[widget];
    if (!animation)
        animation = new QPropertyAnimation(widget, "geometry", this);
    animation->stop();
    animation->setDuration(durationMs);
    animation->setStartValue(widget->geometry());
    animation->setEndValue(to);
    animation->start();
}

QPropertyAnimation* RoomWidget::geometryAnimation(QWidget* widget) const
{
    return m_geometryAnimations.value(widget);
}

void RoomWidget::moveOverlay(QWidget* widget, const QRect& to, int durationMs)
{
    if (!widget)
        return;
    if (m_animateOverlays) {
        animateGeometry(widget, to, durationMs);
    } else {
        if (QPropertyAnimation* running = geometryAnimation(widget))
            running->stop();
        widget->setGeometry(to);
    }
}

void RoomWidget::resizeEvent(QResizeEvent* event)
{
    if (event)
        QClientRoom::resizeEvent(event);
    if (!m_toolbarRow)
        return;
    const double now = screenFactor();
    if (m_scaleFactor != now) {
        VLOG << "RoomWidget::resizeEvent: scaling changed: " << general(m_scaleFactor) << " to " << general(now);
        applyScreenScaleFactor();
    }
    placeOverlays();
}

void RoomWidget::placeOverlays()
{
    const double s = m_scaleFactor;
    // Minimum width.
    const int m = int(std::lround(2 * s));
    const int top = m_toolbarRow->y() + m;
    HoverButton* const healthButton = m_networkHealth->button();
    int reserved = (healthButton ? healthButton->width() : 0) + (m_settingsButton ? m_settingsButton->width() : 0);
    if (m_shareWindowButton)
        reserved += m_shareWindowButton->width();
    int minimumWidth = (m_toolbarHolder ? m_toolbarHolder->sizeHint().width() : 0)
        + (m_mediaButtons ? m_mediaButtons->sizeHint().width() : 0) + reserved;
    if (sessionKind() == SessionKindPrivateCall && m_callButton)
        minimumWidth += m_callButton->width();
    // The media buttons start beside the holder's last button (or 50 s in when the tool bar is collapsed);
    // the window is held wide enough for them to start there and still show whole.
    // The holder's place when expanded: beside the toggle.
    const QPoint holderAt = m_moreButton
        ? QPoint(m_moreButton->geometry().right() + 1 + 12, m_toolbarRow->y() + m_moreButton->y() - m)
        : QPoint(0, top);
    const int configX = m_toolConfigButton && m_toolbarHolder
        ? holderAt.x() + m_toolConfigButton->mapTo(m_toolbarHolder, QPoint(0, 0)).x()
        : 0;
    const int mediaX = m_toolbarExpanded ? qMax(0, int(configX + 50 * s)) : int(50 * s);
    if (m_mediaButtons)
        minimumWidth = qMax(minimumWidth, mediaX + m_mediaButtons->sizeHint().width() + reserved);
    setMinimumWidth(minimumWidth);

    const QRect micBar = m_micLevelBar ? m_micLevelBar->geometry() : QRect();
    if (m_toolbarExpanded) {
        if (m_toolbarHolder && m_moreButton)
            moveOverlay(m_toolbarHolder, QRect(holderAt, m_toolbarHolder->sizeHint()), 250);
        QRect media;
        if (m_mediaButtons) {
            media = QRect(mediaX, top, width() - mediaX - reserved, m_mediaButtons->sizeHint().height());
            moveOverlay(m_mediaButtons, media, 250);
        }
        if (m_micPopup) {
            const QPoint at(int(media.x() + micBar.x() - 200 * s), media.y() + micBar.y() + micBar.height() + 1);
            moveOverlay(m_micPopup, QRect(at, m_micPopup->size()), 250);
        }
    } else {
        if (m_toolbarHolder) {
            const int w = m_animateOverlays ? m_toolbarHolder->sizeHint().width() : m_toolbarHolder->width();
            const int x = m_animateOverlays ? 1 - w - int(50 * s) : 1 - w;
            moveOverlay(m_toolbarHolder, QRect(QPoint(x, top), m_toolbarHolder->size()), 500);
        }
        if (m_mediaButtons)
            moveOverlay(m_mediaButtons,
                QRect(mediaX, top, width() - mediaX - reserved, m_mediaButtons->sizeHint().height()), 500);
        if (m_micPopup) {
            const QPoint at(int(50 * s) + int(135 * s), top + micBar.height() + 1);
            moveOverlay(m_micPopup, QRect(at, m_micPopup->size()), 500);
        }
    }

    // Share-window hint beside its button.
    if (m_shareWindowHint && m_shareWindowHint->isVisible() && m_shareWindowButton) {
        const QPoint buttonAt = m_shareWindowButton->mapTo(this, QPoint(0, 0));
        const int right = buttonAt.x() + m_shareWindowButton->width() / 2 + int(40 * s);
        const int bottom = m_toolbarRow->geometry().bottom()
            - (m_shareWindowButton->height() - m_shareWindowButton->iconSize().height()) / 2;
        QRect hint = m_shareWindowHint->geometry();
        QPoint at(right - hint.width(), bottom - hint.height());
        if (m_shareWindowHint->isWindow())
            at = mapToGlobal(at);
        else if (m_shareWindowHint->parentWidget() != this)
            at = m_shareWindowHint->parentWidget()->mapFrom(this, at);
        m_shareWindowHint->move(at);
    }

    // Keep the media buttons above whatever covers the microphone button.
    if (m_micButton && m_mediaButtons) {
        const QPoint centre = m_micButton->mapTo(this, m_micButton->rect().center());
        QWidget* under = childAt(centre);
        if (under && under != m_micButton && !m_micButton->isAncestorOf(under) && under != m_micLevelBar)
            m_mediaButtons->raise();
    }
}
