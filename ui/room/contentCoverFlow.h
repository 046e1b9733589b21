#pragma once
// The room window's carousel of one content folder: after every refresh it shows the room's current item.
#include "ui/foundation/coverFlow.h"

class ContentCoverFlow : public CoverFlow {
    Q_OBJECT
public:
    static constexpr int kItemWidth = 160;
    static constexpr int kItemHeightParam = 60;

    // The room gives the permissions, the current item and takes file drops; not owned.
    ContentCoverFlow(RoomApi* room, QWidget* parent);

    void refresh() override;
};
