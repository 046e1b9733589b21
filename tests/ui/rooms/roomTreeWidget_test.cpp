// The rooms tab over the manager model's rooms: what the presence pane calls into it.
#include "ui/models/modelTestSupport.h"
#include "ui/rooms/roomTreeWidget.h"
#include "ui/rooms/roomsTabHost.h"

#include <QSignalSpy>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

using namespace modeltest;

class RecordingPane : public RoomsTabHost {
public:
    void applyFavoriteRoomsOption() override { ++favoriteCalls; }
    void onCreateKey() override { }
    QString keyText() const override { return key; }
    void setKeyText(const QString& text) override { key = text; }
    void setEnterRoomEnabled(bool enabled) override { enterEnabled.append(enabled); }

    int favoriteCalls = 0;
    QString key;
    QList<bool> enterEnabled;
};

class RoomTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        model.deliver(OP_GET_USER_ROOM_AND_KEY_LIST_RESPONSE,
            roomListWire({ { 40, QStringLiteral("Projects") } },
                { WireRoom { 7001, QStringLiteral("Room 1") },
                    WireRoom { 7002, QStringLiteral("Daily"), 0, 0, 0, QString(), true },
                    WireRoom { 7003, QStringLiteral("Plan"), 40 } }));
    }

    RecordingModel model;
    RecordingPane pane;
};

TEST_F(RoomTreeTest, RefreshShowsTheModelsRoomsAndAppliesTheFavouritesOption)
{
    RoomTreeWidget tab(model, &pane);
    tab.refresh();
    EXPECT_EQ(tab.treeView()->model(), model.roomsModel());
    EXPECT_EQ(pane.favoriteCalls, 1);

    tab.showFavoritesOnly(true);
    QStringList shown;
    for (int row = 0; row < model.roomsModel()->rowCount(); ++row)
        if (!tab.treeView()->isRowHidden(row, QModelIndex()))
            shown << model.roomsModel()->item(row)->text();
    EXPECT_EQ(shown, QStringList({ "Daily*" }));
    tab.showFavoritesOnly(false);
    for (int row = 0; row < model.roomsModel()->rowCount(); ++row)
        EXPECT_FALSE(tab.treeView()->isRowHidden(row, QModelIndex()));
}

TEST_F(RoomTreeTest, SelectingARoomMakesItCurrentAndEnteringItAsksToGoThere)
{
    RoomTreeWidget tab(model, &pane);
    tab.refresh();
    QSignalSpy go(&tab, &RoomTreeWidget::goToRoom);
    EXPECT_EQ(tab.selectedRoomId(), 0u);
    EXPECT_FALSE(tab.enterSelectedRoom());

    const QModelIndex room = model.findRoomIndex(7003);
    ASSERT_TRUE(room.isValid());
    tab.treeView()->selectionModel()->select(room, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    tab.onSelectedRoom(room);
    EXPECT_EQ(tab.currentRoom(), 7003u);
    EXPECT_EQ(tab.rememberedRoom(), 7003u);
    EXPECT_EQ(pane.enterEnabled, QList<bool>({ true }));
    EXPECT_EQ(tab.selectedRoomId(), 7003u);
    EXPECT_TRUE(tab.enterSelectedRoom());
    ASSERT_EQ(go.size(), 1);
    EXPECT_EQ(go[0][0].toULongLong(), 7003u);

    // A group is no room: nothing is current, the remembered room stays.
    tab.onSelectedRoom(model.roomsModel()->indexFromItem(model.findRoomItem(7003)->parent()));
    EXPECT_EQ(tab.currentRoom(), 0u);
    EXPECT_EQ(tab.rememberedRoom(), 7003u);
    EXPECT_EQ(pane.enterEnabled.last(), false);
}

} // namespace
