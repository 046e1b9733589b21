/*
 * Keeps widgets and actions invisible when isPending lists their feature. Holding marks the
 * control with a dynamic property, hooks its later shows and then hides it; isHeldUntilBuilt reads
 * only that mark. The feature is looked up once, at the time of the hold.
 */
#include "ui/foundation/pendingFeature.h"

#include <QAction>
#include <QEvent>
#include <QObject>
#include <QWidget>

namespace {

constexpr const char* kHeldProperty = "palvekHeldUntilBuilt";

// Hides a held widget again when anything shows it. Held widgets are hidden explicitly, so only an
// explicit show can make them visible, and that ends with ShowToParent.
class HideOnShow : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // hide() sends HideToParent, not ShowToParent, so hiding from inside the filter does not
        // come back here.
        if (event->type() == QEvent::ShowToParent) {
            if (auto* w = qobject_cast<QWidget*>(watched); w && !w->isHidden())
                w->hide();
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

bool isPending(PendingFeature feature)
{
    // Without a default, a compiler with switch warnings on reports an enumerator that is missing
    // here.
    switch (feature) {
    case PendingFeature::RegionSnapshots:
        return true;
    case PendingFeature::ScreenSharing:
    case PendingFeature::ShareHandOvers:
    case PendingFeature::Snapshots:
    case PendingFeature::Whiteboard:
    case PendingFeature::ContentDeletion:
    case PendingFeature::PhoneBridge:
    case PendingFeature::FileTransfer:
    case PendingFeature::ConnectionSettings:
    case PendingFeature::DeviceSettings:
    case PendingFeature::CustomizationSettings:
    case PendingFeature::MailInvitation:
        break;
    }
    return false;
}

void holdUntilBuilt(QWidget* control, PendingFeature feature)
{
    // The mark makes a repeated call do nothing, so a widget gets one filter at most.
    if (!control || !isPending(feature) || control->property(kHeldProperty).toBool())
        return;
    control->setProperty(kHeldProperty, true);
    // The filter is the control's child: it goes with the control.
    control->installEventFilter(new HideOnShow(control));
    control->hide();
}

void holdUntilBuilt(QAction* control, PendingFeature feature)
{
    if (!control || !isPending(feature) || control->property(kHeldProperty).toBool())
        return;
    control->setProperty(kHeldProperty, true);
    // setVisible(false) emits changed again; the nested call finds the action already invisible,
    // which ends the recursion.
    QObject::connect(control, &QAction::changed, control, [control] {
        if (control->isVisible())
            control->setVisible(false);
    });
    control->setVisible(false);
}

bool isHeldUntilBuilt(const QWidget* control)
{
    return control && control->property(kHeldProperty).toBool();
}

bool isHeldUntilBuilt(const QAction* control)
{
    return control && control->property(kHeldProperty).toBool();
}
