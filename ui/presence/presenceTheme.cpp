// The presence pane's light and dark looks and its scaling to the screen.
#include "base/log.h"
#include "ui/foundation/customButtons.h"
#include "ui/foundation/recDoneDialog.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/theme.h"
#include "ui/foundation/windowStyles.h"
#include "ui/presence/contactsView.h"
#include "ui/presence/myPresenceTab.h"
#include "ui/presence/presenceWidget.h"
#include "ui/rooms/roomTreeWidget.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeView>
#include <QWindow>

namespace {

// One row of an icon table: the button, its picture for the light and the dark look, and its
// unscaled icon and button sizes.
struct ButtonLook {
    QPushButton* button;
    const char* light;
    const char* dark;
    QSize icon;
    QSize size;
};

} // namespace

// Applies the current theme's colours and pictures and leaves the sizes alone. Icons are drawn at
// the m_scale that refreshUI() last stored.
void PresenceWidget::updateTheme()
{
    const bool dark = presencePaneIsDark();
    VLOG << "PresenceWidget::updateTheme: g_applyThemeToRoomsOnly? " << g_applyThemeToRoomsOnly << "; g_themeIsDark? "
         << g_themeIsDark << "; isThemeDark? " << dark;
    if (!m_header)
        return;
    const QString labelStyle = dark ? QStringLiteral("QLabel {color:white; background-color:transparent;}")
                                    : QStringLiteral("QLabel {color:black; background-color:transparent;}");
    // The cast gives the list a single element type, which the loop over a braced list needs.
    for (QLabel* label :
        { m_header->productNameLabel(), m_header->nameLabel(), static_cast<QLabel*>(m_header->statusTextLabel()) })
        label->setStyleSheet(labelStyle);
    m_roomTree->treeView()->setStyleSheet(presenceTreeStyle());
    // The contacts list follows the theme too: a sheet chosen while the window was built in another
    // theme would draw white names on the light pane.
    if (m_contactsView)
        m_contactsView->setStyleSheet(ContactsView::themedStyleSheet());
    // The sizes stay empty because the loop below sets icons alone. The pictures have to match
    // those in refreshUI(), or a change of scale would swap them.
    const ButtonLook looks[] = {
        { m_header->arrowButton(), ":sharedWidgets/downGray.png", ":sharedWidgets/downWhite.png", {}, {} },
        { m_help, ":sharedWidgets/images/help_gray.png", ":sharedWidgets/images/help_white.png", {}, {} },
        { m_options, ":/sharedWidgets/images/more_gray.png", ":/sharedWidgets/menu_ics.png", {}, {} },
        { m_events, ":sharedWidgets/editEvent.png", ":sharedWidgets/editEventWhite.png", {}, {} },
        { m_createKey, ":sharedWidgets/images/room/key_v2.png", ":sharedWidgets/images/room/key_white.png", {}, {} },
        { m_enterRoom, ":sharedWidgets/send_gray.png", ":sharedWidgets/send_white.png", {}, {} },
        { m_addContact, ":sharedWidgets/addContact.png", ":sharedWidgets/images/addContact_white.png", {}, {} },
        { m_settings, ":sharedWidgets/settings_gray.png", ":sharedWidgets/settings_white.png", {}, {} },
        { m_createRoom, ":sharedWidgets/addRoom.png", ":sharedWidgets/images/addRoom_white.png", {}, {} },
    };
    for (const ButtonLook& look : looks)
        setScaledButtonIcon(look.button, QString::fromLatin1(dark ? look.dark : look.light), m_scale);
    m_welcome->setStyles(!dark);
    // isHidden() tells whether the tree itself was hidden, as onContactsTab() does, and not
    // whether it is on screen. The right tab is therefore marked even while the whole pane is
    // hidden.
    applyTabStyles(!m_roomTree->isHidden() && m_pages->currentWidget() == m_roomsPage);
    // The pane's background is drawn in paintEvent(), not by a style sheet, so it needs a repaint
    // of its own.
    update();
}

// Fits the pane to the scale of the screen it is on. m_scale has to be set first, as updateTheme()
// and the spinner in paintEvent() use the stored value later.
void PresenceWidget::refreshUI()
{
    const bool dark = presencePaneIsDark();
    m_scale = uiScaleFactor(screen());
    const double s = m_scale;

    // Header.
    m_header->logoLabel()->setPixmap(scaledPicture(MyPresenceTab::logoImagePath(), QSize(24, 24), s));
    // Scaled contents stretch a picture of any size to the fixed box, so setPicture() needs no
    // resizing for the screen.
    m_header->pictureLabel()->setScaledContents(true);
    // Sizes are cut to whole pixels: at a factor of 1.25 the 50 becomes 62.
    m_header->pictureLabel()->setFixedSize(int(50 * s), int(50 * s));
    // Status pixmaps are loaded at 24 units and shown in an 18 unit box, so the label shrinks
    // them.
    m_header->reloadStatusPixmaps(s);
    m_header->statusIconLabel()->setScaledContents(true);
    m_header->statusIconLabel()->setFixedSize(int(18 * s), int(18 * s));
    setScaledIconAndSize(m_header->arrowButton(), QSize(20, 20), QSize(12, 12),
        dark ? QStringLiteral(":sharedWidgets/downWhite.png") : QStringLiteral(":sharedWidgets/downGray.png"), s);

    // Buttons.
    const ButtonLook looks[] = {
        { m_addContact, ":sharedWidgets/addContact.png", ":sharedWidgets/images/addContact_white.png", { 24, 24 },
            { 28, 28 } },
        { m_settings, ":sharedWidgets/settings_gray.png", ":sharedWidgets/settings_white.png", { 26, 26 }, { 30, 30 } },
        { m_help, ":sharedWidgets/images/help_gray.png", ":sharedWidgets/images/help_white.png", { 26, 26 },
            { 30, 30 } },
        { m_options, ":/sharedWidgets/images/more_gray.png", ":/sharedWidgets/menu_ics.png", { 24, 24 }, { 28, 28 } },
        { m_createRoom, ":sharedWidgets/addRoom.png", ":sharedWidgets/images/addRoom_white.png", { 24, 24 },
            { 28, 28 } },
        { m_events, ":sharedWidgets/editEvent.png", ":sharedWidgets/editEventWhite.png", { 24, 24 }, { 28, 28 } },
        { m_createKey, ":sharedWidgets/images/room/key_v2.png", ":sharedWidgets/images/room/key_white.png", { 24, 24 },
            { 28, 28 } },
        { m_enterRoom, ":sharedWidgets/send_gray.png", ":sharedWidgets/send_white.png", { 24, 24 }, { 28, 28 } },
    };
    // The call takes the button size before the icon size, the reverse of the order in ButtonLook.
    for (const ButtonLook& look : looks)
        setScaledIconAndSize(look.button, look.size, look.icon, QString::fromLatin1(dark ? look.dark : look.light), s);

    // Key field and bottom bar.
    sizeKeyField(s);

    // Tab buttons.
    sizeTabButton(m_contactsTab);
    sizeTabButton(m_roomsTab);

    // The rooms tree's icons: the door picture at a height of 16 scaled pixels.
    const QSize door = QPixmap(QStringLiteral(":sharedWidgets/door.png")).size();
    // The width follows the picture's proportions. At a factor of 1.5 the height is 24, and a 20 x
    // 30 picture gives 20 * 24 / 30 = 16. Multiplying first matters, as 20 / 30 is 0 in integers.
    // A picture that fails to load has height 0 and is skipped, which avoids a division by zero.
    const int doorHeight = int(16 * s);
    if (door.height() > 0)
        m_roomTree->treeView()->setIconSize(QSize(door.width() * doorHeight / door.height(), doorHeight));
}
