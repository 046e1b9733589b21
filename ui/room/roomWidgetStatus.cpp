// The room window's status strip: the room message that a presenter sets for everybody, its editor and
// wire message, and the Press-mode indicator of the Vessra edition.
#include "base/globals.h"
#include "base/log.h"
#include "protocol/roomRoles.h"
#include "ui/foundation/editTextDialog.h"
#include "ui/foundation/shownText.h"
#include "ui/room/roomWidget.h"
#include "ui/sharing/mediaWidget.h"

#include <QLabel>
#include <QTextDocument>

void RoomWidget::updateStatusStrip()
{
    if (!m_roomStatusRow)
        return;
    const bool message = m_statusMessageLabel && m_statusMessageLabel->text().trimmed().size() >= 2;
    const bool event = m_statusCompanionLabel && m_statusCompanionLabel->text().trimmed().size() >= 2;
    m_roomStatusRow->setVisible(message || event);
}

void RoomWidget::onSetRoomStatusMsg(const QString& text)
{
    m_roomMessage = text;
    if (sessionKind() == SessionKindPrivateCall)
        return;
    m_statusMessageLabel->setText(text);
    m_statusMessageLabel->setToolTip(toolTipText(text));
    updateStatusStrip();
}

void RoomWidget::onEditStatus()
{
    if (m_roomMessageEditor)
        m_roomMessageEditor->deleteLater();
    auto* editor = new EditTextDialog(this, roomName(), tr("Room message"), m_roomMessage, 150, 2);
    m_roomMessageEditor = editor;
    connect(editor, &QDialog::accepted, this, &RoomWidget::onEditStatusOk);
    connect(editor, &EditTextDialog::dlgClosed, this, &RoomWidget::onEditStatusClosed);
    editor->show();
}

void RoomWidget::onEditStatusOk()
{
    if (!m_roomMessageEditor)
        return;
    // Markup typed by the user is dropped; the brackets that remain cannot start any.
    // Text that holds no markup is taken as it is: read as rich text, a lone "<" would vanish.
    QString text = m_roomMessageEditor->text();
    if (Qt::mightBeRichText(text)) {
        QTextDocument document;
        document.setHtml(text);
        text = document.toPlainText();
    }
    text.replace(QLatin1Char('<'), QLatin1Char('(')).replace(QLatin1Char('>'), QLatin1Char(')'));
    sendSetRoomStatusMsg(text);
    m_statusMessageLabel->setText(text);
    m_statusMessageLabel->setToolTip(toolTipText(text));
    updateStatusStrip();
    m_roomMessage = text;
    m_roomMessageEditor->deleteLater();
    m_roomMessageEditor = nullptr;
}

void RoomWidget::onEditStatusClosed()
{
    if (m_roomMessageEditor)
        m_roomMessageEditor->deleteLater();
    m_roomMessageEditor = nullptr;
}

// ---- Press mode ----

void RoomWidget::startPressTimer()
{
    if (!m_pressTimer) {
        m_pressTimer = new QTimer(this);
        connect(m_pressTimer, &QTimer::timeout, this, &RoomWidget::checkPressSafe);
    }
    m_pressTimer->start(1000);
}

void RoomWidget::checkPressSafe()
{
    const bool safe = isPressSafe();
    if (safe == m_pressFlag && m_pressLabel && !m_pressLabel->isHidden())
        return;
    m_pressFlag = safe;
    sendPressState(safe ? 1 : 0);
    onPressState(ownUserId(), safe);
    if (safe)
        VLOG << QStringLiteral("___uEvent46  ___ Remote control restored because Press is OFF.  Room(id=%1, name=%2)")
                    .arg(roomId())
                    .arg(roomName());
    else
        VLOG << QStringLiteral("___uEvent47   ___ Remote control limited because Press is ON.  Room(id=%1, name=%2)")
                    .arg(roomId())
                    .arg(roomName());
}

void RoomWidget::onPressState(uint64_t userId, bool safe)
{
    if (m_pressLabel) {
        m_pressLabel->setText(safe ? tr("Press: OFF") : tr("Press: ON"));
        m_pressLabel->show();
    }
    if (m_perfWarnLabel) {
        m_perfWarnLabel->setPixmap(QPixmap(
            safe ? QStringLiteral(":sharedWidgets/perfGood.png") : QStringLiteral(":sharedWidgets/perfBad.png")));
        m_perfWarnLabel->show();
    }
    // The user's shared screen, while its tile is in the room, shows the same state.
    for (MediaWidget* tile : mediaTiles()) {
        if (tile->m_userId == userId && tile->streamType() == StreamDesktop) {
            tile->setPressMode(safe);
            break;
        }
    }
}
