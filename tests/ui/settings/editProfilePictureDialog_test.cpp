// The profile picture dialog alone: a camera frame cut to the centred square, Take photo / Snap / Save,
// image files stretched to both sizes, the default picture, closing during the photo mode; and the
// settings window opening it from the personal information page and uploading or removing what it saves.
#include "base/globals.h"
#include "media/videoBuffer.h"
#include "settingsFixture.h"
#include "store/permissionIds.h"
#include "support/logCapture.h"
#include "ui/foundation/vDialog.h"
#include "ui/models/managerItems.h"
#include "ui/settings/editProfilePictureDialog.h"
#include "ui/settings/settingsPagePersonalInfo.h"

#include <QBuffer>
#include <QFileDialog>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace settingstest;

namespace {

QPixmap filled(int side, const QColor& colour)
{
    QPixmap picture(side, side);
    picture.fill(colour);
    return picture;
}

// Counts the pixels that are not the colour (with a little room for the scaling).
int pixelsOtherThan(const QImage& image, const QColor& colour)
{
    // A null image has no pixels and gives 0, so a count of 0 means something only together with a
    // check of the size.
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // One channel out of range is enough. Against pure green (0, 255, 0), a pixel of (8,
            // 247, 0) still passes and (9, 255, 0) is counted.
            if (qAbs(c.red() - colour.red()) > 8 || qAbs(c.green() - colour.green()) > 8
                || qAbs(c.blue() - colour.blue()) > 8)
                ++count;
        }
    return count;
}

// A 640 x 480 frame, red except for the part that becomes the cut square once it is fitted to
// 320 x 240: columns 170-469 and rows 90-389 are green.
VideoBuffer* cameraFrame()
{
    // The caller owns the frame; the tests put it straight into a unique_ptr.
    auto* frame = new VideoBuffer;
    frame->m_image = QImage(640, 480, QImage::Format_RGB32);
    frame->m_image.fill(Qt::red);
    QPainter painter(&frame->m_image);
    // Fitting 640 x 480 to 320 x 240 halves it. The centred 150 square then starts at (320 - 150)
    // / 2 = 85 and (240 - 150) / 2 = 45, which is 170 and 90 in the full frame, with a side of
    // 300.
    painter.fillRect(QRect(170, 90, 300, 300), Qt::green);
    return frame;
}

// Records the dialog's signals in their order; the pictures are copied while they are delivered.
struct SignalLog {
    // The connections have no context object and hold this, so the log must stay at its address
    // for as long as the dialog can still emit.
    explicit SignalLog(EditProfilePictureDialog& dialog)
    {
        QObject::connect(&dialog, &EditProfilePictureDialog::startWebCam, [this] { events.push_back("start"); });
        QObject::connect(&dialog, &EditProfilePictureDialog::stopWebCam, [this] { events.push_back("stop"); });
        QObject::connect(&dialog, &EditProfilePictureDialog::pictureCleared, [this] { events.push_back("cleared"); });
        QObject::connect(
            &dialog, &EditProfilePictureDialog::pictureChanged, [this](const QPixmap* big, const QPixmap* small) {
                events.push_back("changed");
                large = *big;
                // The parameter hides the member of the same name, hence this->.
                this->small = *small;
            });
    }
    // One entry for each signal. Tests compare the whole list, so an extra, missing or misplaced
    // signal fails as well.
    std::vector<std::string> events;
    QPixmap large;
    QPixmap small;
};

// The dialog opens with plain gray pictures, so a test can tell by colour whether the opening
// pictures are still shown. The log is connected before the dialog is shown or clicked.
class ProfilePictureDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        dialog = std::make_unique<EditProfilePictureDialog>(filled(150, Qt::gray), filled(50, Qt::gray), nullptr);
        // Take photo is switched on by hand, so these tests need no real camera; frames are fed in
        // through onVideoSample().
        dialog->setTakePhotoEnabled(true);
        log = std::make_unique<SignalLog>(*dialog);
        dialog->show();
    }
    void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    EditProfilePictureForm& form() { return dialog->form(); }
    // A 300 x 100 picture, red on the left half and blue on the right.
    QString widePng()
    {
        // The 3:1 shape matters: fitted into 150 x 150 with its ratio kept, it would be only 50
        // rows high and leave the top and bottom uncovered.
        QImage image(300, 100, QImage::Format_RGB32);
        image.fill(Qt::red);
        // The painter is a temporary that ends with this statement, so it has let go of the image
        // before the save.
        QPainter(&image).fillRect(QRect(150, 0, 150, 100), Qt::blue);
        const QString path = dir.filePath(QStringLiteral("wide.png"));
        image.save(path, "PNG");
        return path;
    }
    // Answers the next file chooser with the file, or cancels it for an empty path.
    ModalAnswerer* chooseFile(const QString& path, std::function<void()> seen = nullptr)
    {
        // Must be set up before the click that opens the chooser, because that click does not
        // return until the chooser is closed. The path and the callback are captured by value, as
        // they are used after this function has returned. The caller deletes the returned
        // answerer.
        return answerNextModal<QFileDialog>([path, seen](QFileDialog* chooser) {
            // Runs while the chooser is open and still unanswered, so a test can look at the
            // dialog behind it at that moment.
            if (seen)
                seen();
            if (path.isEmpty()) {
                chooser->reject();
                return;
            }
            chooser->selectFile(path);
            // QFileDialog's accept() is protected, so it is invoked by name as a slot.
            QMetaObject::invokeMethod(chooser, "accept");
        });
    }

    QTemporaryDir dir;
    std::unique_ptr<EditProfilePictureDialog> dialog;
    std::unique_ptr<SignalLog> log;
};

TEST_F(ProfilePictureDialogTest, FormTextsAndStartState)
{
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Change profile picture"));
    EXPECT_EQ(form().groupBox_images->title(), QStringLiteral("Image"));
    EXPECT_EQ(form().label->text(), QStringLiteral("Size: 150 x 150"));
    EXPECT_EQ(form().label_2->text(), QStringLiteral("Size: 50 x 50"));
    EXPECT_EQ(form().label_profilePicBig->size(), QSize(150, 150));
    EXPECT_EQ(form().label_profilePicSmall->size(), QSize(50, 50));
    EXPECT_EQ(form().label_profilePicBig->accessibleName(), QStringLiteral("Profile picture"));
    EXPECT_EQ(form().pushButton_takePhoto->text(), QStringLiteral("Take photo"));
    EXPECT_FALSE(form().pushButton_save->isEnabled());
    EXPECT_FALSE(dialog->isTakingPhoto());
    // The hint combines the minimize and maximize bits, so a false result means that neither is
    // set.
    EXPECT_FALSE(dialog->windowFlags() & Qt::WindowMinMaxButtonsHint);
    EXPECT_TRUE(dialog->windowFlags() & Qt::WindowCloseButtonHint);
}

TEST_F(ProfilePictureDialogTest, APhotoIsTheCentredSquareOfTheLastFrame)
{
    // One button does both jobs: the first click starts the camera and turns it into Snap, the
    // second takes the picture. Save stays disabled in between, even though frames are already
    // being shown.
    click(form().pushButton_takePhoto);
    EXPECT_EQ(log->events, (std::vector<std::string> { "start" }));
    EXPECT_TRUE(dialog->isTakingPhoto());
    EXPECT_EQ(form().pushButton_takePhoto->text(), QStringLiteral("Snap"));
    EXPECT_FALSE(form().pushButton_save->isEnabled());

    std::unique_ptr<VideoBuffer> frame(cameraFrame());
    dialog->onVideoSample(frame.get(), 1);
    const QImage big = dialog->shownLarge().toImage();
    ASSERT_EQ(big.size(), QSize(150, 150));
    // One column or row off on any side would bring red in.
    EXPECT_EQ(pixelsOtherThan(big, Qt::green), 0);
    const QImage small = dialog->shownSmall().toImage();
    ASSERT_EQ(small.size(), QSize(50, 50));
    EXPECT_EQ(pixelsOtherThan(small, Qt::green), 0);
    // grab() renders the label itself, so this checks what is on the screen and not just what
    // shownLarge() reports. (75, 75) is the middle of the 150 square.
    EXPECT_EQ(form().label_profilePicBig->grab().toImage().pixelColor(75, 75), QColor(Qt::green));

    click(form().pushButton_takePhoto); // Snap
    EXPECT_FALSE(dialog->isTakingPhoto());
    EXPECT_EQ(form().pushButton_takePhoto->text(), QStringLiteral("Take photo"));
    EXPECT_TRUE(form().pushButton_save->isEnabled());
    click(form().pushButton_save);
    // Nothing is handed over at Snap time: "changed" comes once, with Save, after the camera has
    // been stopped.
    EXPECT_EQ(log->events, (std::vector<std::string> { "start", "stop", "changed" }));
    EXPECT_EQ(log->large.size(), QSize(150, 150));
    EXPECT_EQ(log->small.size(), QSize(50, 50));
    EXPECT_EQ(pixelsOtherThan(log->large.toImage(), Qt::green), 0);
    EXPECT_EQ(dialog->result(), int(QDialog::Accepted));
}

TEST_F(ProfilePictureDialogTest, AnImageFileIsStretchedToBothSizes)
{
    auto* answer = chooseFile(widePng());
    click(form().pushButton_uploadPhoto);
    EXPECT_TRUE(answer->answered());
    delete answer;
    const QImage big = dialog->shownLarge().toImage();
    ASSERT_EQ(big.size(), QSize(150, 150));
    // Stretched, not cropped: the left half red, the right half blue, top to bottom.
    EXPECT_EQ(big.pixelColor(10, 2), QColor(Qt::red));
    // Rows 2 and 147 are close to the top and bottom edges, so red in both shows that the picture
    // fills the full height. The colours meet at column 75 of 150, and at 25 of 50 in the small
    // picture; the samples keep well away from there, where scaling may blend them.
    EXPECT_EQ(big.pixelColor(10, 147), QColor(Qt::red));
    EXPECT_EQ(big.pixelColor(140, 75), QColor(Qt::blue));
    const QImage small = dialog->shownSmall().toImage();
    ASSERT_EQ(small.size(), QSize(50, 50));
    EXPECT_EQ(small.pixelColor(5, 25), QColor(Qt::red));
    EXPECT_EQ(small.pixelColor(45, 25), QColor(Qt::blue));
    EXPECT_TRUE(form().pushButton_save->isEnabled());
    click(form().pushButton_save);
    EXPECT_EQ(log->events, (std::vector<std::string> { "changed" }));
    EXPECT_EQ(log->small.toImage().pixelColor(45, 25), QColor(Qt::blue));
}

TEST_F(ProfilePictureDialogTest, AFileThatDoesNotLoadOrACancelChangesNothing)
{
    // The name ends in .png but the content is text, so the file can be chosen and fails only when
    // it is read as an image.
    const QString text = dir.filePath(QStringLiteral("notes.png"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture\n");
    file.close();
    // The empty path in the second round makes chooseFile() cancel the chooser. Both rounds use
    // the same dialog, so the second also starts from whatever the first left behind.
    for (const QString& path : { text, QString() }) {
        SCOPED_TRACE(path.toStdString());
        auto* answer = chooseFile(path);
        click(form().pushButton_uploadPhoto);
        EXPECT_TRUE(answer->answered());
        delete answer;
        EXPECT_FALSE(form().pushButton_save->isEnabled());
        // Still the gray picture that the dialog was opened with.
        EXPECT_EQ(pixelsOtherThan(dialog->shownLarge().toImage(), Qt::gray), 0);
    }
    EXPECT_TRUE(log->events.empty());
}

TEST_F(ProfilePictureDialogTest, UploadDuringThePhotoModeGoesBackToTheOpeningPicturesFirst)
{
    click(form().pushButton_takePhoto);
    std::unique_ptr<VideoBuffer> frame(cameraFrame());
    dialog->onVideoSample(frame.get(), 1);
    // Both start with values that the checks below reject, so the test fails if the callback never
    // runs.
    bool saveEnabledWhenAsked = true;
    int notGrayWhenAsked = -1;
    // The empty path cancels the chooser after the callback has looked. What it sees is therefore
    // the state before any file is chosen: the camera frame is already gone and gray is back.
    auto* answer = chooseFile(QString(), [&] {
        saveEnabledWhenAsked = form().pushButton_save->isEnabled();
        notGrayWhenAsked = pixelsOtherThan(dialog->shownLarge().toImage(), Qt::gray);
    });
    click(form().pushButton_uploadPhoto);
    EXPECT_TRUE(answer->answered());
    delete answer;
    EXPECT_FALSE(saveEnabledWhenAsked);
    EXPECT_EQ(notGrayWhenAsked, 0);
    EXPECT_FALSE(dialog->isTakingPhoto());
    EXPECT_FALSE(form().pushButton_save->isEnabled());
    // Snap was never pressed, so the "stop" comes from the Upload click leaving the photo mode.
    EXPECT_EQ(log->events, (std::vector<std::string> { "start", "stop" }));
}

TEST_F(ProfilePictureDialogTest, ClearSavesTheDefaultPictureUnlessAFileFollows)
{
    click(form().pushButton_clearPhoto);
    EXPECT_TRUE(dialog->isCleared());
    EXPECT_TRUE(form().pushButton_save->isEnabled());
    const QPixmap fallback(QStringLiteral(":sharedWidgets/userGray55.png"));
    // Without this, a resource that did not load would give a null pixmap, and the size comparison
    // below would be made against an empty size.
    ASSERT_FALSE(fallback.isNull());
    // The large picture keeps the resource's own size, while the small one is brought to 50 x 50.
    EXPECT_EQ(dialog->shownLarge().size(), fallback.size());
    EXPECT_EQ(dialog->shownSmall().size(), QSize(50, 50));
    click(form().pushButton_save);
    // Save after Clear sends "cleared" in place of "changed", so the receiver can remove the
    // picture rather than upload the default one.
    EXPECT_EQ(log->events, (std::vector<std::string> { "cleared" }));
    EXPECT_FALSE(dialog->isCleared());

    // Cleared, then a file: the file is what Save hands over.
    log->events.clear();
    // Save accepted the dialog, which hides it; the same object is shown again for the second
    // round.
    dialog->show();
    click(form().pushButton_clearPhoto);
    auto* answer = chooseFile(widePng());
    click(form().pushButton_uploadPhoto);
    delete answer;
    // Choosing a file ends the cleared state, which is what makes Save send "changed" below.
    EXPECT_FALSE(dialog->isCleared());
    click(form().pushButton_save);
    EXPECT_EQ(log->events, (std::vector<std::string> { "changed" }));
}

TEST_F(ProfilePictureDialogTest, ClosingDuringThePhotoModeOnlyStopsTheCamera)
{
    click(form().pushButton_takePhoto);
    std::unique_ptr<VideoBuffer> frame(cameraFrame());
    dialog->onVideoSample(frame.get(), 1);
    // Closed without Snap or Save: the camera must still be released, but no picture may be handed
    // over.
    dialog->close();
    EXPECT_EQ(log->events, (std::vector<std::string> { "start", "stop" }));
    EXPECT_FALSE(dialog->isTakingPhoto());
    EXPECT_EQ(dialog->result(), int(QDialog::Rejected));
}

TEST_F(ProfilePictureDialogTest, WithoutACameraTakePhotoIsDisabledAndTheOtherButtonsWork)
{
    dialog->setTakePhotoEnabled(false);
    // A disabled button ignores the click, so neither the camera signal nor the photo mode may
    // follow.
    QTest::mouseClick(form().pushButton_takePhoto, Qt::LeftButton);
    EXPECT_TRUE(log->events.empty());
    EXPECT_FALSE(dialog->isTakingPhoto());
    click(form().pushButton_clearPhoto);
    EXPECT_TRUE(form().pushButton_save->isEnabled());
}

// ---- The settings window's side ----

class ProfilePictureSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        clearSettingsStore();
        gFullProductName = QStringLiteral("Ostrel Palvek");
        BuddyItem* own = model.ownAccountItem();
        own->setFirstName(QStringLiteral("Cara"));
        own->setLastName(QStringLiteral("Test"));
        own->setDisplayName(QStringLiteral("Cara T"));
        uint8_t bytes[32] = {};
        // Permissions are packed with the highest bit of each byte first. An id of 10, for
        // example, would go to byte 10 / 8 = 1 and bit 7 - 10 % 8 = 5, which is 0x20. The 32 bytes
        // hold ids 0 to 255.
        for (AccountPermission id : { AccountPermission::ProfilePicture, AccountPermission::PersonalInformation })
            bytes[int(id) / 8] |= uint8_t(1u << (7 - int(id) % 8));
        own->setPermissions(bytes, 32);
        ASSERT_TRUE(dir.isValid());
        settings = std::make_unique<VSettingsDialog>(nullptr, &host, false, false);
        settings->show();
        // Row 0 has to bring up the personal information page, since openPictureDialog() requires
        // its edit button to be visible.
        settings->settingsList()->setCurrentRow(0);
    }
    // Opens the picture dialog from the page's button; the action runs on it while it is modal.
    void openPictureDialog(std::function<void(EditProfilePictureDialog*)> action)
    {
        // The click returns only after the picture dialog has closed, so the answerer must be in
        // place first and the action has to finish by closing the dialog. A failed ASSERT leaves
        // just this helper; the test goes on with the action not run.
        QToolButton* edit = settings->personalInfoPage()->form().toolButton_editProfilePic;
        ASSERT_TRUE(edit->isVisible());
        auto* answer = answerNextModal<EditProfilePictureDialog>(action);
        QTest::mouseClick(edit, Qt::LeftButton);
        EXPECT_TRUE(answer->answered());
        delete answer;
        // The window must not keep a pointer to the dialog once it has closed.
        EXPECT_EQ(settings->profilePictureDialog(), nullptr);
    }
    // Gives the payloads of one opcode in the order they were sent, with the opcode itself left
    // out.
    QList<QByteArray> sent(uint16_t opcode) const
    {
        QList<QByteArray> found;
        for (const auto& s : model.sent)
            if (s.first == opcode)
                found << s.second;
        return found;
    }

    SettingsModel model;
    // Built from the model and passed on to the window, so the order model, host, window must
    // stay: members are destroyed in reverse, the window first.
    TestSettingsHost host { model };
    QTemporaryDir dir;
    std::unique_ptr<VSettingsDialog> settings;
};

TEST_F(ProfilePictureSettingsTest, SavedFileIsUploadedInBothSizesAndShownOnThePage)
{
    QImage image(300, 100, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const QString path = dir.filePath(QStringLiteral("blue.png"));
    ASSERT_TRUE(image.save(path, "PNG"));
    // A known start value, so that the single save below has to bring the stamp to exactly 1.
    model.setOwnPictureStamp(0);
    testsupport::LogCapture lines;
    bool takePhotoEnabled = true;
    openPictureDialog([&](EditProfilePictureDialog* d) {
        takePhotoEnabled = d->form().pushButton_takePhoto->isEnabled();
        // Nested in the outer action, because the file chooser opens on top of the picture dialog
        // while that is itself still modal.
        auto* chooser = answerNextModal<QFileDialog>([&](QFileDialog* f) {
            f->selectFile(path);
            QMetaObject::invokeMethod(f, "accept");
        });
        QTest::mouseClick(d->form().pushButton_uploadPhoto, Qt::LeftButton);
        delete chooser;
        QTest::mouseClick(d->form().pushButton_save, Qt::LeftButton);
    });
    // The test session has no camera.
    EXPECT_FALSE(takePhotoEnabled);

    // Kind 0 at 150 x 150, then kind 1 at 50 x 50, both format 1 (JPG).
    ASSERT_EQ(sent(OP_SET_PROFILE_IMAGE).size(), 2);
    // The size check above also keeps expected[index] in range in the loop below.
    const QList<QPair<int, QSize>> expected { { 0, QSize(150, 150) }, { 1, QSize(50, 50) } };
    int index = 0;
    for (const auto& s : model.sent) {
        if (s.first != OP_SET_PROFILE_IMAGE)
            continue;
        std::unique_ptr<ObjMsg> msg(testsupport::receivedMsg(s.first, s.second));
        Guid session;
        uint64_t user = 0;
        uint16_t tag = 0;
        // 9 matches no expected kind or format, so a field that was never filled in fails the
        // checks.
        uint8_t kind = 9, format = 9;
        uint32_t size = 0;
        // Fields are read one after another, so session, user and tag have to be read to reach the
        // kind, although they are not checked. The size comes last and says how many image bytes
        // follow.
        msg->readGuid(session);
        msg->readU64(user);
        msg->readU16(tag);
        msg->readU8(kind);
        msg->readU8(format);
        msg->readU32(size);
        QByteArray jpg(int(size), '\0');
        msg->readBytes(jpg.data(), int(size));
        EXPECT_EQ(kind, expected[index].first);
        EXPECT_EQ(format, 1);
        QBuffer buffer(&jpg);
        QImageReader reader(&buffer, "JPG");
        const QImage decoded = reader.read();
        EXPECT_EQ(decoded.size(), expected[index].second);
        // Fewer pixels than one row may differ: under 150 of 22500 in the large picture, under 50
        // of 2500 in the small one.
        EXPECT_LT(pixelsOtherThan(decoded, Qt::blue), decoded.width()); // JPG's edges may drift a little
        ++index;
    }
    BuddyItem* own = model.ownAccountItem();
    EXPECT_EQ(own->profilePicture().size(), QSize(150, 150));
    EXPECT_EQ(own->smallProfilePicture().size(), QSize(50, 50));
    // Two messages were sent, but the stamp rises once for the whole change, in the model and in
    // the account item alike.
    EXPECT_EQ(model.ownPictureStamp(), 1u);
    EXPECT_EQ(own->pictureStamp(), 1u);
    EXPECT_EQ(lines.count(QStringLiteral("___uEvent80   ___ Setting Changed: Profile picture changed")), 1);
    const QImage shown = settings->personalInfoPage()->form().label_profilePic->grab().toImage();
    // Looks only at an inner 80 x 80 area, which leaves out the label's top and left edges; fewer
    // than 40 of its 6400 pixels may differ.
    EXPECT_LT(pixelsOtherThan(shown.copy(10, 10, 80, 80), Qt::blue), 40);
}

TEST_F(ProfilePictureSettingsTest, ClearedPictureIsRemovedInBothKindsAndCancelSendsNothing)
{
    // Gives the account a picture, so that the removal at the end has something to remove.
    model.ownAccountItem()->setPicture(QByteArray("x"));
    openPictureDialog(
        [](EditProfilePictureDialog* d) { QTest::mouseClick(d->form().pushButton_cancel, Qt::LeftButton); });
    EXPECT_TRUE(sent(OP_SET_PROFILE_IMAGE).isEmpty());
    EXPECT_TRUE(sent(OP_REMOVE_PROFILE_IMAGE).isEmpty());

    // Starts after the cancelled round, so the count below covers only the saved one.
    testsupport::LogCapture lines;
    openPictureDialog([](EditProfilePictureDialog* d) {
        QTest::mouseClick(d->form().pushButton_clearPhoto, Qt::LeftButton);
        QTest::mouseClick(d->form().pushButton_save, Qt::LeftButton);
    });
    const QList<QByteArray> removals = sent(OP_REMOVE_PROFILE_IMAGE);
    ASSERT_EQ(removals.size(), 2);
    QList<int> kinds;
    for (const QByteArray& bytes : removals) {
        // The fields come in the same order as in an upload up to the kind, which is the last one
        // read here.
        std::unique_ptr<ObjMsg> msg(testsupport::receivedMsg(OP_REMOVE_PROFILE_IMAGE, bytes));
        Guid session;
        uint64_t user = 0;
        uint16_t tag = 0;
        uint8_t kind = 9;
        msg->readGuid(session);
        msg->readU64(user);
        msg->readU16(tag);
        msg->readU8(kind);
        kinds << kind;
    }
    EXPECT_EQ(kinds, (QList<int> { 0, 1 }));
    EXPECT_FALSE(model.ownAccountItem()->hasPicture(0));
    EXPECT_FALSE(model.ownAccountItem()->hasPicture(1));
    // The default picture shown after Clear must not be uploaded in place of the removed one.
    EXPECT_TRUE(sent(OP_SET_PROFILE_IMAGE).isEmpty());
    EXPECT_EQ(lines.count(QStringLiteral("___uEvent80   ___ Setting Changed: Profile picture reset")), 1);
}

TEST_F(ProfilePictureSettingsTest, ThePhotoModeTakesTheFirstCamerasFramesFromTheWindow)
{
    // The dialog is gone once openPictureDialog() returns, so the action copies its findings into
    // these. The two flags start opposite to what is expected.
    bool active = false;
    bool activeAfterSnap = true;
    QImage afterSecondCamera;
    openPictureDialog([&](EditProfilePictureDialog* d) {
        // The camera list is empty here; the button is pressed the way the window enables it elsewhere.
        d->setTakePhotoEnabled(true);
        QTest::mouseClick(d->form().pushButton_takePhoto, Qt::LeftButton);
        active = settings->isCameraPreviewActive();
        std::unique_ptr<VideoBuffer> frame(cameraFrame());
        // The frame goes in through the window, not the dialog, so this also tests that the window
        // passes it on.
        settings->deliverVideoSample(frame.get(), 1);
        std::unique_ptr<VideoBuffer> other(new VideoBuffer);
        other->m_image = QImage(640, 480, QImage::Format_RGB32);
        other->m_image.fill(Qt::yellow);
        // Yellow from source 2 must not replace the green square from source 1; the large picture
        // is read right after it.
        settings->deliverVideoSample(other.get(), 2);
        afterSecondCamera = d->shownLarge().toImage();
        QTest::mouseClick(d->form().pushButton_takePhoto, Qt::LeftButton);
        activeAfterSnap = settings->isCameraPreviewActive();
        // The snapped photo is dropped without Save, so no upload may follow.
        d->close();
    });
    EXPECT_TRUE(active);
    EXPECT_FALSE(activeAfterSnap);
    EXPECT_EQ(pixelsOtherThan(afterSecondCamera, Qt::green), 0);
    EXPECT_TRUE(sent(OP_SET_PROFILE_IMAGE).isEmpty());
}

TEST_F(ProfilePictureSettingsTest, AWebcamFailureIsShownAsAMessageOverTheWindow)
{
    settings->showWebcamStartFailure();
    VDialog* shown = nullptr;
    // The call above returns with the message still open, so it is looked up among the top-level
    // widgets.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<VDialog*>(w))
            if (d->isVisible())
                shown = d;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text(),
        QStringLiteral("Webcam start failure\nPlease check if the webcam is in use by another application"));
    // Passes both when there is no cancel button at all and when there is one that is hidden.
    EXPECT_EQ(shown->cancelButton() && shown->cancelButton()->isVisible(), false);
    QTest::mouseClick(shown->okButton(), Qt::LeftButton);
    // Carries out a deferred delete that closing the message may have posted, so it does not
    // linger into the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
