// The personal information page from the main window over loopback: opening the settings asks for the
// own picture and the account name, the account's portal link arrives in the page, a save renames the
// own header on success and keeps nothing on a refusal, and the portal buttons open the server's pages.
// The picture dialog on the fake cameras: a photo taken through the session's camera test is uploaded
// and shown, a camera that fails is reported, and a sign-out while the dialog runs ends it cleanly.
#include "media/videoBuffer.h"
#include "palvekFixture.h"
#include "protocol/opcodes.h"
#include "servers/mgrAccount.h"
#include "servers/mgrShellPushes.h"
#include "store/permissionIds.h"
#include "support/fakeCameraBackend.h"
#include "support/modalAnswerer.h"
#include "support/urlCatcher.h"
#include "ui/foundation/vDialog.h"
#include "ui/models/managerItems.h"
#include "ui/presence/myPresenceTab.h"
#include "ui/presence/presenceWidget.h"
#include "ui/settings/editProfilePictureDialog.h"
#include "ui/settings/settings.h"
#include "ui/settings/settingsPagePersonalInfo.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

using namespace palvektest;

namespace {

class PalvekPersonalInfo : public PalvekLoopback {
protected:
    void SetUp() override
    {
        PalvekLoopback::SetUp();
        MgrAccountOptions account;
        account.portal.insert(8, QStringLiteral("https://portal.example.test/email"));
        account.portal.insert(9, QStringLiteral("https://portal.example.test/password"));
        account.portal.insert(10, QStringLiteral("https://portal.example.test/acct"));
        installMgrAccount(*server, account);
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    }
    void TearDown() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<VDialog*>(w))
                delete d;
        PalvekLoopback::TearDown();
    }
    // Signs Cara on with every account permission the page knows and opens the settings window.
    SettingsPagePersonalInfo* openPage()
    {
        build();
        signOnThroughThePage();
        if (HasFatalFailure())
            return nullptr;
        // The account record answered after the sign-on sets the own item; the test's rights go on top of it.
        if (!runUntil([&] { return !window->ownAccountItem()->fullName().isEmpty(); }))
            return nullptr;
        uint8_t bytes[32] = {};
        for (AccountPermission id :
            { AccountPermission::ProfilePicture, AccountPermission::ChangeEmailAddress, AccountPermission::EditNames,
                AccountPermission::ChangePassword, AccountPermission::PersonalInformation })
            bytes[int(id) / 8] |= uint8_t(1u << (7 - int(id) % 8));
        window->ownAccountItem()->setPermissions(bytes, 32);
        // Cara's record in the sign-on world has a display name only; the page requires all three names.
        window->ownAccountItem()->setFirstName(QStringLiteral("Cara"));
        window->ownAccountItem()->setLastName(QStringLiteral("Test"));
        // The sign-on asks for the own picture once; the window's request comes on top of that one.
        if (!runUntil([&] { return server->countReceived(OP_PROFILE_IMAGE_REQUEST) >= 1; }))
            return nullptr;
        pictureRequestsBefore = server->countReceived(OP_PROFILE_IMAGE_REQUEST);
        QTest::mouseClick(window->presenceWidget()->settingsButton(), Qt::LeftButton);
        if (!runUntil([&] { return window->settingsWindow() && window->settingsWindow()->isVisible(); }))
            return nullptr;
        // The settings button opens on the Audio/Video page; the account page is the first row.
        window->settingsWindow()->settingsList()->setCurrentRow(0);
        return window->settingsWindow()->personalInfoPage();
    }
    static void retype(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    static QStringList messageTexts()
    {
        QStringList texts;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<VDialog*>(w))
                if (d->isVisible())
                    texts << d->text();
        return texts;
    }
    static QString storedLanguage()
    {
        PVQSettings settings;
        settings.beginGroup(QStringLiteral("Settings"));
        const QString value = settings.value(QStringLiteral("lang")).toString();
        settings.endGroup();
        return value;
    }

    UrlCatcher catcher;
    int pictureRequestsBefore = 0;
};

TEST_F(PalvekPersonalInfo, OpeningAsksForThePictureTheAccountNameAndTheLink)
{
    SettingsPagePersonalInfo* page = openPage();
    ASSERT_TRUE(page);
    VSettingsDialog* dialog = window->settingsWindow();
    EXPECT_EQ(dialog->settingsList()->currentRow(), 0);
    EXPECT_TRUE(page->isVisible());
    ASSERT_TRUE(runUntil([&] { return server->countReceived(OP_GET_ACCOUNT_NAME) == 1; }));
    ASSERT_TRUE(runUntil([&] { return dialog->emailAddress() == QStringLiteral("cara@example.test"); }));
    ASSERT_TRUE(runUntil([&] { return server->countReceived(OP_PROFILE_IMAGE_REQUEST) == pictureRequestsBefore + 1; }));
    // The account link is kept for the page, not opened.
    ASSERT_TRUE(runUntil([&] {
        return page->form().label_manageAccount->text().contains(QStringLiteral("https://portal.example.test/acct"));
    }));
    EXPECT_TRUE(catcher.opened.isEmpty());
}

TEST_F(PalvekPersonalInfo, ASavedNameRenamesTheHeaderAndARefusalKeepsNothing)
{
    server->addRule(failureRule(OP_PAID_FEATURE_QUERY, 0));
    SettingsPagePersonalInfo* page = openPage();
    ASSERT_TRUE(page);
    VSettingsDialog* dialog = window->settingsWindow();
    retype(page->form().lineEdit_displayName, QStringLiteral(" Cara New "));
    QComboBox* languages = page->form().comboBox_language;
    languages->setCurrentIndex(languages->findText(QStringLiteral("French")));
    emit languages->activated(languages->currentIndex());
    QTest::mouseClick(page->form().pushButton_save, Qt::LeftButton);
    EXPECT_TRUE(dialog->isBusy());
    ASSERT_TRUE(runUntil([&] { return server->countReceived(OP_PAID_FEATURE_QUERY) == 1; }));
    ASSERT_TRUE(runUntil([&] { return dialog->messageLabel()->isVisible(); }));
    EXPECT_EQ(dialog->messageLabel()->text(),
        QStringLiteral(
            "Account update succeeded!\n\nThe new language setting will be applied when Palvek is restarted."));
    EXPECT_FALSE(dialog->isBusy());
    EXPECT_EQ(window->presenceWidget()->header()->name(), QStringLiteral("Cara New"));
    EXPECT_EQ(window->userName(), QStringLiteral("Cara New"));
    EXPECT_EQ(window->ownAccountItem()->displayName(), QStringLiteral("Cara New"));
    EXPECT_EQ(storedLanguage(), QStringLiteral("fr"));

    const QString refusal = QStringLiteral("That display name is not allowed");
    server->addRule(failureRule(OP_PAID_FEATURE_QUERY, 12, refusal));
    retype(page->form().lineEdit_displayName, QStringLiteral("Someone Else"));
    languages->setCurrentIndex(languages->findText(QStringLiteral("German")));
    emit languages->activated(languages->currentIndex());
    QTest::mouseClick(page->form().pushButton_save, Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return messageTexts().contains(refusal); }));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isBusy());
    EXPECT_EQ(window->ownAccountItem()->displayName(), QStringLiteral("Cara New"));
    EXPECT_EQ(storedLanguage(), QStringLiteral("fr"));
    EXPECT_EQ(page->form().lineEdit_displayName->text(), QStringLiteral("Cara New"));
    EXPECT_EQ(window->presenceWidget()->header()->name(), QStringLiteral("Cara New"));
}

TEST_F(PalvekPersonalInfo, ThePortalButtonsOpenTheServersPages)
{
    SettingsPagePersonalInfo* page = openPage();
    ASSERT_TRUE(page);
    QTest::mouseClick(page->form().toolButton_editEmailAddress, Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return catcher.opened.size() == 1; }));
    EXPECT_EQ(catcher.opened.last(), QUrl(QStringLiteral("https://portal.example.test/email")));
    QTest::mouseClick(page->form().toolButton_editPassword, Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return catcher.opened.size() == 2; }));
    EXPECT_EQ(catcher.opened.last(), QUrl(QStringLiteral("https://portal.example.test/password")));
    // Passwords change on the portal: nothing asks the server to change one.
    EXPECT_EQ(server->countReceived(OP_CHANGE_PWD), 0);
}

class PalvekProfilePicture : public PalvekPersonalInfo {
protected:
    // Opens the picture dialog from the page's button and runs the action on it while it is modal.
    void runPictureDialog(SettingsPagePersonalInfo* page, std::function<void(EditProfilePictureDialog*)> action)
    {
        ASSERT_TRUE(page->form().toolButton_editProfilePic->isVisible());
        auto* answer = answerNextModal<EditProfilePictureDialog>(action);
        QTest::mouseClick(page->form().toolButton_editProfilePic, Qt::LeftButton);
        EXPECT_TRUE(answer->answered());
        delete answer;
    }

    FakeCameraWorld cameras;
};

TEST_F(PalvekProfilePicture, APhotoFromTheCameraIsUploadedInBothSizesAndShown)
{
    server->addRule(failureRule(OP_SET_PROFILE_IMAGE, 0, QString(), 2));
    SettingsPagePersonalInfo* page = openPage();
    ASSERT_TRUE(page);
    ASSERT_TRUE(runUntil([&] { return !window->cameraList().isEmpty(); }));
    VSettingsDialog* dialog = window->settingsWindow();
    bool takePhotoEnabled = false;
    bool testRan = false;
    bool framesShown = false;
    bool roomsGotAFrame = true;
    bool testRanAfterSnap = true;
    runPictureDialog(page, [&](EditProfilePictureDialog* d) {
        takePhotoEnabled = d->form().pushButton_takePhoto->isEnabled();
        QTest::mouseClick(d->form().pushButton_takePhoto, Qt::LeftButton);
        testRan = window->isAVSettingsTestActive() && dialog->isCameraPreviewActive();
        // The pattern camera's frames reach the dialog's labels (its opening picture is the gray default).
        framesShown = runUntil([&] {
            const QImage shown = d->shownLarge().toImage();
            return shown.size() == QSize(150, 150) && qGreen(shown.pixel(75, 140)) > qGreen(shown.pixel(75, 5)) + 50;
        });
        VideoBuffer frame;
        frame.m_image = QImage(640, 480, QImage::Format_RGB32);
        frame.m_image.fill(Qt::green);
        roomsGotAFrame = window->onVideoSample(&frame, 1);
        QTest::mouseClick(d->form().pushButton_takePhoto, Qt::LeftButton); // Snap
        testRanAfterSnap = window->isAVSettingsTestActive();
        QTest::mouseClick(d->form().pushButton_save, Qt::LeftButton);
    });
    EXPECT_TRUE(takePhotoEnabled);
    EXPECT_TRUE(testRan);
    EXPECT_TRUE(framesShown);
    EXPECT_FALSE(roomsGotAFrame);
    EXPECT_FALSE(testRanAfterSnap);
    ASSERT_TRUE(runUntil([&] { return server->countReceived(OP_SET_PROFILE_IMAGE) == 2; }));
    ASSERT_TRUE(runUntil([&] { return dialog->messageLabel()->isVisible(); }));
    EXPECT_EQ(dialog->messageLabel()->text(), QStringLiteral("Account update succeeded!"));
    // The green frame was the last one shown: the account, the page and the pane's header show it.
    const QImage large = window->ownAccountItem()->profilePicture().toImage();
    ASSERT_EQ(large.size(), QSize(150, 150));
    EXPECT_GT(qGreen(large.pixel(75, 75)), 200);
    EXPECT_LT(qRed(large.pixel(75, 75)), 60);
    EXPECT_EQ(window->ownAccountItem()->smallProfilePicture().size(), QSize(50, 50));
    const QImage header = window->presenceWidget()->header()->pictureLabel()->grab().toImage();
    const QImage onPage = page->form().label_profilePic->grab().toImage();
    for (const QImage& shown : { header, onPage }) {
        ASSERT_FALSE(shown.isNull());
        const QColor middle = shown.pixelColor(shown.width() / 2, shown.height() / 2);
        EXPECT_GT(middle.green(), 200);
        EXPECT_LT(middle.red(), 60);
    }
}

TEST_F(PalvekProfilePicture, ACameraThatFailsWithNoRoomOpenIsReportedOverTheSettings)
{
    SettingsPagePersonalInfo* page = openPage();
    ASSERT_TRUE(page);
    ASSERT_TRUE(runUntil([&] { return window->cameraList().contains(QStringLiteral("Broken Camera")); }));
    window->setCameraNames(QStringLiteral("Broken Camera"), QString());
    bool reported = false;
    runPictureDialog(page, [&](EditProfilePictureDialog* d) {
        QTest::mouseClick(d->form().pushButton_takePhoto, Qt::LeftButton);
        reported = runUntil([] {
            return messageTexts().contains(
                QStringLiteral("Webcam start failure\nPlease check if the webcam is in use by another application"));
        });
        d->close();
    });
    EXPECT_TRUE(reported);
    EXPECT_FALSE(window->isAVSettingsTestActive());
}

TEST_F(PalvekProfilePicture, ASignOutWhileTheDialogRunsEndsItAndTheWindowCleanly)
{
    SettingsPagePersonalInfo* page = openPage();
    ASSERT_TRUE(page);
    ASSERT_TRUE(runUntil([&] { return !window->cameraList().isEmpty(); }));
    QPointer<VSettingsDialog> dialog = window->settingsWindow();
    QPointer<EditProfilePictureDialog> picture;
    runPictureDialog(page, [&](EditProfilePictureDialog* d) {
        picture = d;
        QTest::mouseClick(d->form().pushButton_takePhoto, Qt::LeftButton);
        window->traySignOut();
    });
    ASSERT_TRUE(runUntil([&] { return dialog.isNull() && picture.isNull(); }));
    EXPECT_EQ(window->settingsWindow(), nullptr);
    EXPECT_FALSE(window->isAVSettingsTestActive());
    EXPECT_EQ(server->countReceived(OP_SET_PROFILE_IMAGE), 0);
}

} // namespace
