// A new profile picture between two accounts signed on at the loopback manager server: the contact who is
// signed on gets it at once, and a later request of it gets the upload, not the server's own picture.
#include "presenceFixture.h"
#include "ui/foundation/pictureBytes.h"

#include <QImage>
#include <QPixmap>

namespace {

class ContactPictureUploadTest : public PresenceTest {
protected:
    void TearDown() override
    {
        caraModel.reset();
        PresenceTest::TearDown();
    }

    void signOnCara()
    {
        caraModel = std::make_unique<PaneModel>();
        caraModel->toServer = true;
        caraModel->connectToMgr();
        ASSERT_TRUE(runUntil([&] { return caraModel->called(QStringLiteral("onManagerConnected")); }));
        const QString email = QStringLiteral("cara@example.test");
        caraModel->sendGetAcctLogonInfo(email);
        ASSERT_TRUE(runUntil([&] { return caraModel->called(QStringLiteral("onAcctLogonInfo ") + email); }));
        caraModel->sendLogonByEmail(email, QStringLiteral("open sesame"), uint8_t(MgrApi::kDefaultClientType),
            QStringLiteral("carahost"), caraModel->hardwareToken());
        ASSERT_TRUE(runUntil([&] { return caraModel->called(QStringLiteral("onRoomList")); }));
    }

    static QByteArray jpgOf(int side, QColor colour)
    {
        QPixmap picture(side, side);
        picture.fill(colour);
        return pictureBytes(picture, "JPG");
    }

    // The colour at the middle of a picture, or an invalid colour without one.
    static QColor middleOf(const QPixmap& picture)
    {
        if (picture.isNull())
            return QColor();
        const QImage image = picture.toImage();
        return image.pixelColor(image.width() / 2, image.height() / 2);
    }

    static bool isBlue(const QColor& c) { return c.isValid() && c.blue() > 180 && c.red() < 80 && c.green() < 120; }

    std::unique_ptr<PaneModel> caraModel;
};

TEST_F(ContactPictureUploadTest, ASignedOnContactGetsTheNewPictureAndLaterRequestsGetTheUpload)
{
    startServer();
    signOnDev();
    signOnCara();
    BuddyItem* cara = model->findBuddyItem(2001);
    ASSERT_NE(cara, nullptr);
    EXPECT_FALSE(isBlue(middleOf(cara->profilePicture())));

    const QColor blue(20, 60, 230);
    caraModel->sendSetProfileImage(2001, 0, 1, jpgOf(150, blue));
    caraModel->sendSetProfileImage(2001, 1, 1, jpgOf(50, blue));
    ASSERT_TRUE(runUntil([&] { return isBlue(middleOf(cara->profilePicture())); }));
    ASSERT_TRUE(runUntil([&] { return isBlue(middleOf(cara->smallProfilePicture())); }));
    EXPECT_EQ(cara->profilePicture().width(), 150);
    EXPECT_EQ(cara->smallProfilePicture().width(), 50);
    EXPECT_EQ(server->countReceived(OP_SET_PROFILE_IMAGE), 2);

    // Asked again (through the protocol layer's own request, which the pane's model only records) under a
    // version Dev never held (the first upload made a new one), the picture comes from
    // the upload.
    cara->setPictureBytes(0, QByteArray());
    ASSERT_FALSE(cara->hasPicture(0));
    model->MgrApi::requestProfileImages({ qMakePair(uint64_t(2001), uint64_t(8)) }, 0);
    ASSERT_TRUE(runUntil([&] { return cara->hasPicture(0); }));
    EXPECT_TRUE(isBlue(middleOf(cara->profilePicture())));
    EXPECT_EQ(cara->profilePicture().width(), 150);

    // Removed, the picture is no longer handed out: a request is answered without one.
    caraModel->sendRemoveProfileImage(2001, 0);
    ASSERT_TRUE(runUntil([&] { return server->countReceived(OP_REMOVE_PROFILE_IMAGE) == 1; }));
    cara->setPictureBytes(0, QByteArray());
    // Dev's own picture, asked for in the same request, is answered after hers.
    BuddyItem* own = model->ownAccountItem();
    own->setPictureBytes(0, QByteArray());
    model->MgrApi::requestProfileImages(
        { qMakePair(uint64_t(2001), uint64_t(9)), qMakePair(uint64_t(2002), uint64_t(1000)) }, 0);
    ASSERT_TRUE(runUntil([&] { return own->hasPicture(0); }));
    EXPECT_FALSE(cara->hasPicture(0));
}

} // namespace
