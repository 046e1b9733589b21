// What the rooms tab asks of the pane: its room buttons, the pane's page, width and language, the way
// out of the session, and the pane as the parent and sign-out source of the tab's dialogs.
#include "ui/models/mgrModel.h"
#include "ui/presence/contactsView.h"
#include "ui/presence/presenceHost.h"
#include "ui/presence/presenceWidget.h"

#include <QPushButton>
#include <QStackedWidget>

void PresenceWidget::setCreateKeyEnabled(bool enabled)
{
    // The tab is built before the key row.
    if (m_createKey)
        m_createKey->setEnabled(enabled);
}

void PresenceWidget::setEventsButtonShown(bool shown)
{
    if (m_events)
        m_events->setVisible(shown);
}

void PresenceWidget::setEventsButtonEnabled(bool enabled)
{
    if (m_events)
        m_events->setEnabled(enabled);
}

bool PresenceWidget::roomsPageShown() const
{
    return !m_pages || m_pages->currentWidget() == m_roomsPage;
}

int PresenceWidget::paneWidth() const
{
    return width();
}

QString PresenceWidget::portalLanguage() const
{
    return model().ownAccountItem()->portalLanguage();
}

// Queued: signing out and exiting tear down what the menu that asked for them belongs to.
void PresenceWidget::signOut()
{
    QMetaObject::invokeMethod(m_host.object(), "traySignOut", Qt::QueuedConnection);
}

void PresenceWidget::exitApplication()
{
    QMetaObject::invokeMethod(m_host.object(), "trayExit", Qt::QueuedConnection);
}

QAbstractItemView* PresenceWidget::contactsItemView() const
{
    return m_contactsView;
}

QPoint PresenceWidget::paneTopLeft() const
{
    return mapToGlobal(QPoint(0, 0));
}
