// Pictures of hosted recordings at both scales: the view with its variants, the view waiting for the
// room's address, the search-tags dialog with rows and the properties dialog.
#include "store/contentTypes.h"
#include "store/permissionIds.h"
#include "support/lookChecks.h"
#include "support/scaledRuns.h"
#include "ui/content/hostedVideoContentWidget.h"
#include "ui/content/hostedVideoProperties.h"
#include "ui/content/searchTagsWidget.h"
#include "ui/room/hostedVideoSupport.h"
#include "ui/room/roomWidgetFixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace roomtest;

namespace {

// itemIdOf and dataIdOf turn this number into the item id and the data id. The tree, the cache,
// the view and both dialogs have to be given the same pair, or they would not be dealing with one
// recording.
constexpr int kRecording = 9;

// Builds its own model, host and room, so a run needs nothing set up by its caller. It has to
// return void because the ASSERT macros leave it with a plain return.
void lookAtHostedRecordings()
{
    gFullProductName = QStringLiteral("Ostrel Palvek");
    RoomTestModel model;
    RecordingRoomHost host;
    // Declared after the model and the host, so it is destroyed before them; it is built on
    // pointers to both.
    auto room = std::make_unique<ContentRoom>(&host, &model);
    room->grant({ RoomPermission::ContentPanel, RoomPermission::ModifyContent, RoomPermission::NavigateContent,
        RoomPermission::SeeSearchTags, RoomPermission::AddSearchTags, RoomPermission::EditSearchTags,
        RoomPermission::DeleteSearchTags });
    const HostedVideoDetails details
        = videoDetails({ videoOption(1, 1, "Recording"), videoOption(2, 2, "Low quality (360p)", "https://v.example/l"),
                           videoOption(3, 3, "Audio only") },
            QStringLiteral("Quarterly kickoff with the whole team: plans, numbers and the road ahead."));
    const QByteArray block = details.toBlock();
    const DBItem item(itemIdOf(kRecording), 6001, Guid(), dataIdOf(kRecording), 0, QStringLiteral("Kickoff 2026"),
        uint16_t(ItemTypeHostedVideo), block.size(), 0);
    room->receiveTree({ item });
    // The block reaches the cache as the room answers the window's request for it.
    EXPECT_EQ(room->getData(dataIdOf(kRecording), uint16_t(ItemTypeHostedVideo), true), nullptr);
    // The answer is a message with the result code first and the written data block after it. It
    // goes through onMessage as received bytes, which fills the cache that the properties dialog
    // reads further down.
    ObjMsg result(OP_CONTENT);
    result.writeU16(kDataResult);
    DBData(dataIdOf(kRecording), uint16_t(ItemTypeHostedVideo), block.constData(), block.size()).write(result);
    room->onMessage(testsupport::receivedMsg(OP_CONTENT, testsupport::payloadBytes(result)));
    room->resize(900, 640);
    room->show();
    // A window that is not yet exposed may not have its final layout, and the pictures depend on
    // that layout.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(room.get()));
    room->onUrlItemLoading(item);
    DBData data(dataIdOf(kRecording), uint16_t(ItemTypeHostedVideo), block.constData(), block.size());
    room->onVideoMessageItem(item, &data);
    HostedVideoContentWidget* view = room->stage().hostedVideoView();
    ASSERT_TRUE(view->isVisible());
    view->setPageNumbers(2, 5);
    // Lets the pending layout and paint events run before the picture is taken.
    QApplication::processEvents();

    QImage picture = testsupport::savedPicture(view, QStringLiteral("HostedVideo.options"));
    ASSERT_FALSE(picture.isNull());
    testsupport::expectTextsShown(view, picture);
    // The launch button's text stands out from its green.
    const QRect launch = testsupport::inWindow(view->launchButton(), view);
    // The commonest colour inside the button is taken as its background. At least 10 pixels must
    // differ from it by the 3.0 measure, so a label that melts into the button fails here.
    EXPECT_GE(testsupport::pixelsStandingOut(picture, launch, testsupport::commonest(picture, launch), 3.0), 10);

    // The variant of kind 1 carries no link, so the launch has to ask the room and wait. That
    // keeps the busy bar up long enough for a picture.
    view->launchForMe();
    QApplication::processEvents();
    ASSERT_TRUE(view->busyBar()->isVisible());
    picture = testsupport::savedPicture(view, QStringLiteral("HostedVideo.waiting"));
    ASSERT_FALSE(picture.isNull());
    EXPECT_FALSE(view->launchButton()->isEnabled());
    // Ends the wait by hand, as no reply is sent in this run and the dialogs come next.
    view->stopWaiting();

    room->showSearchTags(itemIdOf(kRecording));
    auto* tags = qobject_cast<SearchTagsWidget*>(room->stage().searchTagsDialog());
    ASSERT_NE(tags, nullptr);
    // Names and values pair up by position: team with blue, quarter with Q1 2026. Keywords are a
    // list of their own.
    room->onSearchTags(itemIdOf(kRecording), { "team", "quarter" }, { "blue", "Q1 2026" }, { "kickoff", "plans" });
    QApplication::processEvents();
    picture = testsupport::savedPicture(tags, QStringLiteral("SearchTags.rows"));
    ASSERT_FALSE(picture.isNull());
    testsupport::expectTextsShown(tags, picture);
    for (SearchTagItem* row : tags->tagRows()) {
        const QRect name = testsupport::inWindow(row->nameEdit(), tags);
        EXPECT_GE(testsupport::pixelsStandingOut(picture, name, testsupport::commonest(picture, name), 3.0), 10);
    }
    tags->onCancel();

    room->contentTree()->onShowHostedVideoProperties(itemIdOf(kRecording));
    HostedVideoProperties* dialog = room->contentTree()->hostedVideoDialog();
    ASSERT_NE(dialog, nullptr);
    // The dialog can fill itself at once only because the block was put into the cache above; a
    // pending one would give a picture without the details.
    ASSERT_FALSE(dialog->isPending());
    QApplication::processEvents();
    picture = testsupport::savedPicture(dialog, QStringLiteral("HostedVideoProperties"));
    ASSERT_FALSE(picture.isNull());
    testsupport::expectTextsShown(dialog, picture);
    dialog->onCancel();
    // Carries out postponed deletions now, while the room that the dialogs belong to still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(HostedVideoLook, ViewTagsAndPropertiesAtBothScales)
{
    testsupport::runAtBothScales(lookAtHostedRecordings);
}

} // namespace
