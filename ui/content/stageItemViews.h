#pragma once
// What the room window asks of the item views that other parts of the client bring (business cards,
// surveys, hosted videos, the search-tags dialog) and of the content tree's properties dialogs, beyond
// what every RoomContentView offers. A view that has not come yet is absent, and the window then does
// nothing. GUI thread only.
#include "base/guid.h"

#include <QByteArray>
#include <QString>

// The business-card view of the left pane.
class ProfileItemView {
public:
    virtual ~ProfileItemView() = default;
    virtual void loadProfile(const Guid& itemId, const QString& name, const QByteArray& record) = 0;
    virtual void closeProfile() = 0;
};

// A survey view (centre or left pane).
class SurveyItemView {
public:
    virtual ~SurveyItemView() = default;
    virtual void closeSurvey() = 0;
};

// The hosted-video view and its wait for a recording's address.
class HostedVideoItemView {
public:
    static constexpr int kWaitingForAddress = 1;
    virtual ~HostedVideoItemView() = default;
    // 1 while it waits for the address to open.
    virtual int mode() const = 0;
    // The recording id its item's data names.
    virtual Guid recordingId() const = 0;
    virtual void stopWaiting() = 0;
    virtual void onRecordingUrl(uint8_t flag, uint32_t number, const QString& text, const QString& address) = 0;
};

// The content tree's properties dialogs of a hosted video and of a web link; a kind the tree does not
// edit yet opens nothing.
class ItemPropertiesOpener {
public:
    virtual ~ItemPropertiesOpener() = default;
    virtual void onShowHostedVideoProperties(const Guid& /*itemId*/) { }
    virtual void onShowUrlProperties(const Guid& itemId) = 0;
};
