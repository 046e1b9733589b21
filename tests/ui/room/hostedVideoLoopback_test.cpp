// Two room windows over the loopback room server with hosted recordings: both views show what A puts on
// the stage; B launches a recording by its own link, by the address the room hands out and by a launch
// for all; the tags A saves reach B's dialog, and A's rename and new description reach B's view. Both
// views show the recording's place among its siblings as items are added, moved and removed.
#include "contentLoopbackSupport.h"
#include "hostedVideoSupport.h"
#include "store/contentTypes.h"
#include "store/permissionIds.h"
#include "support/urlCatcher.h"
#include "ui/content/contentTree.h"
#include "ui/content/hostedVideoContentWidget.h"
#include "ui/content/hostedVideoProperties.h"
#include "ui/content/searchTagsWidget.h"
#include "ui/content/taskList.h"
#include "ui/room/roomStage.h"

#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace roomtest;

namespace {

// Each number gives a recording its item id, its data id and its sort index. 31 sorts before 32,
// so the linked recording comes first among the siblings.
constexpr int kLinked = 31;
constexpr int kAsked = 32;

// The size is given as 0 because the details are handed to the server separately, next to the
// item.
DBItem recording(int n, const QString& name)
{
    return DBItem(
        itemIdOf(n), kTwoClientRoom, Guid(), dataIdOf(n), uint16_t(n), name, uint16_t(ItemTypeHostedVideo), 0, 0);
}

// Both windows run in one process against one server, and whatever address either of them opens
// lands in the same catcher.
class HostedVideoLoopbackTest : public TwoContentWindowsTest<LoopbackRoomWindow> {
protected:
    // Sends web and mail links to the catcher, so that a launch opens no browser and the address
    // can be counted. The handlers are registered for the whole process, not for this fixture.
    void SetUp() override
    {
        TwoContentWindowsTest::SetUp();
        for (const char* scheme : { "http", "https", "mailto" })
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "open");
    }
    // The registration refers to the catcher, a member of the fixture, so it is withdrawn before
    // the catcher is destroyed.
    void TearDown() override
    {
        for (const char* scheme : { "http", "https", "mailto" })
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        TwoContentWindowsTest::TearDown();
    }
    // The ASSERT macros leave just this function when they fail. A caller therefore has to look at
    // HasFatalFailure() before it goes on.
    void enterBoth(const std::vector<SeededItem>& beside = {})
    {
        // The first, Cara, may launch for all: a launch in her name is followed.
        const QByteArray first = permissionBytes({ RoomPermission::ModifyContent, RoomPermission::ContentPanel,
            RoomPermission::NavigateContent, RoomPermission::SeeSearchTags, RoomPermission::AddSearchTags,
            RoomPermission::EditSearchTags, RoomPermission::DeleteSearchTags, RoomPermission::LaunchForAll });
        // B may look and navigate, but has no right to modify content or to add tags. What changes
        // in B's window during the tests therefore comes from A or from the server.
        const QByteArray second = permissionBytes(
            { RoomPermission::ContentPanel, RoomPermission::NavigateContent, RoomPermission::SeeSearchTags });
        // The lambda fills the server with the recordings. Kickoff lists its "Low" option of kind
        // 2 ahead of the "Recording" option of kind 1, so a launch that simply took the first
        // option would open the wrong address.
        ASSERT_NO_FATAL_FAILURE(enterSeeded(beside, first, second, [](FakeRoomServer& server) {
            server.putHostedVideo(kTwoClientRoom, recording(kLinked, QStringLiteral("Kickoff")),
                videoDetails({ videoOption(2, 12, "Low", "https://v.example/low"),
                                 videoOption(1, 11, "Recording", "https://v.example/full") },
                    QStringLiteral("About the kickoff")));
            server.putHostedVideo(kTwoClientRoom, recording(kAsked, QStringLiteral("Review")),
                videoDetails({ videoOption(1, 21, "Recording") }, QStringLiteral("Weekly review")));
            // Option 21 itself carries no link. The server keeps the address, and a window has to
            // ask for it.
            server.setRecordingUrl(21, QStringLiteral("https://v.example/asked"));
        }));
        // Waits for Review in particular, the later of the two recordings.
        ASSERT_NO_FATAL_FAILURE(waitForTrees(RoomPermission::ContentPanel, kAsked));
        for (LoopbackRoomWindow* w : windows) {
            w->applyPermissions();
            w->resize(900, 640);
            w->show();
            // The tests click into the windows and ask isVisible(), so both must really be on
            // screen first.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        }
    }
    // A puts the recording on the stage; both views show it with its details.
    void putOnStage(int n, const QString& description)
    {
        // Only A acts; B's stage has to follow through the server.
        a()->setCurrentContent(itemIdOf(n), 0, true);
        // The description is part of the details, so waiting for it as well as for the id makes
        // sure the details have arrived before a test presses Launch.
        ASSERT_TRUE(runUntil([&] {
            for (LoopbackRoomWindow* w : windows) {
                HostedVideoContentWidget* view = w->stage().hostedVideoView();
                if (!view->isVisible() || view->itemId() != itemIdOf(n)
                    || view->descriptionLabel()->text() != description)
                    return false;
            }
            return true;
        }));
    }
    // Counts over both windows and since the start of the test, so the expected numbers grow from
    // launch to launch.
    int openedCount(const QString& address) const { return catcher.opened.count(QUrl(address)); }

    UrlCatcher catcher;
};

} // namespace

// One long run, as the steps build on each other: the launch for all, the tags and the renaming
// all concern the recording that the second step puts on the stage.
TEST_F(HostedVideoLoopbackTest, LaunchesTagsAndEditsReachBothWindows)
{
    enterBoth();
    // A failure inside enterBoth() does not end the test by itself.
    if (HasFatalFailure())
        return;

    // The recording that carries its link: both views show it, and B's launch opens the link.
    ASSERT_NO_FATAL_FAILURE(putOnStage(kLinked, QStringLiteral("About the kickoff")));
    for (LoopbackRoomWindow* w : windows) {
        EXPECT_EQ(w->stage().hostedVideoView()->titleLabel()->text(), "Kickoff");
        EXPECT_EQ(w->stage().hostedVideoView()->ownerLabel()->text(), "Ann Owner");
    }
    ASSERT_TRUE(b()->stage().hostedVideoView()->launchButton()->isVisible());
    QTest::mouseClick(b()->stage().hostedVideoView()->launchButton(), Qt::LeftButton);
    // Needs no waiting: the link is already in the details, so the click opens it without a round
    // trip, and the server has seen no request.
    EXPECT_EQ(openedCount("https://v.example/full"), 1);
    EXPECT_TRUE(server().recordingUrlRequests().isEmpty());

    // The recording without link: B asks the room and opens the address it answers.
    ASSERT_NO_FATAL_FAILURE(putOnStage(kAsked, QStringLiteral("Weekly review")));
    QTest::mouseClick(b()->stage().hostedVideoView()->launchButton(), Qt::LeftButton);
    // Here the address comes back from the server, so the test has to let events run until it has
    // been opened.
    ASSERT_TRUE(runUntil([&] { return openedCount("https://v.example/asked") == 1; }));
    const QList<FakeRoomServer::RecordingUrlRequest> asked = server().recordingUrlRequests();
    ASSERT_EQ(asked.size(), 1);
    // The request must name B as the asking user and the option of kind 1 with id 21, the one the
    // server has an address for.
    EXPECT_EQ(asked[0].userId, kTwoClientSecondUser);
    EXPECT_EQ(asked[0].itemId, itemIdOf(kAsked));
    EXPECT_EQ(asked[0].recordingId, testsupport::guidOf(0x90));
    EXPECT_EQ(asked[0].kind, 1);
    EXPECT_EQ(asked[0].optionId, 21u);
    EXPECT_EQ(b()->stage().hostedVideoView()->mode(), 0);

    // A launch for all of the recording makes both windows launch it.
    server().sendLaunchForAll(kTwoClientRoom, itemIdOf(kAsked), QStringLiteral("Cara Test"));
    // One opening from B's own launch and one from each window make 3. Each window asks for
    // itself, so the requests also go from 1 to 3.
    ASSERT_TRUE(runUntil([&] { return openedCount("https://v.example/asked") == 3; }));
    EXPECT_EQ(server().recordingUrlRequests().size(), 3);

    // A saves tags; B's dialog shows them.
    QTest::mouseClick(a()->stage().hostedVideoView()->tagsButton(), Qt::LeftButton);
    auto* tags = qobject_cast<SearchTagsWidget*>(a()->stage().searchTagsDialog());
    ASSERT_NE(tags, nullptr);
    tags->entryTag()->nameEdit()->setFocus();
    QTest::keyClicks(tags->entryTag()->nameEdit(), "team");
    tags->entryTag()->valueEdit()->setFocus();
    QTest::keyClicks(tags->entryTag()->valueEdit(), "blue");
    // Return in the value field takes the tag over into a row of its own, which leaves the entry
    // fields free.
    QTest::keyClick(tags->entryTag()->valueEdit(), Qt::Key_Return);
    ASSERT_EQ(tags->tagRows().size(), 1);
    tags->entryKeyword()->keywordEdit()->setFocus();
    // The keyword is typed but not confirmed with Return. It must still be saved, so OK has to
    // take over what stands in the entry field.
    QTest::keyClicks(tags->entryKeyword()->keywordEdit(), "demo");
    QTest::mouseClick(tags->okButton(), Qt::LeftButton);
    // B's dialog is opened after the server has the tags; opened sooner, it could be shown the
    // state before A's change.
    ASSERT_TRUE(runUntil([&] { return server().searchTagsOf(kTwoClientRoom, itemIdOf(kAsked)).names.size() == 1; }));
    const FakeRoomServer::SearchTags kept = server().searchTagsOf(kTwoClientRoom, itemIdOf(kAsked));
    EXPECT_EQ(kept.names, QStringList({ "team" }));
    EXPECT_EQ(kept.values, QStringList({ "blue" }));
    EXPECT_EQ(kept.keywords, QStringList({ "demo" }));
    QTest::mouseClick(b()->stage().hostedVideoView()->tagsButton(), Qt::LeftButton);
    auto* seen = qobject_cast<SearchTagsWidget*>(b()->stage().searchTagsDialog());
    ASSERT_NE(seen, nullptr);
    // The rows are filled once the server has answered, so they are awaited rather than read right
    // after the click.
    ASSERT_TRUE(runUntil([&] { return seen->tagRows().size() == 1 && seen->keywordRows().size() == 1; }));
    EXPECT_EQ(seen->tagRows()[0]->trimmedName(), "team");
    EXPECT_EQ(seen->tagRows()[0]->trimmedValue(), "blue");
    EXPECT_EQ(seen->keywordRows()[0]->trimmedKeyword(), "demo");
    seen->onCancel();

    // A renames the recording and changes its description; B's view shows both.
    QTest::mouseClick(a()->stage().hostedVideoView()->propertiesButton(), Qt::LeftButton);
    HostedVideoProperties* dialog = a()->contentTree()->hostedVideoDialog();
    ASSERT_NE(dialog, nullptr);
    // The dialog opens before the details are there. The old description is read, and the new one
    // typed, once it is no longer pending.
    ASSERT_TRUE(runUntil([&] { return !dialog->isPending(); }));
    EXPECT_EQ(dialog->descriptionEdit()->text(), "Weekly review");
    dialog->nameEdit()->setText(QStringLiteral("Review 2"));
    dialog->descriptionEdit()->setText(QStringLiteral("New words"));
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    // Waits for both texts together, so the order in which the name and the description arrive
    // does not matter.
    ASSERT_TRUE(runUntil([&] {
        HostedVideoContentWidget* view = b()->stage().hostedVideoView();
        return view->titleLabel()->text() == "Review 2" && view->descriptionLabel()->text() == "New words";
    }));
    // The new name must reach the entry in B's content tree too, not just the stage.
    EXPECT_EQ(b()->findContentItem(itemIdOf(kAsked))->text(), "Review 2");
}

// The recording stays on the stage while its surroundings change, so the label must be worked out
// again at each change and not just when the recording is opened.
TEST_F(HostedVideoLoopbackTest, BothViewsShowTheRecordingsPlaceAmongItsSiblings)
{
    enterBoth();
    if (HasFatalFailure())
        return;
    auto pageOf = [](LoopbackRoomWindow* w) { return w->stage().hostedVideoView()->pageLabel()->text(); };
    auto bothShow
        = [&](const QString& text) { return runUntil([&] { return pageOf(a()) == text && pageOf(b()) == text; }); };
    // Adds both labels to a failure message, since a wait that runs out does not tell which window
    // was behind.
    auto shown = [&] { return pageOf(a()).toStdString() + " / " + pageOf(b()).toStdString(); };
    ASSERT_NO_FATAL_FAILURE(putOnStage(kAsked, QStringLiteral("Weekly review")));
    // Sort indexes 31 and 32 make Review the second of two.
    ASSERT_TRUE(bothShow(QStringLiteral("2 of 2"))) << shown();

    // A board added behind it, the recording moved to the front, the one before it removed.
    DBItem board(
        itemIdOf(40), kTwoClientRoom, Guid(), Guid(), 40, QStringLiteral("Board"), uint16_t(ItemTypeWhiteboard), 0, 0);
    // The board has index 40 and goes behind Review, so the place stays 2 and the total becomes 3.
    // Items of other types count as siblings too.
    a()->addItem(&board);
    ASSERT_TRUE(bothShow(QStringLiteral("2 of 3"))) << shown();
    DBItem moved;
    moved.itemID = itemIdOf(kAsked);
    // Fills the copy by its id, so that modifyItem() gets the complete item with nothing but the
    // sort index changed.
    ASSERT_TRUE(a()->getItem(moved));
    // 1 is below Kickoff's 31, so Review moves to the front: 1 of 3.
    moved.sortIdx = 1;
    a()->modifyItem(moved);
    ASSERT_TRUE(bothShow(QStringLiteral("1 of 3"))) << shown();
    // Removing Kickoff leaves Review at 1 and the board at 40, hence 1 of 2. The item on the stage
    // is not the one deleted, so both views stay.
    a()->deleteItem(itemIdOf(kLinked), false);
    ASSERT_TRUE(bothShow(QStringLiteral("1 of 2"))) << shown();
    for (LoopbackRoomWindow* w : windows)
        EXPECT_TRUE(w->stage().hostedVideoView()->isVisible());
}

// A recording put on the stage hides nothing: the task list open on both stages stays open beside it,
// still holding its list.
TEST_F(HostedVideoLoopbackTest, ARecordingOpensBesideTheTaskListOnBothStages)
{
    constexpr int kTasks = 40;
    // The task list's content is a single space. The item states its size, here 1, so it is taken
    // from the same bytes that are seeded.
    const QByteArray blank(" ");
    enterBoth({ { DBItem(itemIdOf(kTasks), kTwoClientRoom, Guid(), dataIdOf(kTasks), 40, QStringLiteral("Assembly"),
                      uint16_t(ItemTypeTaskList), blank.size(), 0),
        blank } });
    if (HasFatalFailure())
        return;
    // Checks the pointer first, as a stage may have no task list yet while the test waits.
    const auto listShown = [](LoopbackRoomWindow* w) {
        return w->stage().taskList() && w->stage().taskList()->isVisible()
            && w->stage().taskList()->itemId() == itemIdOf(kTasks);
    };
    a()->setCurrentContent(itemIdOf(kTasks), 0, true);
    // The list must be up in both windows before the recording comes; otherwise its being visible
    // later would not show that it stayed open.
    ASSERT_TRUE(runUntil([&] { return listShown(a()) && listShown(b()); }));
    ASSERT_NO_FATAL_FAILURE(putOnStage(kLinked, QStringLiteral("About the kickoff")));
    // putOnStage() has already waited for both views, so list and recording are checked at the
    // same moment.
    for (LoopbackRoomWindow* w : windows) {
        EXPECT_TRUE(listShown(w)) << w->userName().toStdString();
        EXPECT_TRUE(w->stage().hostedVideoView()->isVisible()) << w->userName().toStdString();
    }
}

// Needs no windows: a content file is loaded into the server, and the stored bytes are read back
// with the parser of HostedVideoItem.
TEST(HostedVideoContentFile, ARecordingOfTheContentFileIsStoredWithItsDetails)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("content.json");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The two options differ on purpose: the first gives an "address", the second a "link".
    file.write(R"({"rooms": [{"roomId": 6001, "items": [{"id": "{6a1f0c52-0000-4000-8000-000000000005}",
        "parent": "", "type": 31, "name": "Kickoff recording", "sort": 1, "recording": {"description": "Term",
        "owner": "Cara Test", "lengthSeconds": 65, "mediaType": "MP4", "width": 640, "height": 360,
        "fileSize": 2048, "options": [{"kind": 1, "id": 1, "label": "Recording", "address": "https://r.invalid/a"},
        {"kind": 2, "id": 2, "label": "Low", "link": "https://r.invalid/low"}]}}]}]})");
    // Closing writes out what is still buffered, so the server reads the complete file.
    file.close();
    FakeRoomServer server;
    QString why;
    ASSERT_TRUE(server.loadContent(path, &why)) << why.toStdString();
    const FakeRoomServer::ContentStore store = server.contentOf(6001);
    ASSERT_EQ(store.items.size(), 1);
    const DBItem item = store.items.first();
    EXPECT_EQ(item.type, ItemTypeHostedVideo);
    // Item and data are stored apart and joined by the data id, whose 16 raw bytes are the key.
    // The size stated in the item must match the data.
    const DBData data = store.data.value(QByteArray(reinterpret_cast<const char*>(item.dataID.bytes), 16));
    ASSERT_EQ(data.size, item.dataSize);
    HostedVideoItem video;
    video.parseDetails(item, data);
    EXPECT_EQ(video.name, "Kickoff recording");
    EXPECT_EQ(video.details.description, "Term");
    EXPECT_EQ(video.details.ownerName, "Cara Test");
    EXPECT_EQ(video.details.lengthSeconds, 65);
    EXPECT_EQ(video.details.fileSize, 2048u);
    ASSERT_EQ(video.details.options.size(), 2);
    // The option with an "address" reaches the client without a link, like the recording that has
    // to be asked for above, while the "link" of the second option is passed on in the details.
    EXPECT_EQ(video.details.options[0].linkIncluded, 0);
    EXPECT_EQ(video.details.options[1].link, "https://r.invalid/low");
    EXPECT_TRUE(video.details.hasLaunchOption);
}
