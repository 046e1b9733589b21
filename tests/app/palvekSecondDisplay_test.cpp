// The General page's popup-video option from the main window over loopback: saving it makes every open
// room lay its video panel out again, and the panel then reads the option as saved.
#include "base/userPrefs.h"
#include "palvekFixture.h"
#include "ui/presence/presenceWidget.h"
#include "ui/room/roomWidget.h"
#include "ui/room/videoPanelWidget.h"
#include "ui/settings/settings.h"
#include "ui/settings/settingsPageGeneral.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>

using namespace palvektest;

namespace {

// A room window that notes what the video panel reads each time it is laid out again.
class RelayoutRoom : public RoomWidget {
public:
    using RoomWidget::RoomWidget;
    QList<bool> relayouts;
    void relayoutVideoPanel() override
    {
        relayouts << VideoPanelWidget::secondDisplayOption();
        RoomWidget::relayoutVideoPanel();
    }
};

class SecondDisplayPalvek : public Palvek {
public:
    using Palvek::Palvek;

protected:
    RoomWidget* buildRoomWindow(int kind, int number) override
    {
        return new RelayoutRoom(kind, this, this, userId(), userName(), number, -1);
    }
};

class PalvekSecondDisplay : public PalvekLoopback {
protected:
    std::unique_ptr<Palvek> makeWindow(int argc, char** args) override
    {
        return std::make_unique<SecondDisplayPalvek>(argc, args, qApp);
    }
};

TEST_F(PalvekSecondDisplay, SavingTheOptionLaysOutTheOpenRoomsVideoAgain)
{
    build();
    signOnThroughThePage();
    ASSERT_TRUE(runUntil([&] { return window->presenceWidget() && window->presenceWidget()->isVisible(); }));
    auto* room = static_cast<RelayoutRoom*>(window->createRoomWidget(2));
    room->setRoomId(6001);
    window->addRoom(room);

    QTest::mouseClick(window->presenceWidget()->settingsButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return window->settingsWindow() && window->settingsWindow()->isVisible(); }));
    VSettingsDialog* settings = window->settingsWindow();
    QListWidget* list = settings->settingsList();
    const QRect row = list->visualItemRect(list->item(settings->generalPageIndex()));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    SettingsPageGeneral* general = settings->generalPage();
    ASSERT_TRUE(general);
    ASSERT_TRUE(general->isVisible());
    QCheckBox* box = general->form().checkBox_videoSecondDisplay;
    ASSERT_FALSE(box->isChecked());
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(5, box->height() / 2));
    QTest::mouseClick(general->form().pushButton_save, Qt::LeftButton);
    EXPECT_EQ(room->relayouts, QList<bool>({ true }));

    // Saved again unchanged: no new layout.
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(5, box->height() / 2));
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(5, box->height() / 2));
    general->save();
    EXPECT_EQ(room->relayouts, QList<bool>({ true }));
    // Turned off: laid out again, reading it off.
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(5, box->height() / 2));
    QTest::mouseClick(general->form().pushButton_save, Qt::LeftButton);
    EXPECT_EQ(room->relayouts, QList<bool>({ true, false }));
}

} // namespace
