#pragma once
// Driving a share in loopback tests: the sharer's capture ticks as fast as its frames leave.
#include "support/runUntil.h"
#include "ui/room/qClientRoom.h"
#include "ui/room/roomSharing.h"
#include "ui/sharing/mediaWidget.h"
#include "ui/sharing/shareRegionWidget.h"

#include <functional>

// Fires the sharing room's capture tick whenever its last frame has left, until `done` holds for the
// watcher's tile (`tile` finds it): each frame still goes through the room server to the watcher's
// decoder, and the next one waits for the room's own pending mark as the product's capture does.
inline bool tickShareUntil(
    QClientRoom* sharing, const std::function<MediaWidget*()>& tile, const std::function<bool(MediaWidget*)>& done)
{
    return testsupport::runUntil([&] {
        if (MediaWidget* shown = tile())
            if (done(shown))
                return true;
        if (ShareRegionWidget* frame = sharing->sharing().shareRegionWidget();
            frame && !sharing->sharing().isShareFramePending())
            frame->onTimer();
        return false;
    });
}
