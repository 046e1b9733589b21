// Two room windows in room 6001 over the loopback room server: A (presenter, with the content, link and
// card permissions) makes a web link and a business card, puts them on the stage, edits and closes them;
// B (a participant) sees each step. The desktop's opener is caught; both windows share it, so each step
// says whose launch it expects.
#include "contentLoopbackSupport.h"
#include "contentTreeSupport.h"
#include "protocol/opcodes.h"
#include "protocol/roomRoles.h"
#include "store/permissionIds.h"
#include "store/profileItem.h"
#include "store/urlItem.h"
#include "support/logCapture.h"
#include "support/runUntil.h"
#include "support/urlCatcher.h"
#include "ui/content/profileProperties.h"
#include "ui/content/profileView.h"
#include "ui/content/urlProperties.h"
#include "ui/content/urlView.h"
#include "ui/foundation/vDialog.h"
#include "ui/room/roomStage.h"

#include <QApplication>
#include <QBuffer>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItem>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace roomtest;

namespace {

class LinkWindow : public LoopbackRoomWindow {
public:
    using LoopbackRoomWindow::LoopbackRoomWindow;
};

class LinksLoopbackTest : public TwoContentWindowsTest<LinkWindow> {
protected:
    void SetUp() override
    {
        TwoContentWindowsTest<LinkWindow>::SetUp();
        for (const char* scheme : { "http", "https", "file", "httpx" })
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "open");
    }
    void TearDown() override
    {
        for (const char* scheme : { "http", "https", "file", "httpx" })
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        TwoContentWindowsTest<LinkWindow>::TearDown();
    }
    void enterBoth()
    {
        ASSERT_NO_FATAL_FAILURE(enterSeeded({},
            permissionBytes({ RoomPermission::ModifyContent, RoomPermission::ContentPanel, RoomPermission::Share,
                RoomPermission::NavigateContent, RoomPermission::CreateUrls, RoomPermission::LinkProperties,
                RoomPermission::CreateBusinessCards, RoomPermission::CardProperties, RoomPermission::LaunchForAll }),
            permissionBytes({ RoomPermission::ContentPanel, RoomPermission::NavigateContent })));
        ASSERT_NO_FATAL_FAILURE(waitForPermissions(RoomPermission::LaunchForAll, RoomPermission::ContentPanel));
        for (LinkWindow* w : windows) {
            w->applyPermissions();
            w->resize(900, 640);
            w->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        }
        b()->setMeetingRole(MeetingRoleParticipant);
        a()->setMeetingRole(MeetingRolePresenter);
    }
    int opened(const QString& address) const
    {
        int n = 0;
        for (const QUrl& url : catcher.opened)
            n += url.toString() == address ? 1 : 0;
        return n;
    }
    // A makes a link in the dialog; its id once B's tree shows it.
    Guid makeLink(const QString& name, const QString& address, QRadioButton* (UrlProperties::*choice)() const)
    {
        QPointer<UrlProperties> dialog = a()->contentTree()->openNewUrl(Guid(), 0);
        if (!dialog)
            return Guid();
        dialog->nameEdit()->setText(name);
        dialog->addressEdit()->setText(address);
        QTest::mouseClick((dialog->*choice)(), Qt::LeftButton);
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        const Guid id = dialog ? dialog->item().itemID : Guid();
        if (!id.isNotNull() || !runUntil([&] { return b()->findContentItem(id) != nullptr; }))
            return Guid();
        return id;
    }
    // A puts the item on the stage; B's view opens it.
    void putOnStage(const Guid& id) { a()->setCurrentContent(id, 0, true); }
    // A edits the link in its properties dialog.
    void editLink(const Guid& id, const QString& name, const QString& address, bool quiet)
    {
        QPointer<UrlProperties> dialog = a()->contentTree()->openUrlProperties(id);
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(runUntil([&] { return dialog && !dialog->isPending(); }));
        dialog->nameEdit()->setText(name);
        dialog->addressEdit()->setText(address);
        QTest::mouseClick(quiet ? dialog->noLaunchButton() : dialog->launchForAllButton(), Qt::LeftButton);
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    }

    UrlCatcher catcher;
};

TEST_F(LinksLoopbackTest, LinkOpensForBOnceAgainAfterItsSettingChangedAndOnLaunchForAll)
{
    enterBoth();
    if (HasFatalFailure())
        return;
    const QString address = QStringLiteral("https://127.0.0.1:9/docs");
    const Guid id = makeLink(QStringLiteral("Docs"), address, &UrlProperties::launchForAllButton);
    ASSERT_TRUE(id.isNotNull());
    EXPECT_EQ(b()->findContentItem(id)->data(kContentTypeRole).toInt(), 18);

    // A's window shows what A puts on the stage too: each window launches it once.
    UrlView* aView = a()->stage().urlView();
    UrlView* bView = b()->stage().urlView();
    putOnStage(id);
    ASSERT_TRUE(runUntil([&] { return bView->isVisible() && bView->itemId() == id && bView->launched(); }));
    ASSERT_TRUE(runUntil([&] { return aView->isVisible() && aView->launched(); }));
    EXPECT_EQ(opened(address), 2);
    EXPECT_EQ(bView->titleLabel()->text(), "Docs");
    EXPECT_TRUE(bView->closeButton()->isVisibleTo(bView));
    EXPECT_FALSE(bView->launchForAllButton()->isVisibleTo(bView));
    EXPECT_TRUE(aView->launchForAllButton()->isVisibleTo(aView));

    // A renames it: B's title follows. A new address with the same setting opens nothing.
    const QString second = QStringLiteral("https://127.0.0.1:9/docs2");
    editLink(id, QStringLiteral("Docs 2"), second, false);
    ASSERT_TRUE(runUntil([&] { return bView->titleLabel()->text() == "Docs 2"; }));
    ASSERT_TRUE(runUntil([&] { return bView->item().urlString == second; }));
    ASSERT_TRUE(hasAllFromServer(a()) && hasAllFromServer(b()));
    EXPECT_EQ(opened(second), 0);
    // Set not to launch, then to launch for all again: each window opens the new address once.
    editLink(id, QStringLiteral("Docs 2"), second, true);
    ASSERT_TRUE(runUntil([&] { return bView->item().doNotAutoLaunch; }));
    EXPECT_EQ(opened(second), 0);
    editLink(id, QStringLiteral("Docs 2"), second, false);
    ASSERT_TRUE(runUntil([&] { return opened(second) == 2; }));
    ASSERT_TRUE(hasAllFromServer(a()) && hasAllFromServer(b()));
    EXPECT_EQ(opened(second), 2);

    // A presses "Launch for all": B opens it once more, A (the sender) does not.
    testsupport::LogCapture log;
    QTest::mouseClick(aView->launchForAllButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return opened(second) == 3; }));
    ASSERT_TRUE(hasAllFromServer(a()) && hasAllFromServer(b()));
    EXPECT_EQ(opened(second), 3);
    EXPECT_TRUE(log.lines().join('\n').contains("On url launched for all from Cara Test"));
}

TEST_F(LinksLoopbackTest, AddressesThatAreNotWebAddressesNeverOpenOnB)
{
    enterBoth();
    if (HasFatalFailure())
        return;
    UrlView* bView = b()->stage().urlView();
    for (const char* text : { "httpx:evil", "file:///etc/passwd" }) {
        SCOPED_TRACE(text);
        const QString address = QString::fromLatin1(text);
        testsupport::LogCapture log;
        const Guid id = makeLink(QStringLiteral("Bad"), address, &UrlProperties::launchForAllButton);
        ASSERT_TRUE(id.isNotNull());
        putOnStage(id);
        ASSERT_TRUE(runUntil([&] { return bView->isVisible() && bView->itemId() == id && bView->launched(); }));
        EXPECT_TRUE(catcher.opened.isEmpty());
        EXPECT_TRUE(
            log.lines().join('\n').contains(QStringLiteral("Room address not opened (not a web address): ") + address));
        // B is told, and B's view shows the address as plain text.
        VDialog* notice = b()->stage().refusedLinkNotice();
        ASSERT_NE(notice, nullptr);
        EXPECT_TRUE(notice->text().endsWith(address)) << notice->text().toStdString();
        EXPECT_EQ(bView->addressLabel()->text(), address);
        EXPECT_EQ(bView->addressLabel()->textFormat(), Qt::PlainText);
        EXPECT_TRUE(bView->addressLabel()->isVisible());
        notice->close();
    }
}

TEST_F(LinksLoopbackTest, CardShowsOnBFollowsItsEditsAndCloses)
{
    enterBoth();
    if (HasFatalFailure())
        return;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString picturePath = dir.filePath(QStringLiteral("ann.png"));
    {
        QImage face(90, 120, QImage::Format_RGB32);
        face.fill(QColor(40, 90, 200));
        ASSERT_TRUE(face.save(picturePath, "PNG"));
    }

    // A makes the card with a picture chosen in the dialog's file chooser.
    QPointer<ProfileProperties> dialog = a()->contentTree()->openNewProfile(Guid(), 0);
    ASSERT_TRUE(dialog);
    dialog->headingEdit()->setText(QStringLiteral("Presenter"));
    dialog->nameEdit()->setText(QStringLiteral("Ann Lee"));
    dialog->titleEdit()->setText(QStringLiteral("Engineer"));
    QTest::mouseClick(dialog->browseButton(), Qt::LeftButton);
    QFileDialog* chooser = dialog->fileDialog();
    ASSERT_NE(chooser, nullptr);
    chooser->selectFile(picturePath);
    QMetaObject::invokeMethod(chooser, "accept");
    ASSERT_TRUE(dialog->clearButton()->isEnabled());
    const Guid id = dialog->card().m_itemID;
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return a()->findContentItem(id) && b()->findContentItem(id); }));

    // A picks it in the tree and puts it on the stage; A's window opens it and announces it.
    if (!a()->contentPaneOpen())
        a()->onContentButton();
    ContentTree* tree = a()->contentTree();
    const QModelIndex row = a()->findContentItem(id)->index();
    tree->scrollTo(row);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualRect(row).center());
    DBItem item;
    item.itemID = id;
    ASSERT_TRUE(a()->getItem(item));
    DBData* data = nullptr;
    ASSERT_TRUE(runUntil([&] { return (data = a()->getData(item.dataID, item.type, true)) != nullptr; }));
    putOnStage(id);
    a()->onVideoMessageItem(item, data);
    data->release();

    ProfileView* bCard = b()->stage().profileView();
    ASSERT_TRUE(runUntil([&] { return server().cardOpcodesSeen().contains(OP_OPEN_PROFILE_ITEM); }));
    ASSERT_TRUE(runUntil([&] { return bCard->isVisible() && bCard->itemId() == id; }));
    ASSERT_TRUE(runUntil([&] { return !bCard->card().m_imageDataJPG.isEmpty(); }));
    EXPECT_EQ(bCard->headingLabel()->text(), "Presenter");
    EXPECT_EQ(bCard->nameLabel()->text(), "Ann Lee");
    EXPECT_EQ(bCard->titleLabel()->text(), "Engineer");
    EXPECT_EQ(bCard->pictureLabel()->pixmap(Qt::ReturnByValue).size(), QSize(60, 80));
    EXPECT_FALSE(bCard->closeButton()->isVisibleTo(bCard));
    EXPECT_FALSE(bCard->detailsButton()->isVisibleTo(bCard));
    EXPECT_EQ(bCard->card().m_imageName, "ann.png");

    // A adds a telephone number: B shows the button, and its details list the number.
    QPointer<ProfileProperties> edit = a()->contentTree()->openProfileProperties(id);
    ASSERT_TRUE(edit);
    ASSERT_TRUE(runUntil([&] { return edit && !edit->isPending(); }));
    edit->phoneEdit()->setText(QStringLiteral("+1 555 0100"));
    QTest::mouseClick(edit->okButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return bCard->detailsButton()->isVisibleTo(bCard); }));
    EXPECT_TRUE(server().cardOpcodesSeen().contains(OP_MODIFY_PROFILE_ITEM));
    QTest::mouseClick(bCard->detailsButton(), Qt::LeftButton);
    ProfileDetails* details = bCard->details();
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->valueLabel(ProfileDetails::Phone)->text(), "+1 555 0100");
    EXPECT_FALSE(details->valueLabel(ProfileDetails::Phone)->isHidden());

    // A closes its view: B's closes with its details.
    ProfileView* aCard = a()->stage().profileView();
    ASSERT_TRUE(aCard->closeButton()->isVisibleTo(aCard));
    QTest::mouseClick(aCard->closeButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return !bCard->isVisible(); }));
    EXPECT_EQ(bCard->details(), nullptr);
    EXPECT_TRUE(server().cardOpcodesSeen().contains(OP_CLOSE_PROFILE_ITEM));
}

} // namespace
