#pragma once
// The tool bar of a share-region window: the window's own widget that starts, pauses and ends its share.
// The share-region window implements it on one of its widgets.
#include <QWidget>

class ShareToolBar {
public:
    virtual ~ShareToolBar() = default;
    // Starts sharing what the region window covers.
    virtual void onStart() = 0;

    // The tool bar of a share-region window: the window itself or one of its child widgets; null when
    // it has none.
    static ShareToolBar* of(QWidget* regionWindow)
    {
        if (!regionWindow)
            return nullptr;
        if (auto* bar = dynamic_cast<ShareToolBar*>(regionWindow))
            return bar;
        for (QWidget* child : regionWindow->findChildren<QWidget*>())
            if (auto* bar = dynamic_cast<ShareToolBar*>(child))
                return bar;
        return nullptr;
    }
};
