#include "ui/content/hostedVideoProperties.h"

#include "base/globals.h"
#include "base/userPrefs.h"
#include "store/dbItem.h"
#include "ui/content/contentTree.h"
#include "ui/content/propertiesDialogParts.h"
#include "ui/foundation/shownText.h"
#include "ui/foundation/vDialog.h"

#include <QCloseEvent>
#include <QDate>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString twoDigits(int n)
{
    return n < 10 ? QStringLiteral("0") + QString::number(n) : QString::number(n);
}

QString fixedTwo(uint64_t bytes, int shift)
{
    // Single precision, as the service's other clients print it.
    const float quotient = float(bytes) / float(uint64_t(1) << shift);
    return QString::number(double(quotient), 'f', 2);
}

} // namespace

HostedVideoProperties::HostedVideoProperties(const Guid& itemId, quint16 sortIndex, ContentTree* tree)
    : BaseDialog(nullptr)
    , m_itemId(itemId)
    , m_sortIndex(sortIndex)
    , m_tree(tree)
{
    setModal(true);
    setDeleteOnClose();
    setTitle(tr("Recording"));
    setWindowTitle(tr("Recording"));
    if (m_tree)
        connect(this, &HostedVideoProperties::done, m_tree, &ContentTree::onHostedVideoPropertiesClosed);

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(tr("Name"), mainWidget()));
    m_nameEdit = new QLineEdit(mainWidget());
    m_nameEdit->setAccessibleName(tr("Name"));
    m_nameEdit->setMaxLength(kNameChars);
    nameRow->addWidget(m_nameEdit, 1);

    auto* descriptionRow = new QHBoxLayout;
    descriptionRow->addWidget(new QLabel(tr("Description"), mainWidget()));
    m_descriptionEdit = new QLineEdit(mainWidget());
    m_descriptionEdit->setAccessibleName(tr("Description"));
    descriptionRow->addWidget(m_descriptionEdit, 1);

    auto* grid = new QGridLayout;
    const QString captions[6]
        = { tr("Recorded:"), tr("Length:"), tr("Type:"), tr("Dimensions:"), tr("File size:"), tr("Owner:") };
    for (int i = 0; i < 6; ++i) {
        auto* caption = new QLabel(captions[i], mainWidget());
        m_values[i] = plainLabel(QString(), mainWidget());
        grid->addWidget(caption, i, 0);
        grid->addWidget(m_values[i], i, 1);
        if (i == 0)
            m_recordedCaption = caption;
    }
    grid->setColumnStretch(1, 1);
    // The recording time is kept but not shown.
    m_recordedCaption->hide();
    m_values[0]->hide();

    QHBoxLayout* buttons
        = propertiesdialog::okCancelRow(this, mainWidget(), tr("OK"), tr("Cancel"), m_okButton, m_cancelButton);

    auto* column = new QVBoxLayout(mainWidget());
    column->addLayout(nameRow);
    column->addLayout(descriptionRow);
    column->addSpacing(10);
    column->addLayout(grid);
    column->addStretch();
    column->addLayout(buttons);

    adjustSize();
    showRaiseActivate(true);
}

HostedVideoProperties::~HostedVideoProperties() = default;

QString HostedVideoProperties::lengthText(uint16_t seconds)
{
    return twoDigits(seconds / 3600) + QLatin1Char(':') + twoDigits((seconds % 3600) / 60) + QLatin1Char(':')
        + twoDigits(seconds % 60);
}

QString HostedVideoProperties::sizeText(uint64_t bytes)
{
    if (bytes > (uint64_t(1) << 30))
        return fixedTwo(bytes, 30) + QStringLiteral(" GB");
    if (bytes > (uint64_t(1) << 20))
        return fixedTwo(bytes, 20) + QStringLiteral(" MB");
    if (bytes <= 1024)
        return QString::number(bytes) + QStringLiteral(" Bytes");
    return fixedTwo(bytes, 10) + QStringLiteral(" KB");
}

void HostedVideoProperties::loadItemPending(const DBItem& item)
{
    m_item.setFromItem(item);
    m_pending = true;
    m_nameEdit->setEnabled(false);
    m_descriptionEdit->clear();
    m_descriptionEdit->setEnabled(false);
    for (QLabel* label : m_values)
        label->clear();
}

void HostedVideoProperties::loadItem(const DBItem& item, const DBData& data)
{
    m_item.parseDetails(item, data);
    const HostedVideoDetails& d = m_item.details;
    m_nameEdit->setText(m_item.name);
    m_descriptionEdit->setText(d.description);
    // A long description is read from its start.
    m_descriptionEdit->setCursorPosition(0);
    m_nameEdit->setEnabled(true);
    m_descriptionEdit->setEnabled(true);
    m_values[0]->setText(QDateTime::fromSecsSinceEpoch(qint64(uint32_t(d.recordedTime)), Qt::UTC)
                             .toLocalTime()
                             .toString(gDateTimeFormat));
    m_values[1]->setText(lengthText(d.lengthSeconds));
    m_values[2]->setText(d.mediaType);
    m_values[3]->setText(QString::number(d.width) + QStringLiteral(" x ") + QString::number(d.height));
    m_values[4]->setText(sizeText(d.fileSize));
    m_values[5]->setText(d.ownerName);
    m_pending = false;
}

void HostedVideoProperties::setItemName(const QString& name)
{
    m_item.name = name;
    m_nameEdit->setText(name);
}

bool HostedVideoProperties::hasChanges() const
{
    return m_nameEdit->text().trimmed() != m_item.name
        || m_descriptionEdit->text().trimmed() != m_item.details.description;
}

void HostedVideoProperties::onOk()
{
    if (!m_pending) {
        QString name = m_nameEdit->text().trimmed();
        if (name.isEmpty())
            name = ContentTree::datedName(tr("Recording "));
        m_item.details.description = m_descriptionEdit->text().trimmed();
        if (name != m_item.name) {
            m_item.name = name;
            if (m_tree)
                m_tree->renameContent(m_item.itemID, name);
        }
        if (m_tree)
            m_tree->updateHostedVideoItem(m_item);
    }
    m_closing = true;
    close();
}

void HostedVideoProperties::onCancel()
{
    m_closing = true;
    close();
}

void HostedVideoProperties::keyPressEvent(QKeyEvent* event)
{
    // Keypad Enter and every other key do nothing here.
    if (event->key() == Qt::Key_Escape)
        onCancel();
    else if (event->key() == Qt::Key_Return)
        onOk();
}

void HostedVideoProperties::closeEvent(QCloseEvent* event)
{
    if (!m_closing && hasChanges()) {
        event->ignore();
        new VYesNoDialog(this, gFullProductName + QLatin1Char(' ') + tr("Url"), tr("Save changes?"), SLOT(onOk()),
            SLOT(onCancel()), this, true);
        return;
    }
    emit done();
    event->accept();
}
