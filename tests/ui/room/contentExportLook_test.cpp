// Pictures of the room window's content pane at both scales: the export notice while an export runs
// (with its Cancel) and once it finished, and the tree while the room converts an item.
#include "contentTreeSupport.h"
#include "store/contentTypes.h"
#include "store/permissionIds.h"
#include "support/lookChecks.h"
#include "support/scaledRuns.h"
#include "ui/room/roomExportNotice.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace roomtest;

namespace {

constexpr uint16_t kAddSubItemResult = 105;

void lookAtTheContentPane()
{
    gFullProductName = QStringLiteral("Ostrel Palvek");
    RoomTestModel model;
    RecordingRoomHost host;
    auto room = std::make_unique<ContentRoom>(&host, &model);
    room->grant({ RoomPermission::ContentPanel, RoomPermission::ModifyContent, RoomPermission::Export });
    room->receiveTree({ contentItem(1, ItemTypeFolder, 0, 0, QStringLiteral("Lessons")),
        contentItem(2, ItemTypeUploadedFile, 1, 0, QStringLiteral("Report.PDF")),
        contentItem(3, ItemTypeNotes, 0, 1, QStringLiteral("Minutes")) });
    room->resize(900, 640);
    room->show();
    if (!room->contentPaneOpen())
        room->onContentButton();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(room.get()));
    ContentTree* tree = room->contentTree();
    tree->expandAll();

    // The room converts the PDF: its row reads so, in italics.
    const uint8_t converting = 1;
    DBSubItem status(testsupport::guidOf(90), itemIdOf(2), 6001, 17, &converting, 1);
    ObjMsg added(OP_CONTENT);
    added.writeU16(kAddSubItemResult);
    status.write(added);
    room->onMessage(testsupport::receivedMsg(OP_CONTENT, testsupport::payloadBytes(added)));
    ASSERT_EQ(room->findContentItem(itemIdOf(2))->text(), QStringLiteral("Report.PDF - converting..."));

    const struct {
        int status;
        const char* text;
        const char* name;
    } notices[] = { { 0, "Export in progress...", "ContentExport.running" },
        { 1, "Export finished.", "ContentExport.finished" } };
    for (const auto& n : notices) {
        room->exportNotice().onStatusChanged(n.status);
        QApplication::processEvents();
        ASSERT_TRUE(room->exportNotice().strip()->isVisible()) << n.name;
        EXPECT_EQ(room->exportNotice().label()->text(), QString::fromLatin1(n.text));
        // A running export can be cancelled from its notice; a finished one offers nothing to cancel.
        ASSERT_NE(room->exportNotice().cancelButton(), nullptr);
        EXPECT_EQ(room->exportNotice().cancelButton()->isVisible(), n.status == 0) << n.name;
        const QImage picture = testsupport::savedPicture(room.get(), QString::fromLatin1(n.name));
        ASSERT_FALSE(picture.isNull()) << n.name;
        testsupport::expectTextsShown(room->exportNotice().strip(),
            picture.copy(testsupport::inWindow(room->exportNotice().strip(), room.get())));
        // The converting row's italic text is drawn, readable against the tree.
        QRect row = tree->visualRect(room->rowIndex(2));
        row.moveTopLeft(tree->viewport()->mapTo(room.get(), row.topLeft()));
        EXPECT_GE(testsupport::pixelsStandingOut(picture, row, testsupport::commonest(picture, row), 3.0), 10)
            << n.name;
    }
}

TEST(ContentExportLook, TheNoticeAndAConvertingRowAtBothScales)
{
    testsupport::runAtBothScales(lookAtTheContentPane);
}

} // namespace
