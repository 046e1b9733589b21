// The room window's small content hand-overs: the page position of the current item in every view, a
// choice in the carousel made current for the whole room, the carousel's pictures, spoken chat lines,
// speech-service renewals, the microphone audio a video message converts, all questions deleted, and
// the docked video tiles moving to another parent.
#include "base/log.h"
#include "base/vthreadMsg.h"
#include "engine/vClientManager.h"
#include "media/telvarAudio.h"
#include "store/cache.h"
#include "store/contentTypes.h"
#include "store/dbItem.h"
#include "store/permissionIds.h"
#include "ui/content/profileView.h"
#include "ui/content/surveyView.h"
#include "ui/content/timerView.h"
#include "ui/foundation/coverFlow.h"
#include "ui/foundation/customButtons.h"
#include "ui/models/mgrModel.h"
#include "ui/models/roomContent.h"
#include "ui/room/contentCoverFlow.h"
#include "ui/room/questionMgr.h"
#include "ui/room/roomStage.h"
#include "ui/room/roomWidget.h"
#include "ui/room/roomWindowHost.h"
#include "ui/room/videoMail.h"
#include "ui/sharing/mediaWidget.h"

#include <QAction>

// ---- Page position ----

void RoomWidget::pagePosition(int& position, int& count)
{
    // Cleared first, so an early return leaves 0 and 0: no current item, an item that cannot be
    // fetched, or one without a content kind.
    position = 0;
    count = 0;
    DBItem item;
    item.itemID = currentItemId();
    if (!item.itemID.isNotNull() || !getItem(item) || item.type == ItemTypeNoContentKind)
        return;
    // The index counts from 0 and the shown position from 1: index 2 among 5 children of the same
    // parent gives position 3, count 5.
    position = cache()->siblingIndex(item.itemID) + 1;
    count = cache()->childCount(item.parentID);
}

void RoomWidget::updatePageNumbers()
{
    int position = 0;
    int count = 0;
    pagePosition(position, count);
    m_roomStage->setPageNumbers(position, count);
}

void RoomWidget::onContentReceived()
{
    updatePageNumbers();
}

// ---- The carousel ----

void RoomWidget::onselectedContentItem(Guid id)
{
    if (!hasPermission(RoomPermission::ContentPanel))
        return;
    // Remembered before the lookup and before the notes are asked, so it holds the choice even
    // when the stage does not change.
    m_selectedItemId = id;
    DBItem item;
    item.itemID = id;
    // Without the record the type is unknown: the item still becomes current, but no view is asked
    // to make way.
    if (!getItem(item)) {
        setCurrentContent(id, 0, true);
        return;
    }
    const int type = item.type;
    if (!m_roomStage->notesMakeWay(id, type))
        return;
    TimerView* centreTimer = m_roomStage->centerTimerView();
    SurveyView* centreSurvey = m_roomStage->centerSurveyView();
    // Stays true where a case has settled which views make way; false sends the choice to the
    // general closing of the centre timer or survey below.
    bool handled = true;
    switch (type) {
    case ItemTypeCentreTimer:
    case ItemTypeLeftTimer: {
        // Timer and survey share a place, centre or left. The type picks the pair, so a left timer
        // never closes the centre survey.
        TimerView* timer = type == ItemTypeCentreTimer ? centreTimer : m_roomStage->leftTimerView();
        SurveyView* survey = type == ItemTypeCentreTimer ? centreSurvey : m_roomStage->leftSurveyView();
        // No such view: treated like any other content type.
        if (!timer) {
            handled = false;
            break;
        }
        timer->setOpenedHere(true);
        if (survey && survey->isVisible())
            survey->closeSurvey();
        break;
    }
    case ItemTypeCentreSurvey:
    case ItemTypeLeftSurvey: {
        SurveyView* survey = type == ItemTypeCentreSurvey ? centreSurvey : m_roomStage->leftSurveyView();
        TimerView* timer = type == ItemTypeCentreSurvey ? centreTimer : m_roomStage->leftTimerView();
        if (!survey) {
            handled = false;
            break;
        }
        survey->deactivate();
        if (timer && timer->isVisible())
            timer->closeTimer();
        break;
    }
    case ItemTypeWebTour:
    case ItemTypeWebTourFromFile:
        m_webTourItemId = id;
        break;
    case ItemTypeWebLink:
    case ItemTypeWebLinkFromFile:
        // Opened by their own view: nothing to make way for.
        break;
    case ItemTypeBusinessCard:
    case ItemTypeImportedBusinessCard:
        // The card this user puts on the stage is announced to the room when it opens.
        if (ProfileView* card = m_roomStage->profileView())
            card->setShareOnOpen(true);
        break;
    default:
        handled = false;
        break;
    }
    if (!handled) {
        // At most one of the two is closed; the survey is looked at only when no centre timer is
        // visible.
        if (centreTimer && centreTimer->isVisible()) {
            // Set before the close, so whatever closeTimer() sets off already finds the switch
            // marked.
            m_switchingContent = true;
            centreTimer->closeTimer();
        } else if (centreSurvey && centreSurvey->isVisible()) {
            m_switchingContent = true;
            centreSurvey->closeSurvey();
        }
    }
    // The second argument is 1 for side content and 0 for the rest.
    setCurrentContent(id, isSideContentType(type) ? 1 : 0, true);
}

void RoomWidget::setCoverFlowImage(const QPixmap& picture, const Guid& itemId)
{
    if (m_contentCoverFlow)
        m_contentCoverFlow->setItemImage(itemId, picture);
}

// ---- Speech and audio ----

void RoomWidget::playChatToSpeech(QByteArray audio)
{
    // Counted before the audio thread is looked up, so a line that finds no thread to play it
    // counts too.
    countSpeechTranslation();
    if (!isSpeakerOn())
        onSpeakerButton();
    TelvarAudio* thread = managerModel() ? managerModel()->audioThread() : nullptr;
    if (!thread)
        return;
    auto* post = new VThreadMsg(kAudioMsgPlayLocal, nullptr);
    post->append(VVariant(audio));
    thread->postMsg(post);
}

void RoomWidget::getNewText2TextToken()
{
    if (host())
        host()->startSpeechTranslation(roomId());
}

void RoomWidget::onLocalAudioFrame(uint8_t* bytes)
{
    // Kept only for a video message being made, and never more than its longest conversion.
    VideoMail* dialog = videoMailDialog();
    if (bytes && dialog && dialog->isVisible()) {
        // A rolling window: each append adds one frame and a full buffer first drops its oldest.
        // If three frames fit, the fourth pushes out the first. The caller's buffer must hold at
        // least kRecorderMicFrameBytes.
        if (m_collectedMicAudio.size() + kRecorderMicFrameBytes > kMaxCollectedMicBytes)
            m_collectedMicAudio.remove(0, kRecorderMicFrameBytes);
        m_collectedMicAudio.append(reinterpret_cast<const char*>(bytes), kRecorderMicFrameBytes);
    } else if (!m_collectedMicAudio.isEmpty()) {
        // Reached with a null frame as well as with a hidden or missing dialog, so the next
        // message starts without old sound.
        m_collectedMicAudio.clear();
    }
    QClientRoom::onLocalAudioFrame(bytes);
}

QByteArray RoomWidget::takeCollectedMicAudio()
{
    // The swap hands the audio over and empties the member in one step, without copying the bytes.
    QByteArray taken;
    taken.swap(m_collectedMicAudio);
    return taken;
}

// ---- Questions ----

void RoomWidget::onQuestionDelAll()
{
    QClientRoom::onQuestionDelAll();
    if (m_questionsButton)
        m_questionsButton->setCornerCount(0);
    if (m_questionMgr)
        m_questionMgr->setUnreadCount(0);
    // Only a questions entry shown for the moment goes; one set in the toolbar configuration
    // stays.
    if (m_questionsAct && m_questionsAct->isVisible() && !m_toolbarConfig.flag(ToolbarConfig::Questions))
        m_toolbarConfig.setTransient(ToolbarConfig::TransientQuestions, false);
}

// ---- Video tiles ----

void RoomWidget::reparentVideoTiles(QWidget* parent)
{
    m_tileParent = parent;
    for (MediaWidget* tile : mediaTiles()) {
        // A tile in its own window is not docked and keeps its parent.
        if (tile->ownWindow())
            continue;
        tile->setParent(parent);
        // Qt hides a widget when its parent changes, so each moved tile must be shown again.
        tile->show();
    }
}
