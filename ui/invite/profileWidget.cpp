#include "ui/invite/profileWidget.h"

#include "ui/models/managerItems.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kPictureSide = 96;

} // namespace

ProfileWidget::ProfileWidget(QWidget* pane, uint64_t userId, const QString& displayName)
    : BaseDialog(pane)
    , m_userId(userId)
{
    setDeleteOnClose();
    setTitle(displayName);
    m_picture = new QLabel(mainWidget());
    m_picture->setFixedSize(kPictureSide, kPictureSide);
    m_details = new QLabel(mainWidget());
    m_details->setTextFormat(Qt::PlainText);
    m_ok = new QPushButton(tr("OK"), mainWidget());
    connect(m_ok, &QPushButton::clicked, this, &QWidget::close);
    auto* row = new QHBoxLayout;
    row->addWidget(m_picture);
    row->addWidget(m_details, 1);
    auto* box = new QVBoxLayout(mainWidget());
    box->addLayout(row);
    box->addWidget(m_ok, 0, Qt::AlignRight);
}

void ProfileWidget::showBuddy(const BuddyItem* item)
{
    if (!item)
        return;
    const QPixmap picture = item->profilePicture();
    m_picture->setPixmap(picture.scaled(kPictureSide, kPictureSide, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    QStringList lines;
    lines << item->fullName() << item->email() << item->telephone() << item->company() << item->country();
    lines.removeAll(QString());
    m_details->setText(lines.join(QLatin1Char('\n')));
}

void ProfileWidget::reject()
{
    close();
}

void ProfileWidget::closeEvent(QCloseEvent* event)
{
    // However it closes, the owners learn of it through accepted().
    if (isVisible())
        accept();
    event->accept();
}
