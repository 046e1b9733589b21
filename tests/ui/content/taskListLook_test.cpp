// The task list at both scales, saved as PNG files to look at: the empty list, view mode with a pictured
// step, edit mode with three steps and the step audio dialog while it records, each with its texts shown
// whole.
#include "base/globals.h"
#include "base/objMsg.h"
#include "base/vutil.h"
#include "protocol/opcodes.h"
#include "store/contentTypes.h"
#include "store/dbItem.h"
#include "support/lookChecks.h"
#include "support/recordingRoomApi.h"
#include "support/runUntil.h"
#include "support/scaledRuns.h"
#include "support/testGuid.h"
#include "ui/content/taskEditor.h"
#include "ui/content/taskList.h"
#include "ui/content/taskListAudioDialog.h"
#include "ui/content/taskSteps.h"
#include "ui/foundation/sharedFonts.h"

#include <QApplication>
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The list is opened with this guid and step() puts it into the steps it builds, so the list takes
// them as steps of its own item.
const Guid kItem = testsupport::guidOf(0x41);

int64_t jumpingClock()
{
    // Each reading is 5000 past the one before, so a wait measured between two readings has
    // already run out. The static value goes on rising from one scale's run to the next.
    static int64_t now = 0;
    return now += 5000;
}

QByteArray picturePng()
{
    QImage image(360, 200, QImage::Format_RGB32);
    image.fill(QColor(230, 240, 250));
    QPainter p(&image);
    p.fillRect(QRect(40, 40, 120, 100), QColor(200, 60, 40));
    p.fillRect(QRect(200, 70, 120, 90), QColor(40, 120, 200));
    // Painting ends before the image is encoded, so the PNG holds both blocks and the image is no
    // longer in use by a painter.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The number also makes the sub-item's guid, so step 2 has the id guidOf(2) and two steps with the
// same number would share an id. It has to fit into eight bits for that.
DBSubItem step(
    int n, const QString& title, const QString& description, const Guid& dataId, const QList<QByteArray>& packets = {})
{
    TaskStepRecord record;
    record.number = uint32_t(n);
    record.title = title;
    record.description = description;
    record.packets = packets;
    const QByteArray blob = writeTaskStepRecord(record);
    return DBSubItem(testsupport::guidOf(uint8_t(n)), kItem, 6001, SubItemTypeTaskStep, blob.constData(),
        int32_t(blob.size()), dataId, 0);
}

TEST(TaskListLook, EmptyListViewModeEditModeAndTheRecordingDialog)
{
    testsupport::runAtBothScales([] {
        gProductName = QStringLiteral("Palvek");
        setTimerClockForTest(jumpingClock);
        // The list's size below is multiplied by this factor, so both runs show the same layout in
        // proportion: 820 by 620 at factor 1, 1640 by 1240 at factor 2.
        const double s = uiScaleFactor(QGuiApplication::primaryScreen());
        RecordingRoomApi room;
        room.setRoomIdForTest(6001);
        QByteArray bytes(16, '\0');
        // Permission ids count from the top bit of the first byte. Ids 57 and 58 both fall into
        // byte 7, as 0x40 and 0x20, which gives 0x60 there.
        for (int id : { 0, 2, 39, 57, 58, 70 })
            bytes[id / 8] = char(uint8_t(bytes[id / 8]) | (0x80 >> (id % 8)));
        room.setOwnPermissionBytes(16, reinterpret_cast<const uint8_t*>(bytes.constData()));
        // The list holds a pointer to the room. Declared after it, the list is destroyed first.
        TaskList list(&room, nullptr);
        list.resize(int(820 * s), int(620 * s));
        list.open(kItem, QStringLiteral("Assembly of the shelf"));
        list.setPageNumbers(2, 5);
        list.refreshCurrentStep();
        list.show();
        QApplication::processEvents();
        const QImage empty = testsupport::savedPicture(&list, QStringLiteral("taskList.empty"));
        ASSERT_FALSE(empty.isNull());
        testsupport::expectTextsShown(&list, empty);

        // This guid ties the first step to its picture: the step is added with it as data id, and
        // the image bytes arrive later under the same id.
        const Guid picture = testsupport::guidOf(0x90);
        // One packet is enough to make the play button appear in view mode, which is checked
        // below.
        const QList<QByteArray> packets = { taskAudioPacket(0, 1, 2, reinterpret_cast<const uint8_t*>("a"), 1) };
        list.onStepAdded(step(1, QStringLiteral("Unpack the parts"),
            linkifyTaskDescription(QStringLiteral("Lay every part on a blanket.\nManual: www.example.test/shelf")),
            picture, packets));
        // Step 2 has no title and step 3 no description, so the saved pictures also show how empty
        // fields look.
        list.onStepAdded(step(2, QString(), QStringLiteral("Screw the sides on."), testsupport::guidOf(0x91)));
        list.onStepAdded(step(3, QStringLiteral("Check it stands"), QString(), testsupport::guidOf(0x92)));
        const QByteArray png = picturePng();
        list.applyStepData(DBData(picture, DataTypeImage, png.constData(), png.size()));
        list.refreshCurrentStep();
        // The cover flow's movement is brought to its end first, so the saved picture shows the
        // steps at rest.
        list.coverFlow()->finishAnimationsForTest();
        QApplication::processEvents();
        const QImage view = testsupport::savedPicture(&list, QStringLiteral("taskList.view"));
        ASSERT_FALSE(view.isNull());
        testsupport::expectTextsShown(&list, view);
        EXPECT_TRUE(list.playButton()->isVisible());
        EXPECT_FALSE(list.view()->pictureLabel()->pixmap(Qt::ReturnByValue).isNull());

        list.onEditMode();
        // The steps are laid out in the column before the picture.
        ASSERT_TRUE(testsupport::runUntil([&] {
            const QList<StepEditor*>& steps = list.editor()->steps();
            return steps.size() == 3 && steps.last()->isVisible()
                && steps.last()->geometry().top() > steps.first()->geometry().top();
        }));
        const QImage edit = testsupport::savedPicture(&list, QStringLiteral("taskList.edit"));
        ASSERT_FALSE(edit.isNull());
        testsupport::expectTextsShown(&list, edit);
        EXPECT_EQ(list.editor()->steps().size(), 3);

        // The second step has no packets. With loaded audio the dialog would keep its record
        // button off.
        list.onTaskAudioDlg(list.editor()->steps().at(1));
        TaskListAudioDialog* dialog = list.audioDialog();
        ASSERT_NE(dialog, nullptr);
        dialog->onRecord();
        // 65432 ms are 65 whole seconds, shown as 1:05. The time is set before the message
        // arrives, since a recorded packet is stamped with the elapsed time.
        dialog->setRecordElapsedForTest(65432);
        // A u64, the codec 2, then one frame of length 3 with sequence number 1 and its bytes. The
        // final length 0 ends the frames.
        ObjMsg audio(OP_AUDIO);
        audio.writeU64(1);
        audio.writeU8(2);
        audio.writeU16(3);
        audio.writeInt32(1);
        audio.writeBytes("abc", 3);
        audio.writeU16(0);
        audio.finalize();
        dialog->recordAudioMessage(&audio);
        for (int level : { 300, 900, 1800, 2600, 1200, 400, 2900, 1500 })
            dialog->addMicLevel(level);
        QApplication::processEvents();
        const QImage recording = testsupport::savedPicture(dialog, QStringLiteral("taskList.audioDialog"));
        ASSERT_FALSE(recording.isNull());
        testsupport::expectTextsShown(dialog, recording);
        EXPECT_EQ(dialog->timeLabel()->text(), QStringLiteral("1:05"));
        dialog->close();
        // Deferred deletes are sent explicitly, so objects waiting to be deleted after the close
        // are gone before the list and the room are.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        setTimerClockForTest(nullptr);
    });
}

} // namespace
