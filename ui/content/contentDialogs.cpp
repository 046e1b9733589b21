/*
 * Builds four modal dialogs that ask for a name or a confirmation; each lays itself out and comes
 * up from its own constructor. The new-folder dialog calls the content tree directly, while
 * renaming and the two deletions only emit a signal with the answer and leave the work to the
 * receiver. The answer goes out before accept(), and QDialog::finished is forwarded as a closing
 * signal, so a directly connected receiver sees the answer first; after a cancel it sees the
 * closing signal alone. The confirmations share a base class whose constructor, addBox() and
 * finish() must run in that order.
 */
#include "ui/content/contentDialogs.h"

#include "base/globals.h"
#include "ui/content/contentTree.h"
#include "ui/foundation/fileDialogs.h"
#include "ui/foundation/vDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kButtonGap = 20;
constexpr int kMessageBoxWidth = 300;
constexpr int kMessageBoxHeight = 500;

// The stretches at both ends keep the pair centred at any dialog width. A gap of 0 leaves only the
// layout's own spacing between the buttons. The row has no parent until the caller adds it to a
// layout, which then owns it.
QHBoxLayout* buttonRow(QPushButton* first, QPushButton* second, int gap)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(first);
    if (gap > 0)
        row->addSpacing(gap);
    row->addWidget(second);
    row->addStretch();
    return row;
}

} // namespace

// ---- New folder ----

AddFolderDlg::AddFolderDlg(ContentTree* tree, const Guid& parentFolder, quint16 sortIndex, QWidget* parent)
    : BaseDialog(parent)
    , m_tree(tree)
    , m_parentFolder(parentFolder)
    , m_sortIndex(sortIndex)
{
    setTitle(tr("Folder"));
    setWindowTitle(tr("Folder"));
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(tr("Folder name"), mainWidget()));
    m_nameEdit = new QFileNameEdit(mainWidget());
    m_nameEdit->setMaxLength(kNameChars);
    m_nameEdit->setAccessibleName(tr("Folder name"));
    nameRow->addWidget(m_nameEdit, 1);
    m_okButton = new QPushButton(tr("OK"), mainWidget());
    m_cancelButton = new QPushButton(tr("Cancel"), mainWidget());
    m_okButton->setDefault(true);
    connect(m_okButton, &QPushButton::clicked, this, &AddFolderDlg::onOk);
    connect(m_cancelButton, &QPushButton::clicked, this, &AddFolderDlg::onCancel);
    // finished follows accept() and reject() alike, so done() is emitted however the dialog was
    // answered. The lambda drops the result code.
    connect(this, &QDialog::finished, this, [this] { emit done(); });
    auto* column = new QVBoxLayout(mainWidget());
    column->addLayout(nameRow);
    column->addLayout(buttonRow(m_okButton, m_cancelButton, 0));
    setModal(true);
    adjustSize();
    showRaiseActivate(true);
    m_nameEdit->setFocus();
}

void AddFolderDlg::onOk()
{
    // Without a tree or a room connection OK does nothing and the dialog stays open with the typed
    // name, so it can be pressed again later.
    if (!m_tree || !m_tree->roomConnected())
        return;
    const QString name = m_nameEdit->text().trimmed();
    if (name.isEmpty()) {
        new VDialog(nullptr, nullptr, gFullProductName, tr("Folder name cannot be blank."), this, true);
        return;
    }
    // The check runs on the trimmed name, the same string that is handed to the tree.
    if (!m_nameEdit->isValidName(name)) {
        m_nameEdit->showInvalidCharacterTip();
        return;
    }
    m_tree->addFolder(m_parentFolder, m_sortIndex, name);
    accept();
}

void AddFolderDlg::onCancel()
{
    reject();
}

// ---- Rename ----

RenameContentDlg::RenameContentDlg(const QString& currentName, QWidget* parent)
    : BaseDialog(parent)
    , m_offeredName(currentName)
{
    setTitle(tr("Rename content"));
    setWindowTitle(tr("Rename content"));
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(tr("New name"), mainWidget()));
    m_nameEdit = new QFileNameEdit(mainWidget());
    m_nameEdit->setMaxLength(kNameChars);
    m_nameEdit->setAccessibleName(tr("New name"));
    QString shown = currentName;
    m_nameEdit->setFileName(shown);
    nameRow->addWidget(m_nameEdit, 1);
    m_saveButton = new QPushButton(tr("Save"), mainWidget());
    m_cancelButton = new QPushButton(tr("Cancel"), mainWidget());
    m_saveButton->setDefault(true);
    connect(m_saveButton, &QPushButton::clicked, this, &RenameContentDlg::onOk);
    connect(m_cancelButton, &QPushButton::clicked, this, &RenameContentDlg::onCancel);
    connect(this, &QDialog::finished, this, [this] { emit done(); });
    auto* column = new QVBoxLayout(mainWidget());
    column->addLayout(nameRow);
    column->addLayout(buttonRow(m_saveButton, m_cancelButton, 0));
    setModal(true);
    adjustSize();
    showRaiseActivate(true);
    m_nameEdit->setFocus();
}

void RenameContentDlg::onOk()
{
    const QString name = m_nameEdit->text().trimmed();
    if (name.isEmpty()) {
        new VDialog(nullptr, nullptr, gFullProductName, tr("Name cannot be blank."), this, true);
        // A blank entry brings the offered name back into the field. The call gets a copy, so
        // m_offeredName stays the name the comparison below relies on.
        QString offered = m_offeredName;
        m_nameEdit->setFileName(offered);
        return;
    }
    if (!m_nameEdit->isValidName(name)) {
        m_nameEdit->showInvalidCharacterTip();
        return;
    }
    // An unchanged name closes the dialog without a signal: with "Notes" offered, " Notes " is
    // trimmed to "Notes" and counts as no change.
    if (name != m_offeredName)
        emit nameChanged(name);
    accept();
}

void RenameContentDlg::onCancel()
{
    reject();
}

// ---- Delete confirmations ----

VerifyDeleteDialogBase::VerifyDeleteDialogBase(const QString& title, const QString& text, QWidget* parent)
    : BaseDialog(parent)
{
    setTitle(title);
    setWindowTitle(title);
    setAccessibleName(text);
    m_message = new QLabel(text, mainWidget());
    // Plain text shows markup characters in the message literally; QLabel's automatic detection
    // could otherwise render them as rich text.
    m_message->setTextFormat(Qt::PlainText);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    QFont font(QApplication::font().family());
    // A value such as "12pt" gives 12. An empty value, or one that is not a whole number, gives 0,
    // and the font then keeps its default size.
    const int points = styleVariable(QStringLiteral("normal-text-size")).remove(QStringLiteral("pt")).toInt();
    if (points > 0)
        font.setPointSize(points);
    m_message->setFont(font);
    // Measures the text wrapped at 300 pixels, in the font just set on the label, and reserves
    // that size so that wrapped lines are not cut off. A short message needs less and gets a
    // smaller minimum.
    m_message->setMinimumSize(
        QFontMetrics(font)
            .boundingRect(QRect(0, 0, kMessageBoxWidth, kMessageBoxHeight), Qt::AlignCenter | Qt::TextWordWrap, text)
            .size());
    m_deleteButton = new QPushButton(tr("Delete"), mainWidget());
    m_cancelButton = new QPushButton(tr("Cancel"), mainWidget());
    m_deleteButton->setAccessibleName(m_deleteButton->text());
    m_cancelButton->setAccessibleName(m_cancelButton->text());
    m_deleteButton->setDefault(true);
    // onDelete() is pure virtual here; it is resolved at the click, when the derived dialog is
    // fully constructed.
    connect(m_deleteButton, &QPushButton::clicked, this, [this] { onDelete(); });
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    auto* column = new QVBoxLayout(mainWidget());
    column->addWidget(m_message);
}

QCheckBox* VerifyDeleteDialogBase::addBox(const QString& text, bool shown)
{
    auto* box = new QCheckBox(text, mainWidget());
    // The cast relies on the constructor having installed a QVBoxLayout on the main widget. Boxes
    // appear in the order of the calls.
    static_cast<QVBoxLayout*>(mainWidget()->layout())->addWidget(box, 0, Qt::AlignHCenter);
    // A box hidden here stays hidden when the dialog is shown, but it still exists and onDelete()
    // reads its check state.
    box->setVisible(shown);
    return box;
}

// Call once, after the last addBox(): the button row goes to the bottom of the column, and the
// size is computed from what has been added by then.
void VerifyDeleteDialogBase::finish()
{
    static_cast<QVBoxLayout*>(mainWidget()->layout())->addLayout(buttonRow(m_deleteButton, m_cancelButton, kButtonGap));
    setModal(true);
    adjustSize();
    showRaiseActivate(true);
    m_deleteButton->setFocus();
    QApplication::beep();
}

VerifyDeleteContentDlg::VerifyDeleteContentDlg(
    bool showRecordingOption, const QString& title, const QString& text, QWidget* parent)
    : VerifyDeleteDialogBase(title, text, parent)
{
    m_recordingBox = addBox(tr("Delete recording from the web portal"), showRecordingOption);
    // Offered no choice, the recordings go with the item.
    m_recordingBox->setChecked(!showRecordingOption);
    connect(this, &QDialog::finished, this, &VerifyDeleteContentDlg::deleteDone);
    finish();
}

void VerifyDeleteContentDlg::onDelete()
{
    emit deleteYes(m_recordingBox->isChecked());
    accept();
}

VerifyDeleteAllContentDlg::VerifyDeleteAllContentDlg(bool showChatOption, bool showQuestionOption,
    bool showRecordingOption, const QString& title, const QString& text, QWidget* parent)
    : VerifyDeleteDialogBase(title, text, parent)
{
    m_recordingBox = addBox(tr("Delete recordings from the web portal"), showRecordingOption);
    // The recording box is ticked when hidden, but the chat and question boxes start unticked
    // either way. With all three options off, Delete therefore emits deleteAllYes(false, false,
    // true).
    m_recordingBox->setChecked(!showRecordingOption);
    m_chatBox = addBox(tr("Delete chat history"), showChatOption);
    m_questionBox = addBox(tr("Delete question list"), showQuestionOption);
    connect(this, &QDialog::finished, this, &VerifyDeleteAllContentDlg::deleteAllDone);
    finish();
}

void VerifyDeleteAllContentDlg::onDelete()
{
    // The arguments go as chat, questions, recordings, which is not the order of the boxes on
    // screen. All three are bool, so a swap would compile unnoticed.
    emit deleteAllYes(m_chatBox->isChecked(), m_questionBox->isChecked(), m_recordingBox->isChecked());
    accept();
}
