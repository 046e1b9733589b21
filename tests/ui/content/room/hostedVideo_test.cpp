// Hosted recordings in one room window off the network: the view's rows and buttons for each details
// block, the launch and its wait for the room's address, the copy and mail of a variant, the properties
// dialog and the search-tags dialog with the requests they send.
#include "store/contentTypes.h"
#include "store/permissionIds.h"
#include "support/logCapture.h"
#include "support/modalAnswerer.h"
#include "support/urlCatcher.h"
#include "ui/content/hostedVideoContentWidget.h"
#include "ui/content/hostedVideoProperties.h"
#include "ui/content/searchTagsWidget.h"
#include "ui/foundation/vDialog.h"
#include "ui/room/hostedVideoSupport.h"
#include "ui/room/roomWidgetFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using namespace roomtest;

namespace {

// The item id and the data id of the recording both come from this number, so items, blocks and
// replies built in different tests meet on the same recording.
constexpr int kRecording = 9;

// blockBytes has to be the size of the block that goes with the item. subItems above zero makes
// the view start out as processing. The ampersand in the name matters in the mail tests, where an
// unescaped one would begin another field.
DBItem recordingItem(int blockBytes, int subItems = 0)
{
    return DBItem(itemIdOf(kRecording), 6001, Guid(), dataIdOf(kRecording), 0, QStringLiteral("Kick & off"),
        uint16_t(ItemTypeHostedVideo), blockBytes, subItems);
}

// Every label text of a dialog, one a line.
QString labelsOf(QWidget* dialog)
{
    QStringList texts;
    for (QLabel* label : dialog->findChildren<QLabel*>())
        texts << label->text();
    // Joined into one text, so a test can look for a question without knowing which label holds
    // it.
    return texts.join('\n');
}

// The class is matched by name and includes derived classes. Hidden windows are passed over, so a
// box that has been closed but not yet deleted counts as gone.
QWidget* visibleTopLevel(const char* className)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->inherits(className))
            return w;
    return nullptr;
}

// Holds one shown room with the recording's view, and catches opened links and sent messages so
// that tests can compare them. Tests drive it with open() and reply(), which stand in for the room
// session.
class HostedVideoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gFullProductName = QStringLiteral("Ostrel Palvek");
        room = std::make_unique<ContentRoom>(&host, &model);
        room->setRoomName(QStringLiteral("Team Room"));
        // The view is not looked up yet at this point, which is why grant() fetches it from the
        // stage itself.
        grant({ RoomPermission::ModifyContent, RoomPermission::ContentPanel, RoomPermission::NavigateContent,
            RoomPermission::SeeSearchTags, RoomPermission::AddSearchTags, RoomPermission::EditSearchTags,
            RoomPermission::DeleteSearchTags });
        view = room->stage().hostedVideoView();
        ASSERT_NE(view, nullptr);
        room->resize(900, 700);
        room->show();
        // From here on, QDesktopServices hands addresses of these three schemes to the catcher's
        // "open" slot instead of starting a browser or a mail program. A test then reads them from
        // catcher.opened.
        for (const char* scheme : { "http", "https", "mailto" })
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "open");
    }
    void TearDown() override
    {
        // The handlers are removed first, because the catcher is a member and goes away with the
        // fixture.
        for (const char* scheme : { "http", "https", "mailto" })
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        // Closes boxes that a test left open, for instance after a failed ASSERT, so that they
        // don't show up in the next test's search for windows.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->inherits("VDialog") || w->inherits("VYesNoDialog"))
                w->close();
        // The room goes while the model and the host it points to are still alive. The line after
        // it then carries out the deletions that closing and destroying have posted.
        room.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Replaces the permissions granted before rather than adding to them: a test that grants a
    // single permission loses the buttons of all the others. The view is then told to apply the
    // new set.
    void grant(std::initializer_list<RoomPermission> ids)
    {
        room->grant(ids);
        if (room->stage().hostedVideoView())
            room->stage().hostedVideoView()->applyPermissions();
    }
    // The recording becomes current and its data arrives, as the room session hands them on.
    void open(const HostedVideoDetails& details, int subItems = 0)
    {
        // The item carries the size of this very block, so the two agree as they would coming from
        // the room.
        const QByteArray block = details.toBlock();
        const DBItem item = recordingItem(block.size(), subItems);
        room->onUrlItemLoading(item);
        DBData data(dataIdOf(kRecording), uint16_t(ItemTypeHostedVideo), block.constData(), block.size());
        room->onVideoMessageItem(item, &data);
        // The window lays the view out before the user can press anything.
        QCoreApplication::processEvents();
        // Drops whatever opening has sent. Tests that count requests afterwards see just those
        // caused by their own clicks and calls.
        room->sent.clear();
    }
    // Plays the room's answer to a request for an address. The view compares the ids with those it
    // asked for, so a test passes matching ones to have the address used and others to have it
    // refused. The language is fixed and the one text left empty plays no part in these tests.
    void reply(const Guid& itemId, const Guid& recordingId, uint8_t kind, uint32_t optionId, const QString& address)
    {
        room->onGetRecordingUrlResp(itemId, recordingId, QStringLiteral("en"), kind, optionId, QString(), address);
    }
    QList<int> shownRows() const
    {
        // isVisibleTo asks whether a label would show if the view did, so the answer doesn't
        // depend on the window being on screen. The numbers are grid rows, counted from 0 and in
        // rising order.
        QList<int> rows;
        for (int r = 0; r < HostedVideoContentWidget::kOptionRows; ++r)
            if (view->optionLabel(r)->isVisibleTo(view))
                rows << r;
        return rows;
    }

    // The model and the host stand before the room because it is built on pointers to them;
    // members are destroyed in reverse order.
    RoomTestModel model;
    RecordingRoomHost host;
    std::unique_ptr<ContentRoom> room;
    // Belongs to the room's stage, not to the fixture, and must not be used once the room has been
    // reset.
    HostedVideoContentWidget* view = nullptr;
    UrlCatcher catcher;
    // Owns the dialog answerers of a test.
    QObject answerers;
};

} // namespace

// Kind 1 feeds the launch button and the other kinds get a row with a copy and a mail button. The
// panel around the rows shows when there is at least one row.
TEST_F(HostedVideoTest, BlocksGiveRowsAndButtonsAsATable)
{
    // Twelve variants of kind 2 with the ids 100 to 111, two more than the rows the view fills.
    QList<HostedVideoOption> twelve;
    for (int i = 0; i < 12; ++i)
        twelve << videoOption(2, uint32_t(100 + i), QStringLiteral("Variant %1").arg(i));
    // The rows column holds the variant's place in the block. With kinds 1, 2 and 3 the recording
    // at place 0 goes to the launch button and leaves row 0 empty, so "Low" is in row 1 and
    // "Audio" in row 2. Twelve variants without a kind 1 start at row 0, and the ones at places 10
    // and 11 are left out.
    const struct {
        const char* what;
        QList<HostedVideoOption> options;
        bool launch;
        QList<int> rows;
        QStringList labels;
        bool panel;
    } cases[] = {
        { "kinds 1, 2, 3", { videoOption(1, 1, "Recording"), videoOption(2, 2, "Low"), videoOption(3, 3, "Audio") },
            true, { 1, 2 }, { "Low", "Audio" }, true },
        { "twelve variants", twelve, false, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 },
            { "Variant 0", "Variant 1", "Variant 2", "Variant 3", "Variant 4", "Variant 5", "Variant 6", "Variant 7",
                "Variant 8", "Variant 9" },
            true },
        { "the recording alone", { videoOption(1, 1, "Recording") }, true, {}, {}, false },
        { "nothing to open", {}, false, {}, {}, false },
    };
    // The cases share one view and their order matters: the recording alone comes after ten filled
    // rows, so rows that were not hidden again would be noticed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open(videoDetails(c.options, QStringLiteral("About the kickoff")));
        ASSERT_TRUE(view->isVisible());
        EXPECT_EQ(view->titleLabel()->text(), "Kick & off");
        EXPECT_EQ(view->ownerLabel()->text(), "Ann Owner");
        EXPECT_EQ(view->descriptionLabel()->text(), "About the kickoff");
        EXPECT_EQ(view->launchButton()->isVisibleTo(view), c.launch);
        EXPECT_EQ(shownRows(), c.rows);
        QStringList labels;
        // Walks the expected rows, not the shown ones, and collects their texts to compare the
        // whole list in one step.
        for (int r : c.rows) {
            labels << view->optionLabel(r)->text();
            EXPECT_TRUE(view->copyButton(r)->isVisibleTo(view)) << r;
            EXPECT_TRUE(view->mailButton(r)->isVisibleTo(view)) << r;
        }
        EXPECT_EQ(labels, c.labels);
        EXPECT_EQ(view->optionsPanel()->isVisibleTo(view), c.panel);
        EXPECT_FALSE(view->busyBar()->isVisibleTo(view));
    }
}

// The block shrinks from two variants to one. Row 1 has to disappear and row 0 has to take the new
// text as well as the new link.
TEST_F(HostedVideoTest, ARewrittenBlockReplacesTheVariantsTheButtonsActOn)
{
    open(videoDetails({ videoOption(2, 2, "Old", "https://old.example/v"), videoOption(2, 3, "Gone") }));
    const HostedVideoDetails rewritten = videoDetails({ videoOption(2, 7, "New", "https://new.example/v") });
    const QByteArray block = rewritten.toBlock();
    DBData data(dataIdOf(kRecording), uint16_t(ItemTypeHostedVideo), block.constData(), block.size());
    // The new block comes without an item or a loading step; the view has to recognise it by the
    // data id of the recording it is showing.
    room->onDataModified(&data);
    EXPECT_EQ(shownRows(), QList<int>({ 0 }));
    EXPECT_EQ(view->optionLabel(0)->text(), "New");
    // Emptied first, so a text left on the clipboard cannot be mistaken for the copied link.
    QApplication::clipboard()->clear();
    QTest::mouseClick(view->copyButton(0), Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), "https://new.example/v");
}

TEST_F(HostedVideoTest, ProcessingKeepsTheLaunchHiddenUntilItEnds)
{
    // The one sub item makes the view count as processing from the moment it opens, before a state
    // has been reported.
    open(videoDetails({ videoOption(1, 1, "Recording") }), 1);
    EXPECT_EQ(view->processing(), 1);
    EXPECT_FALSE(view->launchButton()->isVisibleTo(view));
    // State 4 keeps the launch hidden and brings up the busy bar; state 0 below ends processing
    // and swaps the two back.
    view->setProcessingState(4);
    EXPECT_FALSE(view->launchButton()->isVisibleTo(view));
    EXPECT_TRUE(view->busyBar()->isVisibleTo(view));
    view->setProcessingState(0);
    EXPECT_TRUE(view->launchButton()->isVisibleTo(view));
    EXPECT_FALSE(view->busyBar()->isVisibleTo(view));

    // Without permission 1 the end of processing does not show it.
    open(videoDetails({ videoOption(1, 1, "Recording") }), 1);
    // The recording was opened again to be in processing once more. Now the permission goes while
    // the launch is hidden, so the end of processing has to check permissions and not simply show
    // the button.
    grant({ RoomPermission::NavigateContent });
    view->setProcessingState(0);
    EXPECT_FALSE(view->launchButton()->isVisibleTo(view));
    EXPECT_FALSE(view->propertiesButton()->isVisibleTo(view));
    EXPECT_FALSE(view->tagsButton()->isVisibleTo(view));
    // Closing needs none of the permissions taken away, so this button stays.
    EXPECT_TRUE(view->closeButton()->isVisibleTo(view));
}

// Here the state arrives as room messages about a sub item, not by a direct call to the view. One
// message has to change both the text of the tree row and the buttons of the view.
TEST_F(HostedVideoTest, TheRoomsProcessingMarksReachTheRowAndTheView)
{
    const HostedVideoDetails details = videoDetails({ videoOption(1, 1, "Recording") });
    // The recording has to be in the tree first, or there would be no row to carry the mark.
    room->receiveTree({ recordingItem(details.toBlock().size()) });
    open(details);
    ASSERT_TRUE(view->launchButton()->isVisibleTo(view));
    // Builds and delivers one sub item message. The state travels as the first byte of the
    // payload. The sub item id is the same on each call, which is how the removal finds what was
    // added.
    const auto subItem = [&](uint16_t code, const QByteArray& payload) {
        const DBSubItem status(
            testsupport::guidOf(0x70), itemIdOf(kRecording), 6001, 17, payload.constData(), int32_t(payload.size()));
        ObjMsg m(OP_CONTENT);
        m.writeU16(code);
        // A removal names the sub item by its id alone; other codes carry the whole sub item. The
        // payload given with 108 is therefore never written.
        if (code == 108)
            m.writeGuid(status.subitemID);
        else
            status.write(m);
        room->onMessage(testsupport::receivedMsg(OP_CONTENT, testsupport::payloadBytes(m)));
    };
    // Added (105) in state 4: the row says so and the launch waits.
    subItem(105, QByteArray(1, char(4)));
    EXPECT_EQ(room->findContentItem(itemIdOf(kRecording))->text(), "Kick & off - hosting...");
    EXPECT_FALSE(view->launchButton()->isVisibleTo(view));
    EXPECT_TRUE(view->busyBar()->isVisibleTo(view));
    // Removed (108): the plain name and the launch again.
    subItem(108, QByteArray());
    EXPECT_EQ(room->findContentItem(itemIdOf(kRecording))->text(), "Kick & off");
    EXPECT_TRUE(view->launchButton()->isVisibleTo(view));
    EXPECT_FALSE(view->busyBar()->isVisibleTo(view));
}

TEST_F(HostedVideoTest, LaunchWithALinkOpensItAtOnce)
{
    // The recording stands second in the block on purpose: the launch has to pick the variant by
    // its kind 1, not by its place. Its link is already known, so nothing is asked of the room and
    // no wait begins.
    open(videoDetails({ videoOption(2, 2, "Low"), videoOption(1, 5, "Recording", "https://v.example/full") }));
    QTest::mouseClick(view->launchButton(), Qt::LeftButton);
    EXPECT_EQ(catcher.opened, QList<QUrl>({ QUrl("https://v.example/full") }));
    EXPECT_TRUE(recordingUrlRequests(room->sent).isEmpty());
    EXPECT_EQ(view->mode(), 0);
}

// A launch without a link sends a request and puts the view into launch mode until the answer
// comes. While that mode lasts, a further launch must not send another request.
TEST_F(HostedVideoTest, TwoQuickLaunchesAskOnceAndTheReplyIsOpened)
{
    open(videoDetails({ videoOption(1, 44, "Recording") }));
    QTest::mouseClick(view->launchButton(), Qt::LeftButton);
    // Called directly, because the button is disabled by now and a second click would not get as
    // far as the check for a running wait.
    view->launchForMe();
    const QList<RecordingUrlSent> asked = recordingUrlRequests(room->sent);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].itemId, itemIdOf(kRecording));
    // 0x90 is the recording id that the details block carries; the reply below has to repeat it.
    EXPECT_EQ(asked[0].recordingId, testsupport::guidOf(0x90));
    EXPECT_EQ(asked[0].kind, 1);
    EXPECT_EQ(asked[0].optionId, 44u);
    EXPECT_EQ(view->mode(), HostedVideoContentWidget::kLaunch);
    EXPECT_TRUE(view->busyBar()->isVisibleTo(view));
    EXPECT_FALSE(view->launchButton()->isEnabled());
    ASSERT_NE(view->waitTimer(), nullptr);
    // The interval is in milliseconds, so the view waits ten seconds for the address.
    EXPECT_EQ(view->waitTimer()->interval(), 10000);
    // Item, recording, kind and option id all match the request, so the address is opened, the
    // mode goes back to 0 and the timer stops.
    reply(itemIdOf(kRecording), testsupport::guidOf(0x90), 1, 44, QStringLiteral("https://v.example/asked"));
    EXPECT_EQ(catcher.opened, QList<QUrl>({ QUrl("https://v.example/asked") }));
    EXPECT_EQ(view->mode(), 0);
    EXPECT_TRUE(view->launchButton()->isEnabled());
    EXPECT_FALSE(view->waitTimer()->isActive());
}

TEST_F(HostedVideoTest, NoReplyInTimeTellsTheUserAndEndsTheWait)
{
    open(videoDetails({ videoOption(1, 44, "Recording") }));
    // Cut to 30 milliseconds before the launch starts the timer, so the test doesn't sit through
    // the normal wait.
    view->setWaitLimitForTest(30);
    testsupport::LogCapture log;
    QString shown;
    // Set up before the launch, because the message comes up by itself when the time runs out. The
    // text is read before OK closes the box.
    answerNextModal<VDialog>(
        [&](VDialog* d) {
            shown = d->text();
            d->onOK();
        },
        &answerers);
    view->launchForMe();
    // Runs the event loop so that the timer can fire, and returns as soon as the box has been
    // answered; 3000 milliseconds is just the upper bound.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }, 3000));
    EXPECT_EQ(shown, "Sorry, recording is not available right now.");
    EXPECT_EQ(log.count("Warning - waiting for recording url timed out"), 1);
    // After the message the view is as it was before the launch, so the user can try again.
    EXPECT_EQ(view->mode(), 0);
    EXPECT_TRUE(view->launchButton()->isEnabled());
    EXPECT_FALSE(view->busyBar()->isVisibleTo(view));
}

TEST_F(HostedVideoTest, AReplyForOtherIdsEndsTheWaitAndOpensNothing)
{
    open(videoDetails({ videoOption(1, 44, "Recording") }));
    view->launchForMe();
    testsupport::LogCapture log;
    // Only the recording id differs, 0x91 instead of 0x90. That is enough to refuse the address,
    // and the refusal also ends the wait instead of leaving the button disabled until the time
    // runs out.
    reply(itemIdOf(kRecording), testsupport::guidOf(0x91), 1, 44, QStringLiteral("https://v.example/other"));
    EXPECT_EQ(log.count("hosted url ids did not match"), 1);
    EXPECT_TRUE(catcher.opened.isEmpty());
    EXPECT_EQ(view->mode(), 0);
}

TEST_F(HostedVideoTest, ALateReplyAfterClosingOpensNothing)
{
    open(videoDetails({ videoOption(1, 44, "Recording") }));
    view->launchForMe();
    // Closing hides the view and stops the timer, so no message about a missing recording can come
    // up later for a view the user has left.
    QTest::mouseClick(view->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(view->isVisible());
    EXPECT_FALSE(view->waitTimer()->isActive());
    // The null id tells the room that no item is current any more.
    EXPECT_EQ(room->currentItemsSent(), QList<Guid>({ Guid() }));
    reply(itemIdOf(kRecording), testsupport::guidOf(0x90), 1, 44, QStringLiteral("https://v.example/late"));
    EXPECT_TRUE(catcher.opened.isEmpty());
    // The wait stays until the next open: a second launch sends nothing.
    view->launchForMe();
    // Still the one request from before the close: the launch mode was left standing, and it holds
    // back the second launch.
    EXPECT_EQ(recordingUrlRequests(room->sent).size(), 1);
}

TEST_F(HostedVideoTest, MailsAreComposedWhole)
{
    // The body is given as it reads after decoding. The description gets a line of its own only
    // when there is one, between the owner and the link.
    const struct {
        const char* what;
        QString description;
        QString link;
        QString body;
    } cases[] = {
        { "no description", QString(), "https://v.example/a",
            "Video Details: Kick & off\nRoom: Team Room\nOwner: Ann Owner\nLink: https://v.example/a" },
        { "a description", "Plans #2", "https://v.example/a",
            "Video Details: Kick & off\nRoom: Team Room\nOwner: Ann Owner\nDescription: Plans #2\n"
            "Link: https://v.example/a" },
        { "a link with & and #", QString(), "https://v.example/a?x=1&y=2#t",
            "Video Details: Kick & off\nRoom: Team Room\nOwner: Ann Owner\nLink: https://v.example/a?x=1&y=2#t" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open(videoDetails({ videoOption(2, 2, "Low", c.link) }, c.description));
        // Removes the mail of the case before, so that the size check below counts this one alone.
        catcher.opened.clear();
        QTest::mouseClick(view->mailButton(0), Qt::LeftButton);
        ASSERT_EQ(catcher.opened.size(), 1);
        const QUrl mail = catcher.opened.first();
        // The whole mail travels in one mailto address, so the names, the description and the link
        // all have to be escaped to fit into its query.
        EXPECT_EQ(mail.scheme(), "mailto");
        // Exactly two fields: no "&" of a name or a link starts another.
        const QStringList fields = mail.query(QUrl::FullyEncoded).split('&');
        // The split is done on the encoded text, and decoding follows field by field. Decoding
        // first would turn the %26 of "Kick %26 off" back into an ampersand and give a third part.
        ASSERT_EQ(fields.size(), 2) << mail.toString(QUrl::FullyEncoded).toStdString();
        EXPECT_EQ(QUrl::fromPercentEncoding(fields[0].toUtf8()), "subject=Ostrel Palvek Video: Kick & off");
        EXPECT_EQ(QUrl::fromPercentEncoding(fields[1].toUtf8()), "body=" + c.body);
        // Checks the raw form too: spaces have to be %20, as a plus sign would reach many mail
        // programs as a plus, and the ampersand has to be %26.
        EXPECT_TRUE(mail.toString(QUrl::FullyEncoded).contains("subject=Ostrel%20Palvek%20Video:%20Kick%20%26%20off"))
            << mail.toString(QUrl::FullyEncoded).toStdString();
        // An unescaped # in "Plans #2" or in a link would cut the query short and land in the
        // fragment.
        EXPECT_TRUE(mail.fragment().isEmpty());
    }
}

TEST_F(HostedVideoTest, CopyActsOnALeftClickOnly)
{
    open(videoDetails({ videoOption(2, 2, "Low", "https://v.example/low"), videoOption(3, 3, "Audio") }));
    // A known text on the clipboard shows that the right click leaves it alone.
    QApplication::clipboard()->setText("before");
    QTest::mouseClick(view->copyButton(0), Qt::RightButton);
    EXPECT_EQ(QApplication::clipboard()->text(), "before");
    QTest::mouseClick(view->copyButton(0), Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), "https://v.example/low");
    // The first variant brings its link in the block, so copying it needs no request.
    EXPECT_TRUE(recordingUrlRequests(room->sent).isEmpty());

    // A variant without its link is asked for with its own kind and id; the reply goes to the clipboard.
    QTest::mouseClick(view->copyButton(1), Qt::LeftButton);
    const QList<RecordingUrlSent> asked = recordingUrlRequests(room->sent);
    ASSERT_EQ(asked.size(), 1);
    // Kind and id are those of the clicked row, not of the recording that the launch button stands
    // for.
    EXPECT_EQ(asked[0].kind, 3);
    EXPECT_EQ(asked[0].optionId, 3u);
    // The whole grid is disabled during the wait, so no other variant can be copied or mailed
    // until this answer is in.
    EXPECT_FALSE(view->optionsGrid()->isEnabled());
    // The same kind of reply that opens an address after a launch must go to the clipboard here.
    // The view has to remember which action asked for it.
    reply(itemIdOf(kRecording), testsupport::guidOf(0x90), 3, 3, QStringLiteral("https://v.example/audio"));
    EXPECT_EQ(QApplication::clipboard()->text(), "https://v.example/audio");
    EXPECT_TRUE(catcher.opened.isEmpty());
    EXPECT_TRUE(view->optionsGrid()->isEnabled());
}

TEST_F(HostedVideoTest, LaunchForAllOfTheShownRecordingLaunchesIt)
{
    open(videoDetails({ videoOption(1, 5, "Recording", "https://v.example/full") }));
    room->addParticipant(8, QStringLiteral("Bob"), { RoomPermission::LaunchForAll });
    testsupport::LogCapture log;
    // This item is not the one being shown, so nothing opens. The count of 1 at the end shows that
    // this call isn't logged as a launch either.
    room->onLaunchForAll(itemIdOf(8), QStringLiteral("Bob"));
    EXPECT_TRUE(catcher.opened.isEmpty());
    room->onLaunchForAll(itemIdOf(kRecording), QStringLiteral("Bob"));
    EXPECT_EQ(catcher.opened, QList<QUrl>({ QUrl("https://v.example/full") }));
    EXPECT_EQ(log.count("On hosted video launched for all from Bob"), 1);
}

// ---- The properties dialog

TEST(HostedVideoFormats, LengthsAndSizesAsTables)
{
    // 3725 seconds are 1 x 3600 + 2 x 60 + 5, so 01:02:05. 65535 is the largest value the type can
    // hold: 18 hours take 64800, the remaining 735 are 12 minutes and 15 seconds. Each part is
    // padded to two digits.
    const struct {
        uint16_t seconds;
        const char* text;
    } lengths[] = { { 3725, "01:02:05" }, { 0, "00:00:00" }, { 65535, "18:12:15" }, { 600, "00:10:00" } };
    for (const auto& c : lengths)
        EXPECT_EQ(HostedVideoProperties::lengthText(c.seconds), c.text) << c.seconds;
    // A unit is left only when the value is above 1024, not when it equals it. So 1024 stays in
    // bytes and 1025 becomes 1.00 KB, while 1048576 is exactly 1024 KB and stays there. 123456789
    // passes two steps and gives 117.74 MB; 5000000000 passes three and gives 4.66 GB. Plain bytes
    // have no decimals.
    const struct {
        uint64_t bytes;
        const char* text;
    } sizes[] = { { 1024, "1024 Bytes" }, { 1025, "1.00 KB" }, { 1048576, "1024.00 KB" }, { 123456789, "117.74 MB" },
        { 5000000000ull, "4.66 GB" }, { 0, "0 Bytes" } };
    for (const auto& c : sizes)
        EXPECT_EQ(HostedVideoProperties::sizeText(c.bytes), c.text) << c.bytes;
}

// Adds the way to the properties dialog, and reads back the renames that it sends.
class HostedVideoPropertiesTest : public HostedVideoTest {
protected:
    // The recording in the tree and its block in the cache, then the dialog opened by the view's button.
    HostedVideoProperties* openDialog(const HostedVideoDetails& details)
    {
        // The order matters. The item goes into the tree, the block is asked for and delivered,
        // and the view opens with the same details before its button is clicked. With the block in
        // the cache the dialog starts out filled. open() also clears the sent messages, so what a
        // test finds there later comes from the dialog.
        const QByteArray block = details.toBlock();
        room->receiveTree({ recordingItem(block.size()) });
        EXPECT_EQ(room->getData(dataIdOf(kRecording), uint16_t(ItemTypeHostedVideo), true), nullptr);
        ObjMsg data(OP_CONTENT);
        data.writeU16(kDataResult);
        DBData(dataIdOf(kRecording), uint16_t(ItemTypeHostedVideo), block.constData(), block.size()).write(data);
        room->onMessage(testsupport::receivedMsg(OP_CONTENT, testsupport::payloadBytes(data)));
        open(details);
        QTest::mouseClick(view->propertiesButton(), Qt::LeftButton);
        return room->contentTree()->hostedVideoDialog();
    }
    // Lists the new names from the rename messages in the order they were sent; an empty list
    // means that no rename went out.
    QList<QString> renamesSent() const
    {
        QList<QString> names;
        for (const ContentSent& s : room->sent) {
            // Renames are the content messages with the code 61; the change of a description is
            // read by propertyChanges instead.
            if (s.opcode != OP_CONTENT || s.code != 61)
                continue;
            // The recorded payload is put into a fresh message to be read with the normal readers.
            // It has to be finalized and rewound first, or reading would not start at the
            // beginning.
            ObjMsg m(0);
            m.writeBytes(s.payload.constData(), s.payload.size());
            m.finalize();
            m.rewindPayload();
            uint16_t code = 0;
            // The code is the first thing in the payload. Reading it moves on to the item that
            // follows.
            m.readU16(code);
            DBItem item;
            item.read(m);
            names << item.name;
        }
        return names;
    }
};

TEST_F(HostedVideoPropertiesTest, ShowsTheDetailsOfTheBlock)
{
    HostedVideoProperties* dialog = openDialog(videoDetails({ videoOption(1, 1, "Recording") }, "About"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isPending());
    EXPECT_EQ(dialog->nameEdit()->text(), "Kick & off");
    EXPECT_EQ(dialog->descriptionEdit()->text(), "About");
    // The length and the size are the texts that the format table gives for 3725 seconds and
    // 123456789 bytes.
    EXPECT_EQ(dialog->lengthLabel()->text(), "01:02:05");
    EXPECT_EQ(dialog->typeLabel()->text(), "MP4");
    EXPECT_EQ(dialog->dimensionsLabel()->text(), "1280 x 720");
    EXPECT_EQ(dialog->sizeLabel()->text(), "117.74 MB");
    EXPECT_EQ(dialog->ownerLabel()->text(), "Ann Owner");
    EXPECT_FALSE(dialog->recordedLabel()->isVisibleTo(dialog));
    EXPECT_EQ(dialog->nameEdit()->maxLength(), 58);
    // One dialog at a time.
    QTest::mouseClick(view->propertiesButton(), Qt::LeftButton);
    // The second click must leave the same dialog in place, with whatever the user has typed into
    // it.
    EXPECT_EQ(room->contentTree()->hostedVideoDialog(), dialog);
}

TEST_F(HostedVideoPropertiesTest, SavesAsTheEditsAsATable)
{
    // The name that stands in for an emptied one, built from the system locale as the dialog is
    // expected to do it. In an English locale 5 March 2026 gives "Recording Mar-05-2026".
    const QString today = QStringLiteral("Recording ")
        + QLocale::system().toString(QDate::currentDate(), QStringLiteral("MMM-dd-yyyy"));
    // A name of blanks counts as empty and is replaced by the dated one. The comparison with the
    // old name minds the case, so "KICK & OFF" is a rename. An unchanged name sends no rename.
    const struct {
        const char* what;
        QString name;
        QString description;
        QList<QString> renames;
    } cases[] = {
        { "an emptied name", "   ", "About", { today } },
        { "a change of case", "KICK & OFF", "About", { "KICK & OFF" } },
        { "only the description", "Kick & off", "  New words ", {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HostedVideoProperties* dialog = openDialog(videoDetails({ videoOption(1, 1, "Recording") }, "About"));
        ASSERT_NE(dialog, nullptr);
        dialog->nameEdit()->setText(c.name);
        dialog->descriptionEdit()->setText(c.description);
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        // The closed dialog is really deleted here, so the next case gets a new one and the check
        // for nullptr below can hold.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(renamesSent(), c.renames);
        // The description is sent in all three cases, also where it still reads "About" and just
        // the name was edited. It goes out trimmed: "  New words " becomes "New words".
        EXPECT_EQ(propertyChanges(room->sent), QList<QStringList>({ { "description", c.description.trimmed() } }));
        EXPECT_EQ(room->contentTree()->hostedVideoDialog(), nullptr);
    }
}

TEST_F(HostedVideoPropertiesTest, ReturnSavesAndKeypadEnterDoesNothing)
{
    HostedVideoProperties* dialog = openDialog(videoDetails({}, "About"));
    ASSERT_NE(dialog, nullptr);
    dialog->descriptionEdit()->setText("Other");
    // Qt reports the keypad key as Key_Enter and the main one as Key_Return. The dialog acts on
    // the second alone, so this press neither closes nor saves.
    QTest::keyClick(dialog->descriptionEdit(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(propertyChanges(room->sent).isEmpty());
    QTest::keyClick(dialog->descriptionEdit(), Qt::Key_Return);
    EXPECT_EQ(propertyChanges(room->sent), QList<QStringList>({ { "description", "Other" } }));
}

TEST_F(HostedVideoPropertiesTest, ClosingWithEditsAsksAndWhilePendingSavesNothing)
{
    HostedVideoProperties* dialog = openDialog(videoDetails({}, "About"));
    ASSERT_NE(dialog, nullptr);
    dialog->descriptionEdit()->setText("Changed");
    QString asked;
    // The answer has to be ready before close() is called, because the question comes up as part
    // of closing.
    answerNextModal<VYesNoDialog>(
        [&](VYesNoDialog* d) {
            asked = labelsOf(d);
            d->onYes();
        },
        &answerers);
    dialog->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !asked.isEmpty(); }, 3000));
    EXPECT_TRUE(asked.contains("Save changes?")) << asked.toStdString();
    // Yes has saved the edit just as OK would have done.
    EXPECT_EQ(propertyChanges(room->sent), QList<QStringList>({ { "description", "Changed" } }));

    // Pending: the data block is not here, so the empty name counts as a change; OK saves nothing.
    room->sent.clear();
    // Built directly instead of through the tree, and given the item without its block. That keeps
    // it pending for as long as this part runs.
    auto* pending = new HostedVideoProperties(itemIdOf(kRecording), 0, room->contentTree());
    pending->loadItemPending(recordingItem(40));
    EXPECT_FALSE(pending->nameEdit()->isEnabled());
    EXPECT_TRUE(pending->nameEdit()->text().isEmpty());
    // Becomes null when the dialog is deleted, so its end can be checked without touching the raw
    // pointer.
    QPointer<HostedVideoProperties> alive(pending);
    bool answered = false;
    answerNextModal<VYesNoDialog>(
        [&](VYesNoDialog* d) {
            answered = true;
            d->onYes();
        },
        &answerers);
    pending->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 3000));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    // The question was answered with Yes and still nothing went out: a dialog without its block
    // has no details to save, and its empty name must not become a rename.
    EXPECT_TRUE(room->sent.isEmpty());
}

TEST_F(HostedVideoPropertiesTest, APendingDialogIsFilledWhenItsBlockArrives)
{
    const QByteArray block = videoDetails({}, "Late words").toBlock();
    // The item is in the tree, but its block has not been delivered, so the dialog opens without
    // details and has to wait.
    room->receiveTree({ recordingItem(block.size()) });
    room->contentTree()->onShowHostedVideoProperties(itemIdOf(kRecording));
    HostedVideoProperties* dialog = room->contentTree()->hostedVideoDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isPending());
    ObjMsg data(OP_CONTENT);
    data.writeU16(kDataResult);
    DBData(dataIdOf(kRecording), uint16_t(ItemTypeHostedVideo), block.constData(), block.size()).write(data);
    // The block takes the normal way through the room, which has to pass it on to the dialog that
    // is open and waiting for it.
    room->onMessage(testsupport::receivedMsg(OP_CONTENT, testsupport::payloadBytes(data)));
    EXPECT_FALSE(dialog->isPending());
    EXPECT_EQ(dialog->descriptionEdit()->text(), "Late words");
    EXPECT_EQ(dialog->nameEdit()->text(), "Kick & off");
}

// ---- The search-tags dialog

class SearchTagsTest : public HostedVideoTest {
public:
    // Replaces the field's text by typing.
    void type(QLineEdit* edit, const QString& text)
    {
        // Keys are used instead of setText so that the field behaves as it does for a user, limits
        // and edit signals included. Backspace removes the selected text first, so an empty text
        // leaves the field empty.
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }

protected:
    SearchTagsWidget* openTags()
    {
        // Gives null when no dialog came up, so callers check the pointer before they use it.
        room->showSearchTags(itemIdOf(kRecording));
        return qobject_cast<SearchTagsWidget*>(room->stage().searchTagsDialog());
    }
    // Types a pair into the entry row and leaves the value field with Return.
    void enterTag(SearchTagsWidget* dialog, const QString& name, const QString& value)
    {
        // The name comes first because it is the value field that completes the pair: Return there
        // makes the dialog take both into a row.
        type(dialog->entryTag()->nameEdit(), name);
        type(dialog->entryTag()->valueEdit(), value);
        QTest::keyClick(dialog->entryTag()->valueEdit(), Qt::Key_Return);
    }
    // Reads the finished rows from top to bottom as "name=value", trimmed. The entry row is not
    // among them, so a pair still being typed doesn't show up here.
    QStringList rowPairs(SearchTagsWidget* dialog) const
    {
        QStringList out;
        for (SearchTagItem* row : dialog->tagRows())
            out << row->trimmedName() + "=" + row->trimmedValue();
        return out;
    }
};

TEST_F(SearchTagsTest, AsksForTheTagsAndShowsOnlyThoseOfItsItem)
{
    SearchTagsWidget* dialog = openTags();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    // Opening the dialog asks the room for the tags once; the rows stay empty until the answer
    // comes.
    EXPECT_EQ(room->sentCount(OP_CONTENT, 1), 1);
    // An answer for another item has to be ignored, although the dialog is waiting for one.
    room->onSearchTags(itemIdOf(3), { "other" }, { "item" }, { "x" });
    EXPECT_TRUE(dialog->tagRows().isEmpty());
    // The same answer comes twice. It has to replace the rows and not add to them, so there are
    // two tags and one keyword afterwards, not four and two.
    room->onSearchTags(itemIdOf(kRecording), { "team", "room" }, { "blue", "7" }, { "demo" });
    room->onSearchTags(itemIdOf(kRecording), { "team", "room" }, { "blue", "7" }, { "demo" });
    EXPECT_EQ(rowPairs(dialog), QStringList({ "team=blue", "room=7" }));
    ASSERT_EQ(dialog->keywordRows().size(), 1);
    // A second dialog is not opened while one is.
    room->showSearchTags(itemIdOf(kRecording));
    EXPECT_EQ(room->stage().searchTagsDialog(), dialog);
    // Unchanged lists send nothing.
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    EXPECT_TRUE(tagListsSent(room->sent).isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(room->stage().searchTagsDialog(), nullptr);
}

TEST_F(SearchTagsTest, AddingAndReplacingTags)
{
    SearchTagsWidget* dialog = openTags();
    ASSERT_NE(dialog, nullptr);
    // A new name becomes a row at once and empties the entry for the next pair. Nothing is sent to
    // the room before OK.
    enterTag(dialog, "team", "blue");
    EXPECT_EQ(rowPairs(dialog), QStringList({ "team=blue" }));
    EXPECT_TRUE(dialog->entryTag()->nameEdit()->text().isEmpty());
    EXPECT_TRUE(dialog->entryTag()->valueEdit()->text().isEmpty());

    // The same name asks; Yes changes the row and empties the entry.
    QString question;
    answerNextModal<VYesNoDialog>(
        [&](VYesNoDialog* d) {
            question = labelsOf(d);
            d->onYes();
        },
        &answerers);
    enterTag(dialog, "team", "red");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !question.isEmpty(); }, 3000));
    EXPECT_TRUE(question.contains("A tag with the name 'team' exists. Do you want to replace its current value 'blue' "
                                  "with the new value 'red'?"))
        << question.toStdString();
    // The value changed in the existing row; no second row with the same name was added.
    EXPECT_EQ(rowPairs(dialog), QStringList({ "team=red" }));
    EXPECT_TRUE(dialog->entryTag()->nameEdit()->text().isEmpty());
    EXPECT_EQ(dialog->replacePrompt(), nullptr);

    // No keeps the entry and the row; a change of the value alone does not ask again.
    bool no = false;
    answerNextModal<VYesNoDialog>(
        [&](VYesNoDialog* d) {
            no = true;
            d->onNo();
        },
        &answerers);
    enterTag(dialog, "team", "green");
    ASSERT_TRUE(QTest::qWaitFor([&] { return no; }, 3000));
    // Waits until the first box is gone. Otherwise the check below for no further question could
    // find this one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTopLevel("VYesNoDialog") == nullptr; }, 3000));
    EXPECT_EQ(rowPairs(dialog), QStringList({ "team=red" }));
    EXPECT_EQ(dialog->entryTag()->valueEdit()->text(), "green");
    // Only the value changes while the name stays the one just refused. Return must neither ask
    // again nor touch the row, which keeps "red".
    type(dialog->entryTag()->valueEdit(), "yellow");
    QTest::keyClick(dialog->entryTag()->valueEdit(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(visibleTopLevel("VYesNoDialog"), nullptr);
    EXPECT_EQ(rowPairs(dialog), QStringList({ "team=red" }));

    // Names are compared exactly.
    enterTag(dialog, "Team", "blue");
    // "Team" and "team" are two different tags, so this one is added without a question.
    EXPECT_EQ(rowPairs(dialog), QStringList({ "team=red", "Team=blue" }));
}

TEST_F(SearchTagsTest, OkSendsTheListsAsTheRowsStandAsATable)
{
    // Each case starts from team=blue, room=7 and the keyword demo, edits through the widgets and
    // names the lists that OK has to send.
    const struct {
        const char* what;
        std::function<void(SearchTagsTest*, SearchTagsWidget*)> edit;
        TagsSent expected;
    } cases[] = {
        { "typed entries first",
            [](SearchTagsTest* t, SearchTagsWidget* d) {
                // Neither the pair nor the keyword is finished with Return. OK takes them all the
                // same, puts them ahead of the existing rows and trims " calm " to "calm".
                t->type(d->entryTag()->nameEdit(), "mood");
                t->type(d->entryTag()->valueEdit(), " calm ");
                t->type(d->entryKeyword()->keywordEdit(), "fresh");
            },
            { itemIdOf(kRecording), { "mood", "team", "room" }, { "calm", "blue", "7" }, { "fresh", "demo" } } },
        { "an emptied row is dropped",
            [](SearchTagsTest* t, SearchTagsWidget* d) {
                // Name and value are both emptied. A row with nothing in it is dropped silently,
                // while a name without its value would hold OK back.
                t->type(d->tagRows()[0]->nameEdit(), "");
                t->type(d->tagRows()[0]->valueEdit(), "");
            },
            { itemIdOf(kRecording), { "room" }, { "7" }, { "demo" } } },
        { "every row deleted",
            [](SearchTagsTest*, SearchTagsWidget* d) {
                // The lower row goes first, so the index 0 used next still means the other row.
                // Deleting everything is a change as well and sends three empty lists.
                QTest::mouseClick(d->tagRows()[1]->deleteButton(), Qt::LeftButton);
                QTest::mouseClick(d->tagRows()[0]->deleteButton(), Qt::LeftButton);
                QTest::mouseClick(d->keywordRows()[0]->deleteButton(), Qt::LeftButton);
            },
            { itemIdOf(kRecording), {}, {}, {} } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        room->sent.clear();
        SearchTagsWidget* dialog = openTags();
        ASSERT_NE(dialog, nullptr);
        // The answer has to come before the edit, as it fills the rows and sets the state that the
        // edits are compared with.
        room->onSearchTags(itemIdOf(kRecording), { "team", "room" }, { "blue", "7" }, { "demo" });
        c.edit(this, dialog);
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        const QList<TagsSent> sent = tagListsSent(room->sent);
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent[0].itemId, c.expected.itemId);
        EXPECT_EQ(sent[0].names, c.expected.names);
        EXPECT_EQ(sent[0].values, c.expected.values);
        EXPECT_EQ(sent[0].keywords, c.expected.keywords);
        // The dialog has to be gone before the next case, because a second one is not opened while
        // the first exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(room->stage().searchTagsDialog(), nullptr);
    }
}

TEST_F(SearchTagsTest, AMissingValueBlocksOkAndTheNextCloseStillAsks)
{
    SearchTagsWidget* dialog = openTags();
    ASSERT_NE(dialog, nullptr);
    // A name alone, without a value, is what OK has to refuse.
    type(dialog->entryTag()->nameEdit(), "team");
    QString message;
    answerNextModal<VDialog>(
        [&](VDialog* d) {
            message = d->text();
            d->onOK();
        },
        &answerers);
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !message.isEmpty(); }, 3000));
    // The message has to be gone before the test types on; it would keep the input from the dialog
    // behind it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTopLevel("VDialog") == nullptr; }, 3000));
    EXPECT_EQ(message, "The value is missing for tag \"team\"");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(tagListsSent(room->sent).isEmpty());

    type(dialog->entryTag()->valueEdit(), "blue");
    QString asked;
    answerNextModal<VYesNoDialog>(
        [&](VYesNoDialog* d) {
            asked = labelsOf(d);
            d->onNo();
        },
        &answerers);
    // The refused OK must leave no trace: this close asks like any other close with unsaved edits,
    // and No closes without sending the lists.
    dialog->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !asked.isEmpty(); }, 3000));
    EXPECT_TRUE(asked.contains("Save changes?")) << asked.toStdString();
    EXPECT_TRUE(tagListsSent(room->sent).isEmpty());
}

TEST_F(SearchTagsTest, PermissionsGovernTheRowsAsATable)
{
    // The entry row shows with the permission to add, but whether its fields can be used follows
    // the permission to edit, just as in the rows below it. So adding without editing gives a
    // visible entry that is disabled, and editing without adding gives an enabled one that is
    // hidden. The delete buttons follow their own permission.
    const struct {
        const char* what;
        std::initializer_list<RoomPermission> granted;
        bool entryShown;
        bool entryEnabled;
        bool rowsEnabled;
        bool deleteShown;
    } cases[] = {
        { "add without edit", { RoomPermission::SeeSearchTags, RoomPermission::AddSearchTags }, true, false, false,
            false },
        { "edit without add", { RoomPermission::SeeSearchTags, RoomPermission::EditSearchTags }, false, true, true,
            false },
        { "delete only", { RoomPermission::SeeSearchTags, RoomPermission::DeleteSearchTags }, false, false, false,
            true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Has to come before the dialog opens, and replaces the set of the case before.
        grant(c.granted);
        SearchTagsWidget* dialog = openTags();
        ASSERT_NE(dialog, nullptr);
        room->onSearchTags(itemIdOf(kRecording), { "team" }, { "blue" }, { "demo" });
        QCoreApplication::processEvents();
        EXPECT_EQ(dialog->entryTag()->isVisibleTo(dialog), c.entryShown);
        EXPECT_EQ(dialog->entryKeyword()->isVisibleTo(dialog), c.entryShown);
        EXPECT_EQ(dialog->entryTag()->nameEdit()->isEnabled(), c.entryEnabled);
        EXPECT_EQ(dialog->tagRows()[0]->nameEdit()->isEnabled(), c.rowsEnabled);
        EXPECT_EQ(dialog->keywordRows()[0]->keywordEdit()->isEnabled(), c.rowsEnabled);
        EXPECT_EQ(dialog->tagRows()[0]->deleteButton()->isVisibleTo(dialog), c.deleteShown);
        dialog->onCancel();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Without 109 the dialog closes at once and asks for nothing.
    grant({ RoomPermission::AddSearchTags, RoomPermission::EditSearchTags });
    // Cleared so that the count of requests at the end covers this attempt alone.
    room->sent.clear();
    room->showSearchTags(itemIdOf(kRecording));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(room->stage().searchTagsDialog(), nullptr);
    EXPECT_EQ(visibleTopLevel("SearchTagsWidget"), nullptr);
    EXPECT_EQ(room->sentCount(OP_CONTENT, 1), 0);
}

TEST_F(SearchTagsTest, LongNamesValuesAndKeywordsCannotBeTyped)
{
    SearchTagsWidget* dialog = openTags();
    ASSERT_NE(dialog, nullptr);
    // One character more than fits is typed into each field: 21 for the name, 51 for the value and
    // 51 for the keyword. The last one is dropped and the rest stays, so the limits are 20, 50 and
    // 50.
    type(dialog->entryTag()->nameEdit(), QString(21, 'n'));
    type(dialog->entryTag()->valueEdit(), QString(51, 'v'));
    type(dialog->entryKeyword()->keywordEdit(), QString(51, 'k'));
    EXPECT_EQ(dialog->entryTag()->nameEdit()->text(), QString(20, 'n'));
    EXPECT_EQ(dialog->entryTag()->valueEdit()->text(), QString(50, 'v'));
    EXPECT_EQ(dialog->entryKeyword()->keywordEdit()->text(), QString(50, 'k'));
}
