/*
 * Edits a copy of a column record in a modal dialog that shows itself at the end of its
 * constructor. setType follows the type list at once, but the record copy changes only in onOk,
 * which checks the choices, fills in the copy, marks it accepted and closes. Cancel, Escape and
 * the window's close control close without touching the copy. These ways out meet in finish, whose
 * signal is the moment to read accepted() and header().
 */
#include "ui/content/tableHeaderDlg.h"

#include "base/globals.h"
#include "ui/content/tableModel.h"
#include "ui/foundation/vDialog.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kTitleTypeGap = 20;
constexpr int kChoiceRows = 5;
// These are the m_value2 numbers that tablecolumn::alignment turns into right and left.
constexpr uint8_t kRightAligned = 2;
constexpr uint8_t kLeftAligned = 0;
} // namespace

TableHeaderDlg::TableHeaderDlg(const TableHeaderRecord& header, bool warnExisting, int32_t beforeId, QWidget* parent)
    : QDialog(parent)
    , m_header(header)
    , m_warnExisting(warnExisting)
    , m_beforeId(beforeId)
    , m_type(header.m_type)
{
    setWindowTitle(gProductName);
    setModal(true);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(tr("Header Text"), this));
    m_title = new QLineEdit(header.m_text, this);
    m_title->setObjectName(QStringLiteral("headerTitle"));
    top->addWidget(m_title);
    top->addSpacing(kTitleTypeGap);
    top->addWidget(new QLabel(tr("Type"), this));
    m_types = new QComboBox(this);
    m_types->addItems({ tr("Text"), tr("Number"), tr("Choice"), tr("Date") });
    // The list's entries have to stand in the order of the type numbers from kText up, since here
    // and in setType the index is the type minus kText.
    if (header.m_type >= tablecolumn::kText && header.m_type <= tablecolumn::kDate)
        m_types->setCurrentIndex(header.m_type - tablecolumn::kText);
    // activated fires for the user's own choice only, so setting the index in code raises no
    // warning.
    connect(m_types, QOverload<int>::of(&QComboBox::activated), this, &TableHeaderDlg::setType);
    top->addWidget(m_types);

    m_choicesBox = new QGroupBox(tr("Choices"), this);
    auto* grid = new QGridLayout(m_choicesBox);
    for (int i = 0; i < kChoiceFields; ++i) {
        auto* field = new QLineEdit(m_choicesBox);
        field->setObjectName(QStringLiteral("choice%1").arg(i + 1));
        if (i < header.m_choices.size())
            field->setText(header.m_choices[i]);
        // Fills downwards, five to a column: i = 7 lands in row 2 of column 1.
        grid->addWidget(field, i % kChoiceRows, i / kChoiceRows);
        m_choices << field;
    }
    m_choicesBox->setVisible(header.m_type == tablecolumn::kChoice);

    auto* buttons = new QHBoxLayout;
    m_ok = new QPushButton(tr("OK"), this);
    m_ok->setAccessibleName(tr("OK"));
    m_cancel = new QPushButton(tr("Cancel"), this);
    m_cancel->setAccessibleName(tr("Cancel"));
    // Return reaches keyPressEvent, which decides; no button is the default.
    m_ok->setAutoDefault(false);
    m_cancel->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, &TableHeaderDlg::onOk);
    connect(m_cancel, &QPushButton::clicked, this, &TableHeaderDlg::onCancel);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_choicesBox, 1);
    layout->addLayout(buttons);

    // A close through done() (reject, accept) passes no close event.
    connect(this, &QDialog::finished, this, &TableHeaderDlg::finish);

    show();
    raise();
    activateWindow();
}

void TableHeaderDlg::message(const QString& text)
{
    new VDialog(nullptr, nullptr, gProductName, text, this);
}

void TableHeaderDlg::setType(int index)
{
    m_type = uint8_t(index + tablecolumn::kText);
    const bool choice = m_type == tablecolumn::kChoice;
    // Text takes any data, and going back to the original type changes nothing, so neither warns.
    // A warning doesn't hold the change back.
    if (m_warnExisting && m_type != tablecolumn::kText && m_type != m_header.m_type) {
        if (m_type == tablecolumn::kNumber)
            message(tr("Warning - existing data in the table may not be numbers."));
        else if (m_type == tablecolumn::kDate)
            message(tr("Warning - existing data in the table may not be dates."));
        else if (choice)
            message(tr("Warning - existing data in the table may not be a valid choice"));
    }
    m_choicesBox->setVisible(choice);
}

void TableHeaderDlg::onOk()
{
    if (m_type == tablecolumn::kChoice) {
        QStringList kept;
        for (QLineEdit* field : qAsConst(m_choices)) {
            const QString text = field->text().trimmed();
            if (!text.isEmpty())
                kept << text;
        }
        // The dialog stays open with its record copy untouched, even if choices past the tenth
        // exist.
        if (kept.isEmpty()) {
            message(tr("There are no choices defined"));
            return;
        }
        // Only the first ten are shown here; the ones after them stay.
        for (int i = kChoiceFields; i < m_header.m_choices.size(); ++i)
            kept << m_header.m_choices[i];
        m_header.m_choices = kept;
    }
    m_header.m_type = m_type;
    m_header.m_text = m_title->text();
    // The alignment follows the type and replaces whatever the column had.
    m_header.m_value2 = m_type == tablecolumn::kNumber ? kRightAligned : kLeftAligned;
    // Set before close(), because closing emits editHdrDone and its receiver may ask accepted()
    // right then.
    m_accepted = true;
    close();
}

void TableHeaderDlg::onCancel()
{
    close();
}

void TableHeaderDlg::closeEvent(QCloseEvent* event)
{
    QDialog::closeEvent(event);
    if (event->isAccepted())
        finish();
}

void TableHeaderDlg::finish()
{
    // Closing a visible dialog gets here twice: QDialog::closeEvent rejects it, which emits
    // finished, and closeEvent then calls this too. The flag is set before the signal so that
    // closing again from a receiver emits nothing more.
    if (m_done)
        return;
    m_done = true;
    emit editHdrDone();
}

void TableHeaderDlg::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        onCancel();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        onOk();
        break;
    default:
        break;
    }
    // Accepting the other keys too keeps them from going on to the parent widget.
    event->accept();
}
