// The stage's registry of item views, built on a room object without a room window: the room's current
// item reaches the view registered for its type, types no view took go to the file page, the record kinds
// open nothing, and the tree's Close reaches the view it names.
#include "qClientRoomTestSupport.h"
#include "store/contentTypes.h"
#include "store/dbItem.h"
#include "support/testGuid.h"
#include "ui/foundation/fileContentWidget.h"
#include "ui/room/roomStage.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

using namespace roomtest;

namespace {

// The room window as the stage sees it: what the stage asks of it is written down in order.
class RecordingStageWindow : public RoomStageWindow {
public:
    QStringList calls;
    CenterStageWidget* centreStage() const override { return nullptr; }
    void cleanCenterStage() override { calls << QStringLiteral("clean"); }
    void cleanLeftPane(bool) override { calls << QStringLiteral("clean left"); }
    void layoutLeftPane() override { calls << QStringLiteral("layout left"); }
    void updatePageNumbers() override { }
    void pageLeft() override { calls << QStringLiteral("page left"); }
    void pageRight() override { calls << QStringLiteral("page right"); }
    void finishStageItem() override { calls << QStringLiteral("finish"); }
    void markShownItem(const Guid& itemId) override { calls << QStringLiteral("mark ") + itemId.toQString(); }
    double scaleFactor() const override { return 1.0; }
    Guid selectedItemId() const override { return Guid(); }
    bool takeWebTour(const Guid&) override { return false; }
    QList<MediaWidget*> mediaTiles() const override { return {}; }
    QWidget* makeSearchTagsDialog(const Guid&) override { return nullptr; }
    void switchSpeaker(bool) override { }
    void showMicState() override { }
    void playTaskAudio(ObjMsg*) override { }
};

// A view that writes down, under its name, every item it opens, updates and closes.
StageItemView recordingView(QStringList& log, const QString& name, bool ownWindow = false)
{
    StageItemView view;
    view.open = [&log, name](const DBItem& item) { log << name + QStringLiteral(" open ") + item.name; };
    view.update = [&log, name](const DBItem& item, DBData* data) {
        log << name + QStringLiteral(" update ") + item.name + (data ? QStringLiteral(" data") : QString());
    };
    view.close = [&log, name] { log << name + QStringLiteral(" close"); };
    view.ownWindow = ownWindow;
    return view;
}

DBItem stageItem(int n, uint16_t type, const QString& name)
{
    return DBItem(testsupport::guidOf(uint8_t(n)), 6001, Guid(), testsupport::guidOf(uint8_t(100 + n)), uint16_t(n),
        name, type, 8, 0);
}

class RoomStageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        room = std::make_unique<TestRoom>(&host, &model);
        stage = std::make_unique<RoomStage>(*room, window);
    }
    void TearDown() override
    {
        stage.reset();
        room.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The item goes on the stage as the room does it: it becomes current, then its data is at hand.
    void show(const DBItem& item, DBData* data)
    {
        stage->onItemLoading(item);
        EXPECT_TRUE(stage->dataPending()) << item.name.toStdString();
        stage->onItemShown(item, data);
        EXPECT_FALSE(stage->dataPending()) << item.name.toStdString();
    }

    RecordingModel model;
    RecordingRoomHost host;
    std::unique_ptr<TestRoom> room;
    RecordingStageWindow window;
    std::unique_ptr<RoomStage> stage;
    QStringList views;
};

TEST_F(RoomStageTest, TheCurrentItemReachesTheViewOfItsTypeAndALaterRegistrationReplacesAnEarlier)
{
    stage->registerView({ ItemTypeNotes, ItemTypeTextDocument }, recordingView(views, QStringLiteral("notes")));
    stage->registerView({ ItemTypeTextDocument }, recordingView(views, QStringLiteral("document")));
    DBData data(testsupport::guidOf(101), ItemTypeNotes, "text", 4);

    const struct {
        DBItem item;
        DBData* data;
        QStringList views;
    } cases[] = {
        { stageItem(1, ItemTypeNotes, QStringLiteral("Minutes")), &data,
            { QStringLiteral("notes open Minutes"), QStringLiteral("notes update Minutes data") } },
        { stageItem(2, ItemTypeTextDocument, QStringLiteral("Draft")), nullptr,
            { QStringLiteral("document open Draft"), QStringLiteral("document update Draft") } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item.name.toStdString());
        views.clear();
        window.calls.clear();
        show(c.item, c.data);
        EXPECT_EQ(views, c.views);
        // The tree and the carousel mark the item the stage took.
        EXPECT_EQ(window.calls, QStringList { QStringLiteral("mark ") + c.item.itemID.toQString() });
    }
}

TEST_F(RoomStageTest, TheRecordKindsOpenNothingEvenWhenAViewAskedForThem)
{
    stage->registerView({ ItemTypeRecordOne, ItemTypeRecordNine }, recordingView(views, QStringLiteral("record")));
    stage->buildFilePage();
    for (uint16_t type : { ItemTypeRecordOne, ItemTypeRecordNine }) {
        SCOPED_TRACE(type);
        show(stageItem(3, type, QStringLiteral("Record")), nullptr);
        EXPECT_TRUE(views.isEmpty());
        EXPECT_TRUE(window.calls.isEmpty());
        EXPECT_FALSE(stage->filePage()->itemId().isNotNull());
    }
}

TEST_F(RoomStageTest, ATypeNoViewTookGoesToTheFilePage)
{
    stage->registerView({ ItemTypeNotes }, recordingView(views, QStringLiteral("notes")));
    stage->buildFilePage();
    const DBItem item = stageItem(4, ItemTypeListedDocument, QStringLiteral("handbook.pdf"));

    stage->onItemLoading(item);
    EXPECT_EQ(stage->filePage()->itemId(), item.itemID);
    EXPECT_EQ(window.calls, QStringList { QStringLiteral("clean") });

    window.calls.clear();
    stage->onItemShown(item, nullptr);
    EXPECT_FALSE(stage->filePage()->isHidden());
    EXPECT_EQ(
        window.calls, (QStringList { QStringLiteral("mark ") + item.itemID.toQString(), QStringLiteral("finish") }));
    EXPECT_TRUE(views.isEmpty());
}

TEST_F(RoomStageTest, AViewInAWindowOfItsOwnLeavesTheTreeAndTheCarouselAsTheyAre)
{
    stage->registerView({ ItemTypeVideoMessage }, recordingView(views, QStringLiteral("message"), true));
    show(stageItem(5, ItemTypeVideoMessage, QStringLiteral("Hello")), nullptr);
    EXPECT_EQ(views, (QStringList { QStringLiteral("message open Hello"), QStringLiteral("message update Hello") }));
    EXPECT_TRUE(window.calls.isEmpty());
}

TEST_F(RoomStageTest, TheTreesCloseReachesTheViewOfTheTypeAndAViewWithoutACloseClearsTheStage)
{
    stage->registerView({ ItemTypeNotes }, recordingView(views, QStringLiteral("notes")));
    StageItemView noClose = recordingView(views, QStringLiteral("plain"));
    noClose.close = nullptr;
    stage->registerView({ ItemTypeTable }, noClose);

    stage->closeItemView(ItemTypeNotes);
    EXPECT_EQ(views, QStringList { QStringLiteral("notes close") });
    EXPECT_TRUE(window.calls.isEmpty());

    views.clear();
    stage->closeItemView(ItemTypeTable);
    EXPECT_TRUE(views.isEmpty());
    // The whiteboard closes and the room has no current item: the centre is cleaned.
    EXPECT_EQ(window.calls, QStringList { QStringLiteral("clean") });
}

} // namespace
