#include "ui/invite/profileWidget.h"

#include "store/userRecord.h"
#include "ui/foundation/countryComboBox.h"
#include "ui/models/managerItems.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Larger pictures are shown scaled down to this side, so a full-size picture cannot stretch the dialog.
constexpr int kLargestPictureSide = 96;

} // namespace

ProfileWidget::ProfileWidget(QWidget* parent, uint64_t userId, const QString& name)
    : BaseDialog(parent)
    , m_userId(userId)
{
    setWindowModality(Qt::ApplicationModal);
    setDeleteOnClose();

    const char* const captions[RowCount] = { QT_TR_NOOP("Name"), QT_TR_NOOP("Email"), QT_TR_NOOP("Phone"),
        QT_TR_NOOP("Company"), QT_TR_NOOP("Country/Region") };
    auto* captionColumn = new QVBoxLayout;
    auto* valueColumn = new QVBoxLayout;
    for (int row = 0; row < RowCount; ++row) {
        m_captions[row] = new QLabel(tr(captions[row]), mainWidget());
        m_values[row] = new QLabel(mainWidget());
        // Names and addresses come from other people's accounts.
        m_values[row]->setTextFormat(Qt::PlainText);
        captionColumn->addWidget(m_captions[row]);
        valueColumn->addWidget(m_values[row]);
    }
    m_picture = new QLabel(mainWidget());
    m_countries = new CountryComboBox(mainWidget());
    m_countries->buildCodeNameMap();
    m_countries->hide();
    captionColumn->addWidget(m_countries);
    captionColumn->addStretch();
    valueColumn->addStretch();

    m_close = new QPushButton(tr("Close"), mainWidget());
    m_close->setAccessibleName(tr("Close"));
    m_close->setFocusPolicy(Qt::StrongFocus);
    m_close->setDefault(true);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);

    auto* details = new QHBoxLayout;
    details->setSpacing(12);
    details->addWidget(m_picture);
    details->addLayout(captionColumn);
    details->addLayout(valueColumn);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_close);
    buttons->addStretch(1);
    auto* box = new QVBoxLayout(mainWidget());
    box->addLayout(details);
    box->addStretch(1);
    box->addLayout(buttons);

    setTitle(tr("Profile - %1").arg(name));
}

void ProfileWidget::showBuddy(const BuddyItem* item)
{
    if (!item)
        return;
    fill(item->fullName(), item->email(), item->telephone(), item->company(), item->country());
    setPicture(item->profilePicture());
}

void ProfileWidget::showUserRecord(const UserRecord& record)
{
    fill(record.m_displayName, record.m_email, record.m_phone, record.m_company, record.m_country);
    fitContent();
}

void ProfileWidget::setPicture(const QPixmap& picture)
{
    if (picture.isNull()) {
        m_picture->clear();
        m_picture->hide();
    } else {
        const int side = qRound(kLargestPictureSide * scaleFactor());
        const bool large = picture.width() > side || picture.height() > side;
        m_picture->setPixmap(
            large ? picture.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation) : picture);
        m_picture->show();
    }
    fitContent();
}

void ProfileWidget::fill(
    const QString& name, const QString& email, const QString& phone, const QString& company, const QString& countryCode)
{
    m_values[NameRow]->setText(name);
    showRow(EmailRow, email);
    showRow(PhoneRow, phone);
    showRow(CompanyRow, company);
    if (countryCode.isEmpty()) {
        showRow(CountryRow, QString());
        return;
    }
    QString shown = countryCode;
    if (m_countries->setCurrentCode(countryCode) >= 0) {
        shown = m_countries->currentName();
        const QString english = m_countries->nameOfCurrentCode();
        if (shown != english)
            shown += QStringLiteral(" (") + english + QLatin1Char(')');
    }
    showRow(CountryRow, shown);
}

void ProfileWidget::showRow(Row row, const QString& text)
{
    m_values[row]->setText(text);
    m_captions[row]->setVisible(!text.isEmpty());
    m_values[row]->setVisible(!text.isEmpty());
}

void ProfileWidget::fitContent()
{
    // The dialog's sheet reaches its widgets when the dialog is polished; a layout pass before that (a
    // profile filled before it shows) styles them without it, and inside the room window the Close button
    // then took the room's dark palette instead of its face.
    ensurePolished();
    // New texts reach the frame's layout only through posted layout requests; an open profile that is
    // filled again must fit its longer texts at once.
    mainWidget()->layout()->activate();
    mainWidget()->updateGeometry();
    adjustSize();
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
