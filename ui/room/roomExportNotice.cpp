// The content export's notice under the content tree.
#include "ui/room/roomExportNotice.h"

#include "base/log.h"
#include "base/userPrefs.h"
#include "ui/content/contentTree.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {
// Below this the notice would vanish before it is read; the five seconds of the default stand.
constexpr int kShortestNoticeMs = 4993;
} // namespace

RoomExportNotice::RoomExportNotice(QWidget* parent, const QString& fontFamily)
{
    m_strip = new QWidget(parent);
    m_label = new QLabel(m_strip);
    m_label->setStyleSheet(
        QStringLiteral("QLabel { background-color: white; color: green; padding: 4px; border: 1px solid grey; }"));
    QFont font(fontFamily, 10);
    font.setItalic(true);
    m_label->setFont(font);
    auto* row = new QHBoxLayout(m_strip);
    row->setContentsMargins(4, 4, 4, 4);
    row->addWidget(m_label);
    m_strip->hide();
    m_timer.setInterval(kDefaultNoticeMs);
    QPointer<QWidget> strip = m_strip;
    connect(&m_timer, &QTimer::timeout, this, [strip] {
        if (strip)
            strip->hide();
    });
}

void RoomExportNotice::followTree(ContentTree* tree)
{
    if (!tree || m_cancelButton)
        return;
    connect(tree, &ContentTree::exportStatusChanged, this, &RoomExportNotice::onStatusChanged);
    // An export waits for its content as long as the room takes to send it, which may be never.
    m_cancelButton = new QPushButton(tr("Cancel"), m_strip);
    m_cancelButton->setAccessibleName(tr("Cancel export"));
    m_cancelButton->hide();
    if (auto* row = qobject_cast<QHBoxLayout*>(m_strip->layout()))
        row->addWidget(m_cancelButton);
    connect(m_cancelButton, &QPushButton::clicked, tree, &ContentTree::onCancelExport);
}

void RoomExportNotice::onStatusChanged(int status)
{
    qCInfo(logCategoryContent).noquote() << QStringLiteral("Content export status: ") + QString::number(status);
    m_timer.stop();
    UserPrefs prefs;
    prefs.load();
    int interval = prefs.exportFinishedMsgDurationSeconds * 1000;
    if (interval < kShortestNoticeMs)
        interval = kDefaultNoticeMs;
    m_timer.setInterval(interval);
    qCInfo(logCategoryContent).noquote() << QStringLiteral("Content export notice: timeout duration = ")
            + QString::number(interval);
    if (m_cancelButton)
        m_cancelButton->setVisible(status == 0);
    switch (status) {
    case 0:
        m_label->setText(tr("Export in progress..."));
        break;
    case 1:
        m_label->setText(tr("Export finished."));
        m_timer.start();
        break;
    case 2:
        m_label->setText(tr("Export canceled."));
        m_timer.start();
        break;
    default:
        m_strip->hide();
        return;
    }
    m_strip->show();
}
