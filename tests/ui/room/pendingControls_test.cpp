// Controls of features not built yet stay hidden whatever would show them.
#include "base/objMsg.h"
#include "protocol/roomRoles.h"
#include "protocol/roomSend.h"
#include "roomLifecycleSupport.h"
#include "roomWidgetFixture.h"
#include "ui/foundation/customPopup.h"
#include "ui/foundation/pendingFeature.h"
#include "ui/room/customizeToolbarDlg.h"
#include "ui/room/roomAudioBridge.h"
#include "ui/sip/sipVButton.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using roomtest::actionNamed;

namespace {

// Every permission id the room knows.
QByteArray allPermissionBytes()
{
    return QByteArray(16, char(0xff));
}

class CountingModel : public RoomTestModel {
public:
    int sent = 0;
    void send(ObjMsg* msg) override
    {
        if (!msg)
            return;
        ++sent;
        msg->release();
    }
};

// The real window, connected as far as its permission run asks; what it sends goes nowhere.
class WatchedRoom : public RoomWidget {
public:
    WatchedRoom(RoomWindowHost* host, MgrModel* model)
        : RoomWidget(SessionKindOrdinary, host, model, 7, QStringLiteral("Ann"), 1, -1)
    {
    }
    ~WatchedRoom() override { detachFromEngine(); }
    int sent = 0;
    void send(ObjMsg* msg, SendFlag, SendStream) override
    {
        if (!msg)
            return;
        ++sent;
        msg->release();
    }
    bool roomConnected() const override { return true; }
};

class PendingControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gFullProductName = QStringLiteral("Ostrel Palvek");
        room = std::make_unique<WatchedRoom>(&host, &model);
        const QByteArray bytes = allPermissionBytes();
        room->setOwnPermissionBytes(uint8_t(bytes.size()), reinterpret_cast<const uint8_t*>(bytes.constData()));
        ToolbarConfig& config = room->toolbarConfig();
        for (int button = 0; button < ToolbarConfig::kButtonCount; ++button)
            config.setFlag(button, true);
        room->resize(1280, 800);
        room->show();
        room->applyPermissions();
        if (!room->toolbarExpanded())
            room->onMoreButtons();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        room.reset();
        for (QWidget* w : QApplication::topLevelWidgets())
            w->deleteLater();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    CountingModel model;
    RecordingRoomHost host;
    std::unique_ptr<WatchedRoom> room;
};

TEST_F(PendingControlsTest, ControlsOfUnbuiltFeaturesStayHiddenUnderEveryPermission)
{
    RoomWidgetTestAccess a(room.get());
    // Everything is allowed and chosen, so the tool bar shows every built button...
    for (QWidget* built : { static_cast<QWidget*>(a.peopleButton()), static_cast<QWidget*>(a.chatButton()),
             static_cast<QWidget*>(a.handButton()), static_cast<QWidget*>(a.recordButton()),
             static_cast<QWidget*>(a.contentButton()), static_cast<QWidget*>(a.settingsButton()),
             static_cast<QWidget*>(a.shareButton()), static_cast<QWidget*>(a.whiteboardButton()),
             static_cast<QWidget*>(a.deleteAllButton()), static_cast<QWidget*>(a.snapButton()) })
        EXPECT_FALSE(built->isHidden()) << built->accessibleName().toStdString();
    // The share-windows button waits for another participant's share window, not for its feature.
    ASSERT_TRUE(a.shareWindowButton());
    EXPECT_TRUE(a.shareWindowButton()->isHidden());
    EXPECT_FALSE(isHeldUntilBuilt(static_cast<QWidget*>(a.shareWindowButton())));
    for (const char* text : { "&Content", "&Settings", "&Share screen", "S&nap screen", "Snap entire &desktop",
             "Transfer &file", "&Theme" }) {
        QAction* action = actionNamed(room.get(), QString::fromUtf8(text));
        ASSERT_TRUE(action) << text;
        EXPECT_TRUE(action->isVisible()) << text;
    }
    for (const char* text : { "Snap r&egion", "&Quick snap region" }) {
        QAction* action = actionNamed(room.get(), QString::fromUtf8(text));
        ASSERT_TRUE(action) << text;
        EXPECT_FALSE(action->isVisible()) << text;
        action->setVisible(true);
        EXPECT_FALSE(action->isVisible()) << text;
    }
    // The audio bridge is built: its action and button follow the bridge's availability alone.
    QAction* joinBridge = actionNamed(room.get(), QStringLiteral("&Join audio bridge"));
    ASSERT_TRUE(joinBridge);
    EXPECT_FALSE(isHeldUntilBuilt(joinBridge));
    EXPECT_FALSE(isHeldUntilBuilt(static_cast<QWidget*>(room->audioBridge().sipButton())));
    // Inviting contacts is built: its entry follows the permission and the contact list alone.
    QAction* inviteContact = actionNamed(room.get(), QStringLiteral("Invite &contact"));
    ASSERT_TRUE(inviteContact);
    EXPECT_FALSE(isHeldUntilBuilt(inviteContact));
    // So is inviting by e-mail.
    QAction* inviteEmail = actionNamed(room.get(), QStringLiteral("Invite by &email"));
    ASSERT_TRUE(inviteEmail);
    EXPECT_FALSE(isHeldUntilBuilt(inviteEmail));
    // The tool-bar choice offers no box for them either.
    room->onCustomizeToolbar();
    CustomizeToolbarDlg* dialog = room->customizeToolbarDlg();
    ASSERT_TRUE(dialog);
    for (int button :
        { ToolbarConfig::Share, ToolbarConfig::Whiteboard, ToolbarConfig::DeleteAll, ToolbarConfig::Snap })
        EXPECT_FALSE(dialog->box(button)->isHidden()) << button;
    for (int button : { ToolbarConfig::FileTransfer })
        EXPECT_TRUE(dialog->box(button)->isHidden()) << button;
    EXPECT_FALSE(dialog->box(ToolbarConfig::Chat)->isHidden());
    EXPECT_FALSE(dialog->box(ToolbarConfig::Content)->isHidden());
    // The room's Theme opens the settings window's customization page.
    QAction* theme = actionNamed(room.get(), QStringLiteral("&Theme"));
    EXPECT_FALSE(isHeldUntilBuilt(theme));
    host.windowCalls.clear();
    theme->trigger();
    EXPECT_EQ(host.windowCalls, QStringList({ "onShowCustomizationSettings" }));
}

// The gear of every device bubble is there and asks for the settings window, whose audio and video page
// opens for it.
TEST_F(PendingControlsTest, TheDevicePopupsGearAsksForTheSettings)
{
    const struct {
        const char* name;
        void (RoomWidget::*hover)();
    } popups[] = {
        { "microphone", &RoomWidget::onMicHover },
        { "speaker", &RoomWidget::onSpeakerHover },
        { "camera", &RoomWidget::onVideoOneHover },
    };
    for (const auto& p : popups) {
        SCOPED_TRACE(p.name);
        room->hideHoverPopups();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        (room.get()->*p.hover)();
        CustomPopup* popup = nullptr;
        for (CustomPopup* candidate : room->findChildren<CustomPopup*>())
            if (candidate->isVisible())
                popup = candidate;
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(popup->m_settingsButton->isVisible());
        EXPECT_FALSE(isHeldUntilBuilt(static_cast<QWidget*>(popup->m_settingsButton)));
        QSignalSpy settings(room.get(), &RoomWidget::settings);
        QTest::mouseClick(popup->m_settingsButton, Qt::LeftButton);
        EXPECT_EQ(settings.count(), 1);
    }
}

} // namespace
