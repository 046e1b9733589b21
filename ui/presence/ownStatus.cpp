// The own presence: the status menus, what a status entry sends, the custom messages and the away timer.
#include "base/globals.h"
#include "ui/models/mgrModel.h"
#include "ui/presence/myPresenceTab.h"
#include "ui/presence/presenceHost.h"
#include "ui/presence/presenceWidget.h"

#include <QAction>
#include <QMenu>

namespace {

// The data value is what the entry means when it is picked: one of the k...Entry codes, or the
// index of a message in m_statusEntries. Entries are checkable by default so that
// checkCurrentStatusAction() can mark the current one.
QAction* addEntry(QMenu* menu, const QString& text, int data, const QString& icon = QString(), bool checkable = true)
{
    QAction* action = icon.isEmpty() ? menu->addAction(text) : menu->addAction(QIcon(icon), text);
    action->setData(data);
    action->setCheckable(checkable);
    return action;
}

} // namespace

// Fills the pane's own menu as well as the tray's status submenu. Custom entries carry their index
// in m_statusEntries, so a menu has to be rebuilt whenever that list changes, or a pick would send
// another message.
void PresenceWidget::buildStatusMenu(QMenu* menu)
{
    if (!menu)
        return;
    // clear() deletes just the actions the menu itself owns. The picture, profile, log-out and
    // exit actions have the pane as parent, so they survive and can be added again.
    menu->clear();
    if (menu == m_statusMenu) {
        menu->addAction(m_changePicture);
        menu->addAction(m_viewMyProfile);
        menu->addSeparator();
    }
    // Adds the custom messages of one mode in list order, then a separator, even when there are
    // none. It must directly follow that mode's built-in entries, because
    // checkCurrentStatusAction() derives the mode from the position.
    const auto addCustom = [&](int mode) {
        for (int i = 0; i < m_statusEntries.size(); ++i)
            if (m_statusEntries[i].mode == mode)
                addEntry(menu, m_statusEntries[i].text, i);
        menu->addSeparator();
    };
    addEntry(menu, tr("&Available"), kAvailableEntry, QStringLiteral(":sharedWidgets/statusAvailable.png"));
    addCustom(0);
    addEntry(menu, tr("Awa&y"), kAwayEntry, QStringLiteral(":sharedWidgets/statusAway.png"));
    addCustom(1);
    addEntry(menu, tr("&Do not disturb"), kDoNotDisturbEntry, QStringLiteral(":sharedWidgets/statusDND.png"));
    // Stands in the mode 2 section because it is sent as mode 2 with a text of its own.
    addEntry(menu, tr("&Unavailable"), kUnavailableEntry);
    addCustom(2);
    addEntry(menu, tr("Create custo&m..."), kCustomEntry, QString(), false);
    menu->addSeparator();
    menu->addAction(m_logOut);
    menu->addAction(m_exitWithShortcut);
}

void PresenceWidget::checkCurrentStatusAction(QMenu* menu, bool hideLogOut)
{
    if (!menu)
        return;
    const QList<QAction*> actions = menu->actions();
    // Counts the mode by position: 0 from the top, 1 from the Away entry on, 2 from the Do not
    // disturb entry on.
    int section = 0;
    for (int i = 0; i + 1 < actions.size(); ++i) {
        QAction* action = actions[i];
        const QVariant data = action->data();
        if (data.isValid() && data.toInt() == kAwayEntry)
            section = 1;
        else if (data.isValid() && data.toInt() == kDoNotDisturbEntry)
            section = 2;
        // Text alone isn't enough, as two modes may hold the same message. With "Lunch" stored for
        // modes 0 and 1 and the header at mode 1, the entry below Away is checked and the other is
        // not.
        const bool current = action->text() == m_header->statusText() && section == m_header->mode();
        action->setChecked(current);
        if (current)
            menu->setActiveAction(action);
    }
    // One action serves this menu and both options menus, so the visibility set here shows in all
    // of them.
    m_logOut->setVisible(!hideLogOut);
}

void PresenceWidget::updateStatusMenu()
{
    checkCurrentStatusAction(m_statusMenu, false);
}

// Keeps the menu icon and the header in step. The header then serves as the record of the current
// status, which onAfkTimer(), applyIdleState() and showOffline() read back.
void PresenceWidget::showOwnStatus(int mode, const QString& shownText)
{
    m_statusMenu->setIcon(model().userModeIcon(mode));
    m_header->setStatus(mode, shownText);
}

void PresenceWidget::handleStatusAction(QAction* action)
{
    if (!action)
        return;
    if (action == m_changePicture) {
        emit changeProfilePicture();
        return;
    }
    if (action == m_viewMyProfile) {
        onViewProfile(model().ownAccountItem());
        return;
    }
    // Log out and Exit carry no entry data; their own connections do the work.
    if (!action->data().isValid())
        return;
    const int data = action->data().toInt();
    // Returns before anything is sent, so opening the dialog leaves the status and m_autoAway as
    // they were. An invalid QVariant would read as 0, the index of the first custom message, hence
    // the validity check before this.
    if (data == kCustomEntry) {
        openCustomizeStatusDialog();
        return;
    }
    int mode = 0;
    QString shown;
    switch (data) {
    case kAvailableEntry:
        shown = tr("Available");
        setMyStatus(0, QString());
        m_host.onOwnStatusChanged(onlineImagePath(), tr("Available"), 0);
        break;
    case kAwayEntry:
        mode = 1;
        shown = tr("Away");
        setMyStatus(1, QString());
        m_host.onOwnStatusChanged(trayImageForMode(1), tr("Away"), 1);
        break;
    case kDoNotDisturbEntry:
        mode = 2;
        shown = tr("Do not disturb");
        setMyStatus(2, QString());
        m_host.onOwnStatusChanged(trayImageForMode(2), tr("Do not Disturb"), 2);
        break;
    case kUnavailableEntry:
        mode = 2;
        shown = tr("Unavailable");
        // The text is what tells this status from Do not disturb, which goes out as mode 2 with an
        // empty text.
        setMyStatus(2, tr("Unavailable"));
        m_host.onOwnStatusChanged(trayImageForMode(2), tr("Unavailable"), 2);
        break;
    default:
        if (data >= 0 && data < m_statusEntries.size()) {
            const StatusMessageEntry& entry = m_statusEntries[data];
            mode = entry.mode;
            shown = entry.text;
            setMyStatus(mode, entry.text);
            m_host.onOwnStatusChanged(trayImageForMode(mode), entry.text, mode);
        } else {
            shown = action->text();
        }
        break;
    }
    showOwnStatus(mode, shown);
    // The idle timer may change the status just while the user has chosen a mode 0 one. Picking
    // Away, Do not disturb or Unavailable by hand must not be undone by mouse movement.
    m_autoAway = mode == 0;
}

void PresenceWidget::setMyStatus(int mode, const QString& text)
{
    QString kept = text;
    // Unavailable travels as the English word whatever the interface language.
    if (mode == 2 && text == tr("Unavailable"))
        kept = QStringLiteral("Unavailable");
    m_lastSentMode = mode;
    m_lastSentText = kept;
    QString toSend = kept;
    // A built-in name in the current language is sent as an empty text: mode 1 with tr("Away")
    // goes out as mode 1 and "". m_lastSentText keeps the text from before this step.
    if ((mode == 0 && kept == tr("Available")) || (mode == 1 && kept == tr("Away"))
        || (mode == 2 && kept == tr("Do not disturb")))
        toSend.clear();
    const BuddyItem* own = model().ownAccountItem();
    model().sendAfkStatus(own ? own->userId() : 0, mode, toSend);
}

// Takes the list over from the model's objects by property name, then rebuilds both menus, since
// their entries hold indexes into the old list.
void PresenceWidget::onStatusMessages()
{
    m_statusEntries.clear();
    for (const QObject* message : model().statusMessages()) {
        StatusMessageEntry entry;
        entry.mode = message->property("userMode").toInt();
        entry.id = message->property("msgId").toULongLong();
        entry.text = message->property("userModeMsg").toString();
        m_statusEntries.append(entry);
    }
    buildStatusMenu(m_statusMenu);
    rebuildTrayStatusMenu();
}

// Finds the submenu by its translated title, so that title has to match the one the tray menu was
// built with; without a match nothing is rebuilt.
void PresenceWidget::rebuildTrayStatusMenu()
{
    if (!m_trayMenu)
        return;
    const QString title = tr("Change Status");
    for (QAction* action : m_trayMenu->actions()) {
        if (action->text() == title) {
            buildStatusMenu(action->menu());
            return;
        }
    }
}

QString PresenceWidget::statusMessageText(int index) const
{
    return index >= 0 && index < m_statusEntries.size() ? m_statusEntries[index].text : QString();
}

int PresenceWidget::statusMessageMode(int index) const
{
    return index >= 0 && index < m_statusEntries.size() ? m_statusEntries[index].mode : 0;
}

uint64_t PresenceWidget::statusMessageId(int index) const
{
    return index >= 0 && index < m_statusEntries.size() ? m_statusEntries[index].id : 0;
}

// Walks the messages of one mode: pass the last result plus 1 until -1 comes back. With modes 0,
// 1, 0 and mode 0 asked for, start 0 gives 0, start 1 gives 2 and start 3 gives -1.
int PresenceWidget::nextStatusMessage(int mode, int start) const
{
    for (int i = std::max(start, 0); i < m_statusEntries.size(); ++i)
        if (m_statusEntries[i].mode == mode)
            return i;
    return -1;
}

void PresenceWidget::onAfkTimer()
{
    const BuddyItem* own = model().ownAccountItem();
    if (!own || own->userId() == 0)
        return;
    // Remembers the text while the mode is still 0, so that the end of an idle spell brings back a
    // custom message too.
    if (m_header->mode() == 0)
        m_savedText = m_header->statusText();
    const unsigned long idle = m_idleSource ? m_idleSource() : 0;
    // The timeout is in minutes and the idle time in milliseconds. A timeout of 10 gives 600000,
    // so 600000 ms still counts as active and 600001 as idle.
    applyIdleState(int64_t(m_prefs->afkTimeout) * 60000 < int64_t(idle));
}

// Acts on a change alone: the header's mode tells whether the switch was already made, so repeated
// ticks send nothing. m_autoAway stays set, which lets a later tick bring the user back.
void PresenceWidget::applyIdleState(bool idle)
{
    if (!m_autoAway)
        return;
    int mode = 0;
    QString shown;
    if (idle) {
        if (m_header->mode() == 1)
            return;
        // A single space equals no built-in name, so setMyStatus() passes it on as it is, where
        // tr("Away") would be cleared to an empty text.
        setMyStatus(1, QStringLiteral(" "));
        shown = MgrModel::presenceText(1, 0);
        mode = 1;
    } else {
        if (m_header->mode() == 0)
            return;
        shown = m_savedText;
        setMyStatus(0, m_savedText == tr("Available") ? QStringLiteral(" ") : m_savedText);
    }
    m_statusMenu->setIcon(model().userModeIcon(mode));
    m_host.onOwnStatusChanged(mode == 0 ? onlineImagePath() : trayImageForMode(1), shown, mode);
    m_header->setStatus(mode, shown);
}
