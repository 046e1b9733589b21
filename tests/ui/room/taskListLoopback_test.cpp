// Two room windows over the loopback room server with a task list current in both: the presenter builds
// steps (texts, a dropped picture), the other window follows them, reordering and deleting reach it as
// modified and removed sub-items, and a synchronised step choice moves the other window without a sync
// message coming back. The room window's loopback mode puts the microphone back as it found it.
#include "base/objMsg.h"
#include "contentLoopbackSupport.h"
#include "contentTreeSupport.h"
#include "protocol/opcodes.h"
#include "twoClient/twoClientFixture.h"
#include "ui/content/taskEditor.h"
#include "ui/content/taskList.h"
#include "ui/content/taskSteps.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <gtest/gtest.h>

using namespace roomtest;

namespace {

constexpr int kTasks = 1;
constexpr uint16_t kAddSubItemAndData = 96;
constexpr uint16_t kModifySubItem = 92;
constexpr uint16_t kDeleteSubItem = 59;

class TaskListLoopbackTest : public TwoContentWindowsTest<LoopbackRoomWindow> {
protected:
    void enterBoth()
    {
        const QByteArray first = permissionBytes({ RoomPermission::ModifyContent, RoomPermission::DeleteContent,
            RoomPermission::ContentPanel, RoomPermission::NavigateContent, RoomPermission::Print,
            RoomPermission::Export, RoomPermission::TaskLists });
        const QByteArray second = permissionBytes(
            { RoomPermission::ModifyContent, RoomPermission::DeleteContent, RoomPermission::ContentPanel,
                RoomPermission::NavigateContent, RoomPermission::Print, RoomPermission::Export });
        const QByteArray blank(" ");
        DBItem item(itemIdOf(kTasks), kTwoClientRoom, Guid(), dataIdOf(kTasks), 0, QStringLiteral("Assembly"),
            uint16_t(kContentTypeTaskList), blank.size(), 0);
        ASSERT_NO_FATAL_FAILURE(enterSeeded({ { item, blank } }, first, second));
        for (LoopbackRoomWindow* w : windows) {
            ASSERT_TRUE(runUntil([&] { return w->hasPermission(RoomPermission::ContentPanel); }));
            reloadTreeWithout(w, kTasks);
            ASSERT_TRUE(runUntil([&] { return w->findContentItem(itemIdOf(kTasks)) != nullptr; }));
            w->resize(1100, 760);
            w->show();
            if (!w->contentPaneOpen())
                w->onContentButton();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        }
    }
    void choose(LoopbackRoomWindow* w, int n)
    {
        ASSERT_TRUE(runUntil([&] { return !w->isBusy(); }));
        const QModelIndex row = w->findContentItem(itemIdOf(n))->index();
        w->contentTree()->scrollTo(row);
        QTest::mouseClick(
            w->contentTree()->viewport(), Qt::LeftButton, Qt::NoModifier, w->contentTree()->visualRect(row).center());
    }
    static bool showsEmpty(LoopbackRoomWindow* w)
    {
        TaskList* list = w->taskList();
        return list && list->isVisible() && list->itemId() == itemIdOf(kTasks) && list->messageLabel()->isVisible()
            && list->messageLabel()->text() == "This task is empty.  Select the edit button below to begin.";
    }
    // The content requests one user sent, by code.
    QList<uint16_t> contentCodesFrom(uint64_t userId) const
    {
        QList<uint16_t> codes;
        for (const auto& t : fixture->roomServer().trafficOf(FakeRoomServer::Channel::Tls, true, OP_CONTENT)) {
            if (t.userId != userId || t.bytes.size() < kObjMsgHeaderBytes + 2)
                continue;
            const uint16_t code = uint16_t(
                (uint8_t(t.bytes.at(kObjMsgHeaderBytes)) << 8) | uint8_t(t.bytes.at(kObjMsgHeaderBytes + 1)));
            if (code == kAddSubItemAndData || code == kModifySubItem || code == kDeleteSubItem)
                codes << code;
        }
        return codes;
    }
    static QStringList titles(TaskList* list)
    {
        QStringList out;
        for (const StepEditor* s : list->editor()->steps())
            out << QString::number(s->stepNumber()) + QLatin1Char(' ') + s->title();
        return out;
    }
};

TEST_F(TaskListLoopbackTest, PresenterBuildsStepsAndTheOtherWindowFollowsThem)
{
    ASSERT_NO_FATAL_FAILURE(enterBoth());
    choose(a(), kTasks);
    for (LoopbackRoomWindow* w : windows)
        ASSERT_TRUE(runUntil([&] { return showsEmpty(w); }));
    TaskList* listA = a()->taskList();
    TaskList* listB = b()->taskList();
    EXPECT_TRUE(listA->editButton()->isVisible());
    EXPECT_FALSE(listB->editButton()->isVisible());
    server().clearTraffic();

    // A adds a step: the placeholder goes with it.
    QTest::mouseClick(listA->editButton(), Qt::LeftButton);
    ASSERT_TRUE(listA->editor()->isVisible());
    QTest::mouseClick(listA->editor()->addStepButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return server().contentOf(kTwoClientRoom).subItems.size() == 1; }));
    const DBSubItem stored = server().contentOf(kTwoClientRoom).subItems.first();
    EXPECT_EQ(stored.type, 30);
    const QByteArray key(reinterpret_cast<const char*>(stored.dataID.bytes), 16);
    ASSERT_TRUE(server().contentOf(kTwoClientRoom).data.contains(key));
    const DBData placeholder = server().contentOf(kTwoClientRoom).data.value(key);
    EXPECT_EQ(placeholder.type, 2);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(placeholder.blob), placeholder.size), taskNoPictureBlock());

    // Title, description and a picture dropped as a file from the file manager.
    StepEditor* stepA = listA->editor()->steps().first();
    QTest::keyClicks(stepA->titleEdit(), QStringLiteral("Unpack"));
    stepA->descriptionEdit()->setPlainText(QStringLiteral("see www.example.test\nthen"));
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("box.png"));
    {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(QColor(20, 140, 60));
        ASSERT_TRUE(image.save(png, "PNG"));
    }
    QMimeData mime;
    mime.setUrls({ QUrl::fromLocalFile(png) });
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(stepA, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(stepA, &drop);
    EXPECT_EQ(stepA->picture().size(), QSize(64, 48));
    // The other window shows it.
    ASSERT_TRUE(runUntil([&] {
        return listB->editor()->steps().size() == 1 && listB->view()->titleLabel()->text() == "Unpack"
            && !listB->editor()->steps().first()->picture().isNull();
    }));
    EXPECT_EQ(listB->editor()->steps().first()->description(),
        linkifyTaskDescription(QStringLiteral("see www.example.test\nthen")));
    EXPECT_TRUE(listB->view()->descriptionBrowser()->toHtml().contains(QLatin1String("http://www.example.test")));
    ASSERT_TRUE(runUntil([&] { return !listB->view()->pictureLabel()->pixmap(Qt::ReturnByValue).isNull(); }));
    ASSERT_TRUE(runUntil([&] {
        return listB->coverFlow()->items().size() == 1 && listB->coverFlow()->items().first()->m_title == "Unpack";
    }));

    // Two more steps, then step 1 dragged over step 2 and edit mode left.
    QTest::mouseClick(listA->editor()->addStepButton(), Qt::LeftButton);
    listA->editor()->steps().at(1)->titleEdit()->setText(QStringLiteral("Fit"));
    QTest::mouseClick(listA->editor()->addStepButton(), Qt::LeftButton);
    listA->editor()->steps().at(2)->titleEdit()->setText(QStringLiteral("Test"));
    QTest::qWait(150);
    const QPoint press(3, 3);
    QTest::mousePress(stepA, Qt::LeftButton, Qt::NoModifier, press);
    QMouseEvent move(QEvent::MouseMove, press + QPoint(0, listA->editor()->stepHeight() + TaskEditor::kSpacing + 5),
        Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(stepA, &move);
    QTest::mouseRelease(stepA, Qt::LeftButton, Qt::NoModifier, move.pos());
    EXPECT_EQ(titles(listA), QStringList({ "1 Fit", "2 Unpack", "3 Test" }));
    QTest::mouseClick(listA->editor()->backButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] {
        return titles(listB) == QStringList({ "1 Fit", "2 Unpack", "3 Test" });
    })) << titles(listB).join(", ").toStdString();

    // A synchronises and picks step 3; B follows with its own box unchecked and sends nothing back.
    QTest::mouseClick(listA->syncBox(), Qt::LeftButton);
    ASSERT_TRUE(listA->syncSteps());
    const Guid third = listA->editor()->steps().at(2)->stepId;
    emit listA->coverFlow()->selectedItem(third);
    ASSERT_TRUE(runUntil([&] { return listB->view()->shownStepId() == third; }))
        << server().taskListSyncsSeen().size() << " sync messages reached the room, "
        << server().trafficOf(FakeRoomServer::Channel::Tls, true, kOpTaskListSync).size() << " on TLS";
    EXPECT_FALSE(listB->syncBox()->isChecked());
    QTest::qWait(200);
    for (const auto& seen : server().taskListSyncsSeen())
        EXPECT_EQ(seen.first, kTwoClientFirstUser);
    EXPECT_EQ(server().taskListSyncsSeen().last().second, QByteArray(reinterpret_cast<const char*>(third.bytes), 16));

    // Deleting step 2 of 3: one delete and one renumbered step.
    server().clearTraffic();
    QTest::mouseClick(listA->editButton(), Qt::LeftButton);
    listA->editor()->deleteStep(listA->editor()->steps().at(1));
    ASSERT_TRUE(runUntil([&] {
        return titles(listB) == QStringList({ "1 Fit", "2 Test" });
    })) << titles(listB).join(", ").toStdString();
    EXPECT_EQ(contentCodesFrom(kTwoClientFirstUser), QList<uint16_t>({ kDeleteSubItem, kModifySubItem }));

    // Clear with two steps left sends two deletes, and both windows show the empty list.
    server().clearTraffic();
    listA->onClearTaskListYes();
    for (LoopbackRoomWindow* w : windows)
        ASSERT_TRUE(runUntil([&] { return w->taskList()->editor()->steps().isEmpty(); }));
    EXPECT_EQ(contentCodesFrom(kTwoClientFirstUser), QList<uint16_t>({ kDeleteSubItem, kDeleteSubItem }));
    EXPECT_TRUE(server().contentOf(kTwoClientRoom).subItems.isEmpty());
}

} // namespace

namespace {

TEST_F(TaskListLoopbackTest, LoopbackModeTurnsTheMicrophoneOnForItsSpanOnly)
{
    ASSERT_NO_FATAL_FAILURE(enterBoth());
    LoopbackRoomWindow* w = a();
    ASSERT_FALSE(w->isMicOn());
    // From off: on for the span, off again after it.
    w->setAudioLoopbackMode(true);
    ASSERT_TRUE(runUntil([&] { return w->isMicOn() && w->isSpeakerOn(); }));
    w->setAudioLoopbackMode(false);
    ASSERT_TRUE(runUntil([&] { return !w->isMicOn(); }));
}

} // namespace
