#pragma once
// Room windows for the lifecycle, tool-bar and permission tests: a window whose engine state the test
// chooses and whose feature toggles of other areas record their calls and flip their own state, as the
// real toggles will; a manager model for the loopback servers that hands the enter-room response's
// option text and role to the window as the main window does; timers fired by hand.
#include "qClientRoomTestSupport.h"
#include "roomWidgetFixture.h"
#include "support/runUntil.h"
#include "ui/content/roomContentView.h"
#include "ui/room/roomNetworkHealth.h"
#include "ui/room/roomWidget.h"
#include "ui/sharing/mediaWidget.h"
#include "ui/sharing/shareRegionWidget.h"

#include <QAction>
#include <QByteArray>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <initializer_list>

namespace roomtest {

// Permission bytes holding exactly the ids (bit id at byte id / 8, bit 7 - id % 8).
inline QByteArray permissionBytes(std::initializer_list<RoomPermission> ids)
{
    QByteArray bytes(16, '\0');
    for (RoomPermission permission : ids) {
        const int id = int(permission);
        bytes[id / 8] = char(uint8_t(bytes[id / 8]) | (0x80 >> (id % 8)));
    }
    return bytes;
}

// Runs a timer's timeout now, as if its interval had passed.
inline void fire(QTimer& timer)
{
    timer.stop();
    QMetaObject::invokeMethod(&timer, "timeout", Qt::DirectConnection);
}

inline QAction* actionNamed(RoomWidget* room, const QString& text)
{
    for (QAction* a : room->topBarActions())
        if (a->text() == text)
            return a;
    return nullptr;
}

// A content view that counts its permission runs.
class CountingView : public RoomContentView {
public:
    using RoomContentView::RoomContentView;
    Guid itemId() const override { return Guid(); }
    void applyPermissions() override { ++runs; }
    void applyScaleFactor(double) override { }
    int runs = 0;
};

class LifeRoom : public RoomWidget {
public:
    LifeRoom(int kind, RoomWindowHost* host, MgrModel* model, uint64_t userId = 7)
        : RoomWidget(kind, host, model, userId, QStringLiteral("Ann"), 1, -1)
    {
    }
    ~LifeRoom() override { detachFromEngine(); }

    // Unset: the engine's own answer.
    int connected = -1;
    bool micOn = false;
    bool speakerOn = false;
    QStringList calls;

    // As the people, chat, content, microphone, speaker, share and hand toggles will behave.
    void onPeopleButton() override
    {
        calls << QStringLiteral("onPeopleButton");
        setPeoplePaneOpen(!peoplePaneOpen());
        if (QAction* a = actionNamed(this, tr("&People")))
            a->setChecked(peoplePaneOpen());
    }
    void onChatButton() override
    {
        calls << QStringLiteral("onChatButton");
        if (QAction* a = actionNamed(this, tr("Cha&t")))
            a->setChecked(!a->isChecked());
    }
    void onContentButton() override
    {
        calls << QStringLiteral("onContentButton");
        setContentPaneOpen(!contentPaneOpen());
    }
    void onQmgrButton() override { calls << QStringLiteral("onQmgrButton"); }
    void onMicButton() override
    {
        calls << QStringLiteral("onMicButton");
        micOn = !micOn;
    }
    void onSpeakerButton() override
    {
        calls << QStringLiteral("onSpeakerButton");
        speakerOn = !speakerOn;
    }
    void toggleShare() override
    {
        calls << QStringLiteral("toggleShare");
        // Only the end of an open share: the share menu stays closed.
        if (shareFrame())
            QClientRoom::toggleShare();
    }
    void onHandup() override
    {
        calls << QStringLiteral("onHandup");
        setHandRaised(!handRaised());
    }

    int count(const char* call) const { return calls.count(QString::fromLatin1(call)); }

    // The tool bar's collapse timer as the entry left it; the test fires it itself, so a slow run
    // cannot collapse the tool bar behind the test's back.
    bool collapseArmedAtEntry = false;
    int collapseIntervalAtEntry = 0;
    // Set: the metric timer stops as soon as the entry starts it, and the test ticks by hand.
    bool driveMetricTicks = false;
    void onEnteredRoom() override
    {
        RoomWidget::onEnteredRoom();
        collapseArmedAtEntry = toolbarCloseTimer().isActive();
        collapseIntervalAtEntry = toolbarCloseTimer().interval();
        toolbarCloseTimer().stop();
        if (driveMetricTicks)
            networkHealth().metricTimer().stop();
    }

protected:
    bool roomConnected() const override { return connected < 0 ? RoomWidget::roomConnected() : connected == 1; }
    bool localMicOn() const override { return micOn; }
    bool localSpeakerOn() const override { return speakerOn; }
};

// The manager model of the loopback tests, handing the option text and role of the enter-room response
// to the room window, as the main window does.
class WindowLinkModel : public LinkModel {
public:
    void onEnterRoomResponse(const RoomAdmission& admission) override
    {
        ++admissions;
        for (int i = 0; i < numVClientRooms(); ++i) {
            ManagerRoomLink* link = vClientRoomAt(i);
            if (link->roomEntryInfo().windowId != admission.windowId)
                continue;
            if (auto* window = dynamic_cast<RoomWidget*>(link))
                window->loadToolbarConfig(admission.toolbarConfig, admission.role);
        }
        LinkModel::onEnterRoomResponse(admission);
    }
    void onAppPing(uint64_t value) override
    {
        LinkModel::onAppPing(value);
        appPings << value;
    }
    int admissions = 0;
    // The application pings the session handled: a barrier behind what the manager server sent before.
    QList<uint64_t> appPings;
};

} // namespace roomtest
