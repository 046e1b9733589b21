#include "ui/sip/sipAudioManage.h"

#include "base/globals.h"
#include "base/log.h"
#include "base/objMsg.h"
#include "base/serverTexts.h"
#include "base/userPrefs.h"
#include "protocol/opcodes.h"
#include "ui/foundation/serverLinks.h"
#include "ui/foundation/vDialog.h"
#include "ui/models/mgrModel.h"
#include "ui/models/sipConfig.h"
#include "ui/sip/sipAudioMain1.h"
#include "ui/sip/sipAudioWizard.h"
#include "ui/sip/sipDebug.h"
#include "ui/sip/sipLync.h"
#include "ui/sip/sipRoomHost.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString kSettingsGroup = QStringLiteral("Settings");
const QString kSipDebugKey = QStringLiteral("sipDebug");
const QString kSettingsIcon = QStringLiteral(":sharedWidgets/settings_gray.png");
const QString kDeleteIcon = QStringLiteral(":sharedWidgets/deleteItem.png");

QString formText(const char* text)
{
    return QCoreApplication::translate("SipManage", text);
}

QFont pointFont(QWidget* w, int points, bool bold = false)
{
    QFont f = w->font();
    f.setPointSize(points);
    f.setBold(bold);
    return f;
}

QPushButton* pushButton(const char* text, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(formText(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// An icon cell: shown, but neither editable nor enabled; a click still reaches the cell handler.
QTableWidgetItem* iconItem(const QString& path)
{
    auto* item = new QTableWidgetItem(QIcon(path), QString());
    item->setFlags(item->flags() & ~Qt::ItemIsEditable & ~Qt::ItemIsEnabled);
    return item;
}

} // namespace

void Ui::SipManage::setupUi(QWidget* area)
{
    verticalLayout = new QVBoxLayout(area);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    label = new QLabel(area);
    label->setObjectName(QStringLiteral("label"));
    label->setTextFormat(Qt::RichText);
    label->setText(QStringLiteral("<p align=\"center\"><span style=\" font-size:11pt; font-weight:600;\">%1</span></p>")
                       .arg(formText("Add or edit my bridge lines")));
    verticalLayout->addWidget(label);
    auto* bridgeRow = new QHBoxLayout;
    bridgeRow->addStretch();
    label_4 = new QLabel(formText("Add phone bridge"), area);
    label_4->setObjectName(QStringLiteral("label_4"));
    label_4->setTextFormat(Qt::PlainText);
    label_4->setFont(pointFont(label_4, 10));
    bridgeRow->addWidget(label_4);
    bridgeCombo = new QComboBox(area);
    bridgeCombo->setObjectName(QStringLiteral("bridgeCombo"));
    bridgeRow->addWidget(bridgeCombo);
    goButton = pushButton("Go", "goButton", area);
    bridgeRow->addWidget(goButton);
    bridgeRow->addStretch();
    verticalLayout->addLayout(bridgeRow);
    sipAddressTable = new QTableWidget(area);
    sipAddressTable->setObjectName(QStringLiteral("sipAddressTable"));
    verticalLayout->addWidget(sipAddressTable);
    label_2 = new QLabel(formText("Edit an entry by selecting the cell or click the strikeout symbol to delete"), area);
    label_2->setObjectName(QStringLiteral("label_2"));
    label_2->setTextFormat(Qt::PlainText);
    label_2->setFont(pointFont(label_2, 9));
    label_2->setWordWrap(true);
    verticalLayout->addWidget(label_2);
    auto* bottomRow = new QHBoxLayout;
    addManuallyButton = pushButton("Add manually", "addManuallyButton", area);
    bottomRow->addWidget(addManuallyButton);
    bottomRow->addStretch();
    debugButton = pushButton("SipDebug", "debugButton", area);
    bottomRow->addWidget(debugButton);
    bottomRow->addStretch();
    getHelpLink = new QLabel(area);
    getHelpLink->setObjectName(QStringLiteral("getHelpLink"));
    getHelpLink->setFont(pointFont(getHelpLink, 10, true));
    bottomRow->addWidget(getHelpLink);
    saveSipButton = pushButton("Save", "saveSipButton", area);
    bottomRow->addWidget(saveSipButton);
    closeButton = pushButton("Close", "closeButton", area);
    bottomRow->addWidget(closeButton);
    verticalLayout->addLayout(bottomRow);
}

SipAudioManage::SipAudioManage(SipRoomHost* room)
    : BaseDialog(room ? room->sipParentWidget() : nullptr)
    , m_room(room)
{
    m_form.setupUi(mainWidget());
    QTableWidget* table = m_form.sipAddressTable;
    table->setRowCount(0);
    table->setColumnCount(ColumnCount);

    PVQSettings settings;
    settings.beginGroup(kSettingsGroup);
    const bool sipDebug = settings.value(kSipDebugKey, false).toBool();
    settings.endGroup();
    if (SipAudioMain1* start = startDialog())
        start->setSipDebug(sipDebug);
    // Hidden unless set; an explicit show before the frame's sheet applies would leave it unstyled.
    if (!sipDebug)
        m_form.debugButton->hide();

    table->setHorizontalHeaderItem(NameColumn, new QTableWidgetItem(tr("Name")));
    table->setHorizontalHeaderItem(CodeColumn, new QTableWidgetItem(tr("Conference Code")));
    table->setHorizontalHeaderItem(PinColumn, new QTableWidgetItem(tr("Leader Pin")));
    table->setHorizontalHeaderItem(TemplateColumn, new QTableWidgetItem(tr("Dialing Template")));
    table->setHorizontalHeaderItem(SettingsColumn, iconItem(kSettingsIcon));
    table->setHorizontalHeaderItem(DeleteColumn, iconItem(kDeleteIcon));
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    table->horizontalHeader()->setVisible(true);
    const double f = scaleFactor();
    table->horizontalHeader()->setDefaultSectionSize(qRound(150 * f));
    table->horizontalHeader()->setSectionResizeMode(TemplateColumn, QHeaderView::Stretch);
    for (int column : { int(SettingsColumn), int(DeleteColumn) }) {
        table->horizontalHeader()->setSectionResizeMode(column, QHeaderView::Fixed);
        table->setColumnWidth(column, qRound(30 * f));
    }
    // Wide enough for every column at its width.
    table->setMinimumWidth(qRound((4 * 150 + 2 * 30) * f) + 2 * table->frameWidth());
    table->verticalHeader()->setVisible(false);
    connect(table, &QTableWidget::cellClicked, this, &SipAudioManage::onSipCellClicked);
    loadBridges();
    hide();

    connect(m_form.closeButton, &QPushButton::clicked, this, &SipAudioManage::onCloseButton);
    connect(m_form.saveSipButton, &QPushButton::clicked, this, &SipAudioManage::onSaveButton);
    connect(m_form.addManuallyButton, &QPushButton::clicked, this, &SipAudioManage::onAddManuallyButton);
    connect(m_form.goButton, &QPushButton::clicked, this, &SipAudioManage::onGoButton);
    connect(m_form.debugButton, &QPushButton::clicked, this, &SipAudioManage::onDebugButton);

    m_form.getHelpLink->setTextFormat(Qt::RichText);
    m_form.getHelpLink->setText(helpLinkMarkup(clientUrl(QStringLiteral("SipHelp"))));
    m_form.getHelpLink->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
    // The link is opened here, through the check of server addresses, never by the label itself.
    m_form.getHelpLink->setOpenExternalLinks(false);
    connect(m_form.getHelpLink, &QLabel::linkActivated, this, &SipAudioManage::linkActivated);

    m_form.bridgeCombo->addItem(tr("Add Skype Bridge"));
    m_form.bridgeCombo->addItem(tr("Add InterCall Bridge"));
    setTitle(tr("Manage My Bridge Lines"));
    setWindowTitle(tr("Manage My Bridge Lines"));
    setSizeGripEnabled(true);
}

SipAudioManage::~SipAudioManage() = default;

QString SipAudioManage::helpLinkMarkup(const QString& address)
{
    return QStringLiteral("<a href=\"%1\"><span style=\" text-decoration: underline;\">%2</span></a>")
        .arg(address.toHtmlEscaped(), tr("Help?").toHtmlEscaped());
}

SipAudioMain1* SipAudioManage::startDialog() const
{
    return m_room ? m_room->sipStartDialog() : nullptr;
}

QSize SipAudioManage::sizeHint() const
{
    // The preferred size follows the screen, and grows when the contents need more.
    const double f = scaleFactor();
    return BaseDialog::sizeHint().expandedTo(QSize(qRound(675 * f), qRound(250 * f)));
}

void SipAudioManage::setRowTexts(
    int row, const QString& name, const QString& code, const QString& pin, const QString& tmpl)
{
    QTableWidget* table = m_form.sipAddressTable;
    const QString texts[4] = { name, code, pin, tmpl };
    for (int column = NameColumn; column <= TemplateColumn; ++column) {
        if (QTableWidgetItem* item = table->item(row, column))
            item->setText(texts[column]);
        else
            table->setItem(row, column, new QTableWidgetItem(texts[column]));
    }
}

QString SipAudioManage::addBridgeRow(
    QString name, const QString& code, const QString& pin, const QString& dialingTemplate)
{
    QTableWidget* table = m_form.sipAddressTable;
    SipAudioMain1* start = startDialog();
    const int editRow = start ? start->editRow() : -1;
    if (start)
        start->setEditRow(-1);
    if (editRow >= 0 && editRow < table->rowCount()) {
        setRowTexts(editRow, name, code, pin, dialingTemplate);
        return name;
    }
    // Every equal name met lengthens the name; the passes go on until one meets none.
    for (bool changed = true; changed;) {
        changed = false;
        for (int row = 0; row < table->rowCount(); ++row) {
            const QTableWidgetItem* item = table->item(row, NameColumn);
            if (item && item->text() == name) {
                name += tr("-Copy");
                changed = true;
            }
        }
    }
    const int row = table->rowCount();
    table->insertRow(row);
    setRowTexts(row, name, code, pin, dialingTemplate);
    table->setItem(row, SettingsColumn, iconItem(kSettingsIcon));
    table->setItem(row, DeleteColumn, iconItem(kDeleteIcon));
    return name;
}

void SipAudioManage::loadBridges()
{
    m_form.sipAddressTable->setRowCount(0);
    if (const SipConference* account = SipAudioMain1::firstAccount(m_room)) {
        // The model's entries as they are; rows of equal names get "-Copy".
        const std::vector<SipBridgeEntry> entries = account->bridgeEntries;
        SipAudioMain1* start = startDialog();
        const int editRow = start ? start->editRow() : -1;
        if (start)
            start->setEditRow(-1);
        for (const SipBridgeEntry& e : entries)
            addBridgeRow(e.name, e.conferenceCode, e.leaderPin, e.dialingTemplate);
        if (start)
            start->setEditRow(editRow);
    }
    m_form.saveSipButton->setEnabled(false);
}

void SipAudioManage::saveBridges()
{
    QTableWidget* table = m_form.sipAddressTable;
    std::vector<SipBridgeEntry> entries;
    for (int row = 0; row < table->rowCount(); ++row) {
        auto textAt = [&](int column) {
            const QTableWidgetItem* item = table->item(row, column);
            return item ? item->text() : QString();
        };
        SipBridgeEntry entry;
        entry.name = textAt(NameColumn);
        entry.conferenceCode = textAt(CodeColumn);
        entry.leaderPin = textAt(PinColumn);
        entry.dialingTemplate = textAt(TemplateColumn);
        entries.push_back(entry);
    }
    MgrModel* model = m_room ? m_room->sipMgrModel() : nullptr;
    const SipConference* account = SipAudioMain1::firstAccount(m_room);
    if (!model || !account) {
        VLOG << QStringLiteral("bridge entries not saved: no bridge account");
        return;
    }
    const uint32_t accountId = account->id;
    model->setSipBridgeEntries(std::move(entries));
    account = SipAudioMain1::firstAccount(m_room);

    // Sent and forgotten: the answer changes nothing here.
    auto* msg = new ObjMsg(OP_SIP_UPDATE_BRIDGE_LIST);
    msg->writeGuid(model->sessionGuid());
    msg->writeU64(model->userId());
    msg->writeU16(0);
    msg->writeU32(accountId);
    msg->writeU16(uint16_t(account->bridgeEntries.size()));
    for (const SipBridgeEntry& e : account->bridgeEntries) {
        msg->writeU64(0);
        msg->writeString(e.name);
        msg->writeString(e.conferenceCode);
        msg->writeString(e.leaderPin);
        msg->writeString(e.dialingTemplate);
    }
    VLOG << QStringLiteral("bridge entries saved: %1").arg(account->bridgeEntries.size());
    model->send(msg);

    loadBridges();
    if (SipAudioMain1* start = startDialog())
        start->refreshBridgeList();
}

void SipAudioManage::closeManager()
{
    hide();
    SipAudioMain1* start = startDialog();
    if (!start)
        return;
    if (!start->manageOnly() && start->form().codeList->count() > 0)
        start->showRaiseActivate(false);
    else
        start->closeHandling();
}

void SipAudioManage::onCloseButton()
{
    if (!m_form.saveSipButton->isEnabled()) {
        closeManager();
        return;
    }
    new VYesNoDialog(this, gFullProductName + QStringLiteral(" ") + tr("Save changes?"), tr("Save your changes?"),
        SLOT(onSaveOk()), SLOT(onSaveCancel()), this, true);
}

void SipAudioManage::onAddManuallyButton()
{
    // A row the wizard was reopened for is not rewritten by a row added here.
    if (SipAudioMain1* start = startDialog())
        start->setEditRow(-1);
    addBridgeRow(tr("default"), QString(), QString(), QString());
    m_form.saveSipButton->setEnabled(true);
}

void SipAudioManage::onGoButton()
{
    SipAudioMain1* start = startDialog();
    if (!start)
        return;
    switch (m_form.bridgeCombo->currentIndex()) {
    case AddInterCallBridge: {
        start->setEditRow(-1);
        if (SipAudioWizard1* old = start->wizard1())
            old->deleteLater();
        start->setWizard1(new SipAudioWizard1(m_room));
        hide();
        break;
    }
    case AddSkypeBridge: {
        start->setEditRow(-1);
        auto* lync = new SipLync1(start);
        start->setLync1(lync);
        lync->showRaiseActivate(false);
        hide();
        break;
    }
    default:
        break;
    }
}

void SipAudioManage::onDebugButton()
{
    SipAudioMain1* start = startDialog();
    if (!start)
        return;
    auto* debug = new SipDebug(start);
    start->setDebugDialog(debug);
    debug->show();
    debug->raise();
    debug->activateWindow();
    hide();
}

void SipAudioManage::onSaveButton()
{
    if (m_form.saveSipButton->isEnabled())
        saveBridges();
}

void SipAudioManage::onSipCellClicked(int row, int column)
{
    QTableWidget* table = m_form.sipAddressTable;
    if (row < 0 || row >= table->rowCount())
        return;
    SipAudioMain1* start = startDialog();
    auto textAt = [&](int c) {
        const QTableWidgetItem* item = table->item(row, c);
        return item ? item->text() : QString();
    };
    if (column == SettingsColumn) {
        if (!start)
            return;
        // The manager row of the Skype entry is found by the exact name.
        if (textAt(NameColumn) == sipSkypeEntryName()) {
            auto* lync = new SipLync1(start);
            start->setLync1(lync);
            lync->showRaiseActivate(false);
            hide();
            return;
        }
        SipAudioWizard1* page = start->wizard1();
        if (!page) {
            page = new SipAudioWizard1(m_room);
            start->setWizard1(page);
        }
        page->form().nameEdit->setText(textAt(NameColumn).trimmed());
        page->form().confEdit->setText(textAt(CodeColumn).trimmed());
        page->form().leaderEdit->setText(textAt(PinColumn).trimmed());
        start->setEditRow(row);
        hide();
        page->showRaiseActivate(false);
        return;
    }
    m_form.saveSipButton->setEnabled(true);
    if (column >= NameColumn && column <= TemplateColumn) {
        if (QTableWidgetItem* item = table->item(row, column))
            table->editItem(item);
    } else if (column == DeleteColumn) {
        table->removeRow(row);
    }
}

void SipAudioManage::onSaveOk()
{
    saveBridges();
    closeManager();
}

void SipAudioManage::onSaveCancel()
{
    loadBridges();
    closeManager();
}

void SipAudioManage::linkActivated(const QString& link)
{
    openServerLink(QUrl(link, QUrl::TolerantMode));
}

void SipAudioManage::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    if (event->key() == Qt::Key_Escape)
        onCloseButton();
}

void SipAudioManage::closeEvent(QCloseEvent* event)
{
    event->ignore();
    onCloseButton();
}

void SipAudioManage::showEvent(QShowEvent* event)
{
    BaseDialog::showEvent(event);
    adjustSize();
}
