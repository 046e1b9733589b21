// The notice of a running content export under the content tree: in progress until the export ends or
// the user cancels it, then its result for as long as the user's setting says.
#include "base/log.h"
#include "base/userPrefs.h"
#include "ui/content/contentTree.h"
#include "ui/room/roomWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {
// Below this the notice would vanish before it is read; the five seconds of the default stand.
constexpr int kShortestNoticeMs = 4993;
constexpr int kDefaultNoticeMs = 5000;
} // namespace

void RoomWidget::connectContentExport()
{
    if (!m_contentTreeView)
        return;
    connect(m_contentTreeView, &ContentTree::exportStatusChanged, this, &RoomWidget::onContentExportStatusChanged);
    // An export waits for its content as long as the room takes to send it, which may be never.
    if (m_exportStatusStrip && !m_exportCancelButton) {
        m_exportCancelButton = new QPushButton(tr("Cancel"), m_exportStatusStrip);
        m_exportCancelButton->setAccessibleName(tr("Cancel export"));
        m_exportCancelButton->hide();
        if (auto* row = qobject_cast<QHBoxLayout*>(m_exportStatusStrip->layout()))
            row->addWidget(m_exportCancelButton);
        connect(m_exportCancelButton, &QPushButton::clicked, m_contentTreeView, &ContentTree::onCancelExport);
    }
}

void RoomWidget::onContentExportStatusChanged(int status)
{
    qCInfo(logCategoryContent).noquote() << QStringLiteral("RoomWidget::onContentExportStatusChanged: ")
            + QString::number(status);
    m_exportStatusTimer.stop();
    UserPrefs prefs;
    prefs.load();
    int interval = prefs.exportFinishedMsgDurationSeconds * 1000;
    if (interval < kShortestNoticeMs)
        interval = kDefaultNoticeMs;
    m_exportStatusTimer.setInterval(interval);
    qCInfo(logCategoryContent).noquote() << QStringLiteral(
                                                "RoomWidget::onContentExportStatusChanged: timeout duration = ")
            + QString::number(interval);
    if (!m_exportStatusLabel || !m_exportStatusStrip)
        return;
    if (m_exportCancelButton)
        m_exportCancelButton->setVisible(status == 0);
    switch (status) {
    case 0:
        m_exportStatusLabel->setText(tr("Export in progress..."));
        break;
    case 1:
        m_exportStatusLabel->setText(tr("Export finished."));
        m_exportStatusTimer.start();
        break;
    case 2:
        m_exportStatusLabel->setText(tr("Export canceled."));
        m_exportStatusTimer.start();
        break;
    default:
        m_exportStatusStrip->hide();
        return;
    }
    m_exportStatusStrip->show();
}
