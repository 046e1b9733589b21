#pragma once
// What the room model's areas (people, content, and the later ones) report upwards. RoomModel
// implements it with virtual notifications of its own that the room bridge and the room window
// override; tests implement it to record what the areas say. Every default does nothing.
#include "base/guid.h"

#include <cstdint>

class QStandardItem;

class RoomModelNotify {
public:
    virtual ~RoomModelNotify() = default;

    // Rebuilds the content tree; the room window gathers requests before it runs the reload.
    virtual void reloadContentTree() { }
    // The content tree has queued thumbnail requests.
    virtual void requestThumbnails() { }
    // The own vote: 0 none, 1 yes, 2 no.
    virtual void onPollStateChanged(int vote) { }
    // The item shown on the centre stage; the null id here.
    virtual Guid currentStageContentId() { return Guid(); }
    virtual void showUserProfile(uint64_t userId) { }
    // The items belong to the questions model; the answer may be null.
    virtual void onQuestionAdded(QStandardItem* question, QStandardItem* answer, bool notify) { }
    virtual void onQuestionRemoved() { }
    virtual void refreshContentTree() { }
    virtual void refreshContentTreeItems() { }
    virtual void onProfileItemDeleted(const Guid& itemId) { }
    virtual void onSurveyItemDeleted(const Guid& itemId) { }
    virtual void onTimerItemDeleted(const Guid& itemId) { }
    virtual void onContentItemRemoved(const Guid& itemId) { }
    virtual void onBreakoutNotice() { }
    virtual void restoreSpeaker() { }

    // The notifications of the session layer that the areas raise.
    virtual void onHandsUpChanged() { }
    virtual void onPollResult(int yesCount, int noCount, int people) { }
    virtual void onParticipantPermissionsChanged() { }
    virtual void applyPermissions() { }

    // Makes a content item current; the room model does it at once, the room window after a delay.
    virtual void delaySetItem(const Guid& itemId) { }
};
