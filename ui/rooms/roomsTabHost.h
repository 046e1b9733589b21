#pragma once
// What the rooms tab asks of the pane that holds it: the favourite-rooms option, the room key field and
// the key creation, the room buttons, the pane's size and language, the way out of the session, and the
// pane as parent and sign-out source of the tab's dialogs. The presence pane implements it. GUI thread only.
#include <QPoint>
#include <QString>

class QAbstractItemView;
class QObject;
class QWidget;

class RoomsTabHost {
public:
    virtual ~RoomsTabHost() = default;

    // Applies the "only show favorite rooms" option to the rooms tab.
    virtual void applyFavoriteRoomsOption() = 0;
    // Asks the server for a key of the selected room.
    virtual void onCreateKey() = 0;
    virtual QString keyText() const = 0;
    virtual void setKeyText(const QString& text) = 0;
    // The enter-room button follows whether a room is selected.
    virtual void setEnterRoomEnabled(bool enabled) = 0;
    virtual void setCreateKeyEnabled(bool enabled) = 0;
    // The events button ("Events for selected room").
    virtual void setEventsButtonShown(bool shown) = 0;
    virtual void setEventsButtonEnabled(bool enabled) = 0;
    // True when the pane has no page stack or shows its rooms page.
    virtual bool roomsPageShown() const = 0;
    virtual int paneWidth() const = 0;
    // The own account's portal language, passed with access, role and key requests.
    virtual QString portalLanguage() const = 0;
    // The session's log-out and the program's exit, as the tray menu runs them.
    virtual void signOut() = 0;
    virtual void exitApplication() = 0;
    // The pane: parent of the events dialog; the contacts view and the pane's top-left corner on screen
    // place and feed the access dialog.
    virtual QWidget* paneWidget() = 0;
    virtual QAbstractItemView* contactsItemView() const = 0;
    virtual QPoint paneTopLeft() const = 0;
    // Emits notifySignOut() and notifyLostMgr(); dialogs that must not outlive the session listen to it.
    virtual QObject* signOutSource() = 0;
};
