/*
 * Builds one check box per tool-bar button and keeps three things in step: the boxes, the room
 * window's ToolbarConfig and the stored copy for the session kind. A click or a reset runs
 * applyChanges, which writes the boxes into the configuration and then saves or removes the stored
 * copy, as two flags decide. madeChange is emitted after that, so a listener reads the new values.
 * Permissions hide boxes but leave their check state alone. After each show the dialog's rectangle
 * is fitted to the screen.
 */
#include "ui/room/customizeToolbarDlg.h"

#include "base/log.h"
#include "protocol/roomRoles.h"
#include "store/permissionIds.h"
#include "ui/room/roomWidget.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopWidget>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace {
// flag is both the button flag and the index into m_boxes. text is only marked for translation in
// the table and is translated when a dialog is built, since no translator need be installed when
// static data is initialised.
struct BoxDef {
    int flag;
    const char* text;
    const char* icon;
};
// In the order of creation.
const BoxDef kBoxes[] = {
    { ToolbarConfig::People, QT_TRANSLATE_NOOP("RoomWidget", "People"), ":sharedWidgets/images/room/people_v2.png" },
    { ToolbarConfig::Content, QT_TRANSLATE_NOOP("RoomWidget", "Content"), ":sharedWidgets/images/room/content_v2.png" },
    { ToolbarConfig::Chat, QT_TRANSLATE_NOOP("RoomWidget", "Chat"), ":sharedWidgets/images/room/chat_v2.png" },
    { ToolbarConfig::Questions, QT_TRANSLATE_NOOP("RoomWidget", "Question manager"),
        ":sharedWidgets/images/room/question_v2.png" },
    { ToolbarConfig::RaiseHand, QT_TRANSLATE_NOOP("RoomWidget", "Raise hand"),
        ":sharedWidgets/images/room/hand_v2.png" },
    { ToolbarConfig::Applaud, QT_TRANSLATE_NOOP("RoomWidget", "Applaud"), ":sharedWidgets/images/room/clap_v2.png" },
    { ToolbarConfig::Share, QT_TRANSLATE_NOOP("RoomWidget", "Share"), ":sharedWidgets/images/room/share_dark.png" },
    { ToolbarConfig::Snap, QT_TRANSLATE_NOOP("RoomWidget", "Snap"), ":sharedWidgets/images/room/snap_dark.png" },
    { ToolbarConfig::Whiteboard, QT_TRANSLATE_NOOP("RoomWidget", "Add whiteboard"),
        ":sharedWidgets/images/room/whiteboard_v2.png" },
    { ToolbarConfig::FileTransfer, QT_TRANSLATE_NOOP("RoomWidget", "File transfer"),
        ":sharedWidgets/images/room/filetransfer_v2.png" },
    { ToolbarConfig::Keys, QT_TRANSLATE_NOOP("RoomWidget", "Keys"), ":sharedWidgets/images/room/key_v2.png" },
    { ToolbarConfig::Record, QT_TRANSLATE_NOOP("RoomWidget", "Record"), ":sharedWidgets/images/room/record_v2.png" },
    { ToolbarConfig::PhoneBridge, QT_TRANSLATE_NOOP("RoomWidget", "Phone bridge"),
        ":sharedWidgets/images/room/call_v2.png" },
    { ToolbarConfig::Microphone, QT_TRANSLATE_NOOP("RoomWidget", "Microphone"),
        ":sharedWidgets/images/room/micon_v2.png" },
    { ToolbarConfig::Speaker, QT_TRANSLATE_NOOP("RoomWidget", "Speaker"),
        ":sharedWidgets/images/room/speakeron_v2.png" },
    { ToolbarConfig::Video, QT_TRANSLATE_NOOP("RoomWidget", "Video"), ":sharedWidgets/images/room/cameraon_v2.png" },
    { ToolbarConfig::DeleteAll, QT_TRANSLATE_NOOP("RoomWidget", "Delete all content"), ":sharedWidgets/deleteAll.png" },
};
// The order of the list.
const int kListOrder[] = { ToolbarConfig::People, ToolbarConfig::Content, ToolbarConfig::Chat, ToolbarConfig::Questions,
    ToolbarConfig::RaiseHand, ToolbarConfig::Applaud, ToolbarConfig::Whiteboard, ToolbarConfig::Snap,
    ToolbarConfig::Share, ToolbarConfig::FileTransfer, ToolbarConfig::Keys, ToolbarConfig::Record,
    ToolbarConfig::PhoneBridge, ToolbarConfig::Microphone, ToolbarConfig::Speaker, ToolbarConfig::Video,
    ToolbarConfig::DeleteAll };

// The context must match the one in the QT_TRANSLATE_NOOP marks above; otherwise the lookup fails
// and the source text is returned.
QString roomText(const char* text)
{
    return QCoreApplication::translate("RoomWidget", text);
}
} // namespace

CustomizeToolbarDlg::CustomizeToolbarDlg(ToolbarConfig* config, RoomWidget* room)
    : BaseDialog(room)
    , m_room(room)
    , m_config(config)
{
    setTitle(roomText("Add or remove buttons"), false);

    for (const BoxDef& def : kBoxes) {
        auto* box = new QCheckBox(roomText(def.text));
        box->setIcon(QIcon(QString::fromLatin1(def.icon)));
        // clicked comes from user actions and not from setChecked, so showConfig can fill the
        // boxes without storing anything.
        connect(box, &QCheckBox::clicked, this, qOverload<bool>(&CustomizeToolbarDlg::onCheckboxClicked));
        m_boxes[size_t(def.flag)] = box;
    }
    m_resetButton = new QPushButton(roomText("Reset to defaults"));
    m_resetButton->setToolTip(roomText("Reset toolbar to defaults"));
    connect(m_resetButton, &QPushButton::clicked, this, &CustomizeToolbarDlg::onResetDefaults);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(m_resetButton);

    m_listWidget = new QWidget;
    auto* list = new QVBoxLayout(m_listWidget);
    list->setSpacing(4);
    // Adding a box here makes it a child of m_listWidget. Each flag in kListOrder needs an entry
    // in kBoxes, or a null box would be added.
    for (int flag : kListOrder)
        list->addWidget(m_boxes[size_t(flag)]);
    m_scrollArea = new QScrollArea;
    m_scrollArea->setContentsMargins(0, 0, 0, 0);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_scrollArea->setWidget(m_listWidget);

    auto* main = new QVBoxLayout(mainWidget());
    main->setContentsMargins(0, 0, 0, 0);
    main->addWidget(m_scrollArea, 1);
    main->addLayout(buttonRow);
    setMinimumWidth(240);

    // Must follow the layout code: setVisible(true) on a box that still has no parent would open
    // it as a window of its own.
    applyPermissions();
    showConfig(*m_config);
    setSizeGripEnabled(true);
    adjustSize();
}

CustomizeToolbarDlg::~CustomizeToolbarDlg() = default;

// The null test skips the flag without a box. Hidden boxes are set too, so applyChanges later
// writes their values back unchanged.
void CustomizeToolbarDlg::showConfig(const ToolbarConfig& config)
{
    for (int flag = 0; flag < kBoxCount; ++flag) {
        if (m_boxes[size_t(flag)])
            m_boxes[size_t(flag)]->setChecked(config.flag(flag));
    }
}

// Can be run again when permissions change. In a breakout, Chat and Questions keep the visibility
// they had; for a kind other than the three tested below, so do Keys and Phone bridge.
void CustomizeToolbarDlg::applyPermissions()
{
    RoomWidget* r = m_room;
    auto show = [this](int flag, bool on) { m_boxes[size_t(flag)]->setVisible(on); };
    show(ToolbarConfig::People, r->hasPermission(RoomPermission::People));
    // One flag serves both roles with its own text and permission. Both branches set the text, so
    // a repeated call follows a change of role.
    if (r->isParticipant()) {
        m_boxes[ToolbarConfig::Content]->setText(roomText("Handouts"));
        show(ToolbarConfig::Content, r->hasPermission(RoomPermission::Handouts));
    } else {
        m_boxes[ToolbarConfig::Content]->setText(roomText("Content"));
        show(ToolbarConfig::Content, r->hasPermission(RoomPermission::ContentPanel));
    }
    show(ToolbarConfig::RaiseHand, r->hasPermission(RoomPermission::RaiseHand));
    show(ToolbarConfig::Applaud, r->hasPermission(RoomPermission::Applaud));
    show(ToolbarConfig::Share, r->hasPermission(RoomPermission::Share));
    show(ToolbarConfig::Snap, r->hasPermission(RoomPermission::Snapshots));
    show(ToolbarConfig::Whiteboard, r->hasPermission(RoomPermission::ModifyContent));
    show(ToolbarConfig::FileTransfer, false);
    show(ToolbarConfig::Record, r->recordingAllowed());
    show(ToolbarConfig::Microphone, false);
    show(ToolbarConfig::Speaker, false);
    show(ToolbarConfig::Video, false);
    show(ToolbarConfig::DeleteAll, r->hasPermission(RoomPermission::DeleteContent));
    const int kind = r->sessionKind();
    // Stays false for a private call, so the step after the branches does not show the Phone
    // bridge box again.
    bool bridgeRule = false;
    if (kind == SessionKindOrdinary) {
        show(ToolbarConfig::Chat, r->hasPermission(RoomPermission::RoomChat));
        show(ToolbarConfig::Questions,
            r->hasPermission(RoomPermission::ViewAllQuestions) || r->hasPermission(RoomPermission::AddQuestions));
        show(ToolbarConfig::Keys, r->hasPermission(RoomPermission::CreateKeys));
        bridgeRule = true;
    } else if (kind == SessionKindPrivateCall) {
        for (int flag : { ToolbarConfig::Chat, ToolbarConfig::Questions, ToolbarConfig::Keys,
                 ToolbarConfig::PhoneBridge, ToolbarConfig::Microphone, ToolbarConfig::Speaker, ToolbarConfig::Video })
            show(flag, false);
    } else if (kind == SessionKindBreakout) {
        show(ToolbarConfig::Keys, false);
        bridgeRule = true;
    }
    if (bridgeRule)
        show(ToolbarConfig::PhoneBridge, r->audioBridgeAllowed());
    adjustSize();
}

bool CustomizeToolbarDlg::isChanged() const
{
    for (int flag = 0; flag < kBoxCount; ++flag) {
        if (m_boxes[size_t(flag)] && m_boxes[size_t(flag)]->isChecked() != m_config->flag(flag))
            return true;
    }
    return false;
}

void CustomizeToolbarDlg::applyChanges()
{
    // Taken before the loop, which makes the configuration equal to the boxes; isChanged would
    // return false afterwards.
    const bool changed = isChanged();
    for (int flag = 0; flag < kBoxCount; ++flag) {
        if (m_boxes[size_t(flag)])
            m_config->setFlag(flag, m_boxes[size_t(flag)]->isChecked());
    }
    const int kind = m_room->sessionKind();
    // m_resetPending stays set after a reset, so m_changedByClick decides between the branches.
    // Example: a reset removes the stored copy; a click on Chat after it sets m_changedByClick,
    // and the new configuration is saved. With neither a click nor a reset, the store is left
    // alone.
    if (m_resetPending && !m_changedByClick)
        ToolbarConfigStore::remove(kind);
    else if (changed && m_changedByClick)
        ToolbarConfigStore::save(kind, m_config->toString());
}

void CustomizeToolbarDlg::onResetDefaults()
{
    // Built at the first reset and kept, so later resets reuse the session kind and role read
    // then.
    if (!m_defaults)
        m_defaults = std::make_unique<ToolbarConfig>(m_room->sessionKind(), m_room->meetingRole());
    showConfig(*m_defaults);
    applyPermissions();
    // Both flags must be set before applyChanges reads them; a leftover m_changedByClick would
    // keep it from removing the stored copy.
    m_resetPending = true;
    m_changedByClick = false;
    applyChanges();
    emit madeChange();
}

void CustomizeToolbarDlg::onSave()
{
    applyChanges();
    onClose();
}

void CustomizeToolbarDlg::onClose()
{
    hide();
    emit dlgClosed();
}

void CustomizeToolbarDlg::onCheckboxClicked(bool)
{
    // The argument is not needed, because applyChanges reads the state of all boxes.
    m_changedByClick = true;
    applyChanges();
    emit madeChange();
}

void CustomizeToolbarDlg::onCheckboxClicked()
{
    onCheckboxClicked(true);
}

QRect CustomizeToolbarDlg::fittedGeometry(
    const QRect& g, const QRect& a, bool scrollBarVisible, int listHeight, int scrollAreaHeight)
{
    QRect r = g;
    // Too tall for the area: cut to 8 pixels less and centred. Example: 240 x 1100 in an area of
    // 1920 x 1040 at 0,0 gets height 1032, left 959 - 119 = 840 and top 519 - 515 = 4.
    if (r.height() > a.height()) {
        const int height = a.height() - 8;
        const int width = r.width();
        const int left = (a.left() + a.right()) / 2 - (width - 1) / 2;
        const int top = (a.top() + a.bottom()) / 2 - (height - 1) / 2;
        return QRect(left, top, width, height);
    }
    // Grows by the part of the list that is scrolled out of view. Example in a 1040 high area:
    // height 400, list 700 and scroll area 320 give 780; a list of 1100 would give 1180, which is
    // limited to 1032.
    if (r.height() < a.height() && scrollBarVisible) {
        int height = r.height() + (listHeight - scrollAreaHeight);
        if (height >= a.height())
            height = a.height() - 8;
        r.setHeight(height);
    }
    // QRect's bottom is the last row inside, 1039 for a height of 1040 from 0. Both moves keep the
    // size, and the top is checked last, so it has the final say.
    if (r.bottom() > a.bottom())
        r.moveBottom(a.bottom() - 2);
    if (r.top() < a.top())
        r.moveTop(a.top() + 2);
    return r;
}

void CustomizeToolbarDlg::onUpdateGeometry()
{
    // windowHandle is null until the dialog has a native window; the primary screen stands in
    // then.
    QScreen* screen = windowHandle() ? windowHandle()->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect g = geometry();
    const QRect fitted = fittedGeometry(g, screen->availableGeometry(), m_scrollArea->verticalScrollBar()->isVisible(),
        m_listWidget->height(), m_scrollArea->height());
    if (fitted != g)
        setGeometry(fitted);
}

void CustomizeToolbarDlg::leaveEvent(QEvent* event)
{
    BaseDialog::leaveEvent(event);
    // Goes through closeEvent, so leaving the dialog and closing its window both end in onClose
    // and emit dlgClosed.
    close();
}

void CustomizeToolbarDlg::closeEvent(QCloseEvent* event)
{
    event->accept();
    onClose();
}

void CustomizeToolbarDlg::showEvent(QShowEvent* event)
{
    BaseDialog::showEvent(event);
    // Deferred to the event loop so that the layout can settle first; the scroll bar's visibility
    // and the two heights are read from it. With this as context, the call is dropped if the
    // dialog is destroyed before.
    QTimer::singleShot(0, this, &CustomizeToolbarDlg::onUpdateGeometry);
}
