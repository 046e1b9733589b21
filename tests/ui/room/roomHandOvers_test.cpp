// The room window's small handlers against a window off the network: the current item's page position,
// a carousel choice made current for the room, spoken chat and speech renewals, the microphone audio kept
// for a video message, all questions deleted, the capacity tool tip, the pointer painted into frames, the
// two layout predicates, the web tour's address and its look for the browser window.
#include "contentTreeSupport.h"
#include "roomWidgetFixture.h"
#include "store/contentTypes.h"
#include "store/permissionIds.h"
#include "support/logCapture.h"
#include "support/msgBytes.h"
#include "support/urlCatcher.h"
#include "ui/chat/chatWidget.h"
#include "ui/content/centerStage.h"
#include "ui/content/centerStageToolBar.h"
#include "ui/foundation/customButtons.h"
#include "ui/room/peopleWidget.h"
#include "ui/room/questionMgr.h"
#include "ui/room/roomSharing.h"
#include "ui/room/videoMail.h"
#include "ui/sharing/mediaWidget.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

using namespace roomtest;

namespace {

// Stands in for the main window and notes the two calls in the order they arrive, so a test can
// compare the whole list and would also see a call made twice.
class HandOverHost : public RecordingRoomHost {
public:
    QList<uint64_t> renewals;
    QList<bool> trayIcons;
    void startSpeechTranslation(uint64_t roomId) override { renewals << roomId; }
    void changeTrayIcon(bool alert) override { trayIcons << alert; }
};

class HandOverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gFullProductName = QStringLiteral("Ostrel Palvek");
        room = std::make_unique<ContentRoom>(&host, &model);
        // These rights are the starting point for the tests below; a test that needs others calls
        // grant() again.
        room->grant({ RoomPermission::ContentPanel, RoomPermission::ModifyContent, RoomPermission::NavigateContent });
        room->resize(1100, 700);
        room->show();
    }
    void TearDown() override
    {
        room.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A folder (1) of three (2, 3, 4), a top-level whiteboard (5) and notes (6) beside it.
    void seed()
    {
        // After id and type come the parent's id, with 0 for the top level, and the place among
        // the siblings counted from 0. Item 4 is thus the third child of folder 1, and item 5 the
        // second of the three top-level items.
        room->receiveTree({ contentItem(1, ItemTypeFolder, 0, 0, QStringLiteral("Plans")),
            contentItem(2, ItemTypeWhiteboard, 1, 0, QStringLiteral("One")),
            contentItem(3, ItemTypeWhiteboard, 1, 1, QStringLiteral("Two")),
            contentItem(4, ItemTypeWhiteboard, 1, 2, QStringLiteral("Three")),
            contentItem(5, ItemTypeWhiteboard, 0, 1, QStringLiteral("Top")),
            contentItem(6, ItemTypeNotes, 0, 2, QStringLiteral("Notes")) });
    }
    // Hands the room a received message instead of setting the item directly, so the reading of
    // the message is tested along with its effect.
    void makeCurrent(const Guid& id)
    {
        ObjMsg m(OP_SET_CURRENT_CONTENT);
        m.writeGuid(id);
        m.writeU8(0);
        room->onMessage(testsupport::receivedMsg(OP_SET_CURRENT_CONTENT, testsupport::payloadBytes(m)));
    }
    QString stagePageText() const
    {
        QWidget* field = room->stage().stageToolBar() ? room->stage().stageToolBar()->pageField() : nullptr;
        if (!field)
            return QString();
        if (auto* label = qobject_cast<QLabel*>(field))
            return label->text();
        if (auto* label = field->findChild<QLabel*>())
            return label->text();
        return QString();
    }
    RoomTestModel model;
    HandOverHost host;
    std::unique_ptr<ContentRoom> room;
};

TEST_F(HandOverTest, ThePagePositionCountsTheSiblingsOfTheCurrentItem)
{
    seed();
    // Positions count from 1 while the stored places count from 0: item 4 at place 2 is page 3 of
    // 3. Item 5 is counted among the top-level items 1, 5 and 6, which makes it page 2 of 3. An
    // unknown item gives 0 of 0.
    const struct {
        int item; // 0: an item nobody has
        int position;
        int count;
    } cases[] = { { 2, 1, 3 }, { 4, 3, 3 }, { 5, 2, 3 }, { 0, 0, 0 } };
    for (const auto& c : cases) {
        makeCurrent(c.item ? itemIdOf(c.item) : itemIdOf(77));
        // The position follows the next content message (an item nobody has brings none of its own).
        seed();
        // Starting at -1 shows that pagePosition() writes both values even when the answer is 0 of
        // 0.
        int position = -1;
        int count = -1;
        room->pagePosition(position, count);
        EXPECT_EQ(position, c.position) << c.item;
        EXPECT_EQ(count, c.count) << c.item;
        // The content message itself brought the stage up to date.
        ASSERT_NE(room->stage().stageToolBar(), nullptr);
        EXPECT_EQ(room->stage().stageToolBar()->currentPage(), c.position) << c.item;
        EXPECT_EQ(room->stage().stageToolBar()->pageCount(), c.count) << c.item;
    }
}

TEST_F(HandOverTest, ACarouselChoiceIsMadeCurrentForTheRoomUnlessItIsTheHeldNotesOnShow)
{
    seed();
    // Drops whatever the seeding may have sent, so the list below holds the result of the choice
    // alone.
    room->sent.clear();
    room->onselectedContentItem(itemIdOf(3));
    EXPECT_EQ(room->currentItemsSent(), QList<Guid>({ itemIdOf(3) }));
    // The choice is taken over locally at once, without waiting for an answer from the server.
    EXPECT_EQ(room->selectedItemId(), itemIdOf(3));

    // An item nobody has is made current all the same, once the chosen one is on show.
    room->receiveItemParts(3);
    room->sent.clear();
    room->onselectedContentItem(itemIdOf(88));
    EXPECT_EQ(room->currentItemsSent(), QList<Guid>({ itemIdOf(88) }));
}

TEST_F(HandOverTest, SpokenChatTurnsTheSpeakerOnAndTheRenewalAsksTheMainWindow)
{
    ASSERT_FALSE(room->isSpeakerOn());
    room->playChatToSpeech(QByteArray(640, '\x01'));
    EXPECT_TRUE(room->isSpeakerOn());
    // A second piece of speech must leave the speaker on; a handler that toggled it would switch
    // it off here.
    room->playChatToSpeech(QByteArray(640, '\x01'));
    EXPECT_TRUE(room->isSpeakerOn());
    room->getNewText2TextToken();
    // Comparing the whole list proves that one request was made and that it carried this room's
    // id.
    EXPECT_EQ(host.renewals, QList<uint64_t>({ room->roomId() }));
}

TEST_F(HandOverTest, MicrophoneFramesAreKeptOnlyWhileAVideoMessageIsMade)
{
    // Makes a separate buffer of 640 bytes, all of one value, so that the bytes in the store tell
    // which frame they came from.
    auto frame = [](char fill) {
        auto* bytes = new uint8_t[640];
        memset(bytes, fill, 640);
        return bytes;
    };
    room->onLocalAudioFrame(frame(1));
    // No video message is being made yet, so the first frame leaves no trace.
    EXPECT_TRUE(room->collectedMicAudio().isEmpty());
    room->openVideoMail(true, false);
    ASSERT_NE(room->videoMailDialog(), nullptr);
    room->videoMailDialog()->show();
    room->onLocalAudioFrame(frame(2));
    room->onLocalAudioFrame(frame(3));
    // Two frames of 640 bytes make 1280. They are appended in order of arrival, so the second
    // begins at byte 640.
    ASSERT_EQ(room->collectedMicAudio().size(), 1280);
    EXPECT_EQ(room->collectedMicAudio().at(0), '\x02');
    EXPECT_EQ(room->collectedMicAudio().at(640), '\x03');
    // Taking them for a conversion empties the store.
    EXPECT_EQ(room->takeCollectedMicAudio().size(), 1280);
    EXPECT_TRUE(room->collectedMicAudio().isEmpty());
    room->onLocalAudioFrame(frame(4));
    // The dialog is still showing, so collecting goes on after the take, and the store holds just
    // the new frame.
    EXPECT_EQ(room->collectedMicAudio().size(), 640);
    // Once the dialog is gone the next frame finds the store emptied.
    room->videoMailDialog()->hide();
    room->onLocalAudioFrame(frame(5));
    EXPECT_TRUE(room->collectedMicAudio().isEmpty());
}

TEST_F(HandOverTest, AllQuestionsDeletedClearsTheCountAndTheAutomaticButton)
{
    room->grant({ RoomPermission::AddQuestions, RoomPermission::ViewAllQuestions });
    room->questionMgr()->setUnreadCount(3);
    room->questionsButton()->setCornerCount(3);
    // Sets up the state that unread questions leave behind: a count in the manager, a badge on the
    // button and the transient flag that shows the button.
    room->toolbarConfig().setTransient(ToolbarConfig::TransientQuestions, true);
    room->questionsAction()->setVisible(true);
    // Not on the user's tool bar: shown only for the unread questions.
    room->toolbarConfig().setFlag(ToolbarConfig::Questions, false);
    // The one call has to clear all three, or the button would go on announcing questions that no
    // longer exist.
    room->onQuestionDelAll();
    EXPECT_EQ(room->questionMgr()->unreadCount(), 0);
    EXPECT_EQ(room->questionsButton()->cornerBadge().count, 0);
    EXPECT_FALSE(room->toolbarConfig().transient(ToolbarConfig::TransientQuestions));
}

TEST_F(HandOverTest, TheRoomSettingsNameTheCapacity)
{
    // The fields carry no names in the message, so their order and widths have to match what the
    // room reads. The 10 in the 16-bit field is the capacity; the 100 after it differs, so a
    // mix-up of the two would show in the tool tip.
    ObjMsg m(OP_ROOM_SETTINGS);
    m.writeString(QStringLiteral("Plans"));
    m.writeU8(0);
    m.writeU64(0);
    m.writeU16(10);
    m.writeU64(100);
    m.writeGuid(Guid());
    room->onMessage(testsupport::receivedMsg(OP_ROOM_SETTINGS, testsupport::payloadBytes(m)));
    ASSERT_NE(room->peoplePane(), nullptr);
    EXPECT_EQ(room->peoplePane()->peopleLabel()->toolTip(), QStringLiteral("Maximum: 10"));
}

TEST_F(HandOverTest, ThePointerIsPaintedWithItsCornerAtThePoint)
{
    const QImage pointer = room->pointerImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(pointer.isNull());
    // Collects the bounding rectangle of the pixels that aren't fully transparent. The image may
    // have a clear margin, so its full size can't be compared with what gets painted. Uniting with
    // the null rectangle at the start simply gives the first pixel found.
    QRect opaque;
    for (int y = 0; y < pointer.height(); ++y)
        for (int x = 0; x < pointer.width(); ++x)
            if (qAlpha(pointer.pixel(x, y)) > 0)
                opaque |= QRect(x, y, 1, 1);
    for (const QPoint at : { QPoint(10, 20), QPoint(0, 0), QPoint(57, 3) }) {
        QImage canvas(200, 200, QImage::Format_ARGB32);
        // A new QImage has undefined contents, so without this fill leftover pixels could count as
        // painted.
        canvas.fill(Qt::transparent);
        {
            // The inner block ends the painter before the pixels are read.
            QPainter p(&canvas);
            room->drawPointerImage(&p, at.x(), at.y());
        }
        QRect painted;
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x)
                if (qAlpha(canvas.pixel(x, y)) > 0)
                    painted |= QRect(x, y, 1, 1);
        // The point given is where the image's top left corner goes, not its first visible pixel.
        // If the visible part began at (1, 1), painting at (10, 20) would have to start at (11,
        // 21).
        EXPECT_EQ(painted, opaque.translated(at)) << at.x() << "," << at.y();
    }
}

TEST_F(HandOverTest, TheStoppedFlashingBringsTheNormalTrayIconBack)
{
    room->onStopFlashing();
    // The single false stands for the icon without the alert.
    EXPECT_EQ(host.trayIcons, QList<bool>({ false }));
}

TEST(HandOverPredicates, TheStageAndTheLeftPaneAreInUseForEachOfTheirReasons)
{
    gFullProductName = QStringLiteral("Ostrel Palvek");
    // Pairs a way of filling the window with the expected answers of the two predicates. The same
    // camera appears twice and moves from the stage to the left pane with the layout alone.
    const struct {
        const char* what;
        std::function<void(ContentRoom&)> set;
        bool stage;
        bool left;
    } cases[] = {
        { "nothing", [](ContentRoom& r) { r.setPeoplePaneOpen(false); }, false, false },
        { "a camera in the centre",
            [](ContentRoom& r) {
                // The layout is chosen before the video starts, so the camera goes to its place
                // from the beginning.
                r.setVideoLayout(VideoLayoutCenter);
                r.onStartVideo(41, 8, StreamCamera, 0, QStringLiteral("Bea"), 320, 240);
            },
            true, false },
        { "a camera in the left pane",
            [](ContentRoom& r) {
                r.setVideoLayout(VideoLayoutLeft);
                r.onStartVideo(41, 8, StreamCamera, 0, QStringLiteral("Bea"), 320, 240);
            },
            false, true },
        { "the chat", [](ContentRoom& r) { r.chatPanel()->show(); }, false, true },
        { "the questions", [](ContentRoom& r) { r.questionMgr()->show(); }, false, true },
    };
    for (const auto& c : cases) {
        RoomTestModel model;
        RecordingRoomHost host;
        // A fresh room for each case keeps a pane or camera of one case from answering for the
        // next.
        ContentRoom room(&host, &model);
        room.resize(1100, 700);
        room.show();
        // Starts from a window in which the chat, the questions and the people are all hidden, so
        // a true answer comes from what the case itself sets up.
        for (QWidget* w : { static_cast<QWidget*>(room.chatPanel()), static_cast<QWidget*>(room.questionMgr()),
                 static_cast<QWidget*>(room.peoplePane()) })
            if (w)
                w->hide();
        c.set(room);
        EXPECT_EQ(room.isCenterStageInUse(), c.stage) << c.what;
        EXPECT_EQ(room.leftPaneHasContent(), c.left) << c.what;
    }
}

TEST(WebTour, TheAddressGetsItsPrefixesAndOnlyWebAddressesOpen)
{
    gFullProductName = QStringLiteral("Ostrel Palvek");
    RoomTestModel model;
    RecordingRoomHost host;
    ContentRoom room(&host, &model);
    UrlCatcher catcher;
    // Without handlers the addresses would go to the desktop's real browser. The scheme httpx is
    // caught too, so that opening it by mistake would be seen here.
    for (const char* scheme : { "http", "https", "httpx" })
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "open");
    const struct {
        const char* text;
        const char* opened; // null: not opened
    } cases[] = {
        { "host", "http://www.host" },
        { "10.1.2.3", "http://10.1.2.3" },
        { "www.x", "http://www.x" },
        { "HTTPS://X", "https://x" },
        { "ab", "http://www.ab" },
        { "httpx:run", nullptr },
    };
    for (const auto& c : cases) {
        catcher.opened.clear();
        room.startWebTour(itemIdOf(1), QString::fromLatin1(c.text));
        if (!c.opened) {
            EXPECT_TRUE(catcher.opened.isEmpty()) << c.text;
            // The timer may not exist yet, so the pointer is tested before it is asked.
            EXPECT_FALSE(room.webTourTimer() && room.webTourTimer()->isActive()) << c.text;
            continue;
        }
        ASSERT_EQ(catcher.opened.size(), 1) << c.text;
        EXPECT_EQ(catcher.opened.first().toString(), QString::fromLatin1(c.opened)) << c.text;
        ASSERT_NE(room.webTourTimer(), nullptr);
        EXPECT_TRUE(room.webTourTimer()->isActive());
        EXPECT_EQ(room.webTourTimer()->interval(), 1000);
        // The room is shared by all the cases, so a timer left running would make the check for an
        // unopened address fail.
        room.webTourTimer()->stop();
    }
    // An empty address opens nothing.
    catcher.opened.clear();
    room.startWebTour(itemIdOf(1), QString());
    EXPECT_TRUE(catcher.opened.isEmpty());
    // The address is the first field of the item's data.
    ObjMsg data(OP_URL_ITEM);
    data.writeString(QStringLiteral("example.org"));
    const QByteArray bytes = testsupport::wireBytes(data);
    // Takes the other way in, from a content item with its data, and has to add the same prefixes
    // as the direct call.
    room.openWebTourItem(contentItem(1, ItemTypeWebTour, 0, 0, QStringLiteral("Tour")), bytes);
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(catcher.opened.first().toString(), QStringLiteral("http://www.example.org"));
    room.webTourTimer()->stop();
    // Five looks without a browser window share nothing and stop.
    for (int i = 0; i < 5; ++i)
        room.lookForWebTourWindow();
    EXPECT_FALSE(room.webTourTimer()->isActive());
    EXPECT_FALSE(room.sharing().isShareSessionOpen());
    // URL handlers are registered for the whole process, so they are removed before the catcher
    // goes out of scope and later tests find the usual behaviour.
    for (const char* scheme : { "http", "https", "httpx" })
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

} // namespace
