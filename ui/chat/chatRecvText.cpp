/*
 * Builds the actions of the chat history view and its context menu, and keeps the automatic
 * translation setting. The state lives in the owning ChatWidget: the view reads it to label its
 * menu and asks the owner to change it, while print, save and delete go straight to the owner's
 * slots. The stored setting is copied into the owner when a view is made and again whenever a menu
 * is built.
 */
#include "ui/chat/chatRecvText.h"

#include "base/userPrefs.h"
#include "protocol/roomApi.h"
#include "store/permissionIds.h"
#include "ui/chat/chatWidget.h"
#include "ui/foundation/theme.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QScrollBar>

#include <memory>

namespace {

const char* const kAutoTranslateKey = "showChatTranslation";

// QMenu shows what follows the tab in its shortcut column, so "&Copy" becomes "&Copy", a tab and
// "Ctrl+C" without any shortcut being set on the action.
QString withShortcut(const QString& text, QKeySequence::StandardKey key)
{
    return text + QLatin1Char('\t') + QKeySequence(key).toString(QKeySequence::PortableText);
}

} // namespace

bool storedAutoTranslate(bool fallback)
{
    PVQSettings settings;
    settings.beginGroup(QStringLiteral("Settings"));
    const QVariant value = settings.value(QString::fromLatin1(kAutoTranslateKey));
    // Only a missing entry gives the fallback; a stored "false" is a valid value and wins over a
    // fallback of true.
    return value.isValid() ? variantToBool(value) : fallback;
}

void storeAutoTranslate(bool on)
{
    PVQSettings settings;
    settings.beginGroup(QStringLiteral("Settings"));
    settings.setValue(QString::fromLatin1(kAutoTranslateKey), on ? QStringLiteral("true") : QStringLiteral("false"));
}

ChatRecvText::ChatRecvText(ChatWidget* owner)
    : QTextBrowser(owner)
    , m_owner(owner)
{
    // Making a view overwrites the owner's flag. ChatWidget::saveToFile makes its hidden export
    // view late, and therefore puts the flag back afterwards.
    m_owner->setAutoTranslateFlag(storedAutoTranslate(m_owner->translationEnabled()));

    m_copyAction = new QAction(withShortcut(tr("&Copy"), QKeySequence::Copy), this);
    m_copyAction->setShortcut(QKeySequence::Copy);
    m_copyAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(m_copyAction, &QAction::triggered, this, &ChatRecvText::onCopy);
    addAction(m_copyAction);

    // Has no shortcut of its own, only the label: the text browser handles the key itself.
    m_selectAllAction = new QAction(withShortcut(tr("Select &all"), QKeySequence::SelectAll), this);
    connect(m_selectAllAction, &QAction::triggered, this, &ChatRecvText::onSelectAll);
    addAction(m_selectAllAction);

    m_translateAction = new QAction(tr("Turn &translate chat off"), this);
    m_translateAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+t")));
    // Works wherever the focus is in the window, unlike Copy, which needs it in this view.
    m_translateAction->setShortcutContext(Qt::WindowShortcut);
    connect(m_translateAction, &QAction::triggered, this, &ChatRecvText::onTranslateAct);
    addAction(m_translateAction);

    m_printAction = new QAction(tr("&Print"), this);
    m_saveAction = new QAction(tr("&Save as..."), this);
    m_deleteHistoryAction = new QAction(tr("&Delete chat history"), this);
    connect(m_printAction, &QAction::triggered, m_owner, &ChatWidget::onPrintButton);
    connect(m_saveAction, &QAction::triggered, m_owner, &ChatWidget::onSaveButton);
    connect(m_deleteHistoryAction, &QAction::triggered, m_owner, &ChatWidget::askDeleteHistory);
}

void ChatRecvText::onTranslateAct()
{
    m_owner->setAutoTranslate(!m_owner->autoTranslate());
}

void ChatRecvText::onCopy()
{
    copy();
}

void ChatRecvText::onSelectAll()
{
    selectAll();
}

void ChatRecvText::keyPressEvent(QKeyEvent* event)
{
    QTextBrowser::keyPressEvent(event);
    // The modifiers must be Ctrl alone, so Ctrl+Shift+C does not copy here.
    if (event->modifiers() == Qt::ControlModifier && (event->key() == Qt::Key_C || event->key() == Qt::Key_Control))
        onCopy();
}

QMenu* ChatRecvText::buildContextMenu()
{
    // Read again so the label below matches the stored setting; with nothing stored, the menu
    // takes translation as off.
    m_owner->setAutoTranslateFlag(storedAutoTranslate(false));
    auto* menu = new QMenu(this);
    menu->setStyleSheet(g_menuStyle);
    menu->addAction(m_copyAction);
    menu->addAction(m_selectAllAction);
    menu->addSeparator();
    RoomApi* room = m_owner->room();
    // Without a room neither Print nor Save is offered.
    if (room && room->hasPermission(RoomPermission::Print))
        menu->addAction(m_printAction);
    if (room && room->hasPermission(RoomPermission::Export))
        menu->addAction(m_saveAction);
    if (m_owner->canDelete) {
        menu->addSeparator();
        menu->addAction(m_deleteHistoryAction);
    }
    // A menu built earlier may still be open and hold this action. Once that menu is gone, the
    // destroyed handler below has set the pointer to null and the delete does nothing.
    delete m_menuTranslateAction;
    // The menu owns this action, and it is made anew each time so that its text follows the
    // current state. When translation is disabled it is left out but still goes with the menu.
    m_menuTranslateAction
        = new QAction(m_owner->autoTranslate() ? tr("Turn &translate chat off") : tr("Turn &translate chat on"), menu);
    m_menuTranslateAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+t")));
    m_menuTranslateAction->setShortcutVisibleInContextMenu(true);
    connect(m_menuTranslateAction, &QAction::triggered, this, &ChatRecvText::onTranslateAct);
    connect(m_menuTranslateAction, &QObject::destroyed, this, [this] { m_menuTranslateAction = nullptr; });
    if (m_owner->translationEnabled()) {
        menu->addSeparator();
        menu->addAction(m_menuTranslateAction);
    }
    return menu;
}

void ChatRecvText::contextMenuEvent(QContextMenuEvent* event)
{
    // Deleting the menu leaves the shared actions alone, as their parent is the view.
    std::unique_ptr<QMenu> menu(buildContextMenu());
    menu->exec(event->globalPos());
}

void ChatRecvText::scrollToEnd()
{
    QScrollBar* bar = verticalScrollBar();
    // The bar also counts as not visible while the view itself is hidden, however long the text.
    if (bar && bar->isVisible())
        bar->setValue(bar->maximum());
    else
        ensureCursorVisible();
}
