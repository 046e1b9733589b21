/*
 * Edits a bounded text in a dialog that shows itself at the end of its constructor. OK checks a
 * reduced copy of the text against the character and line limits and accepts the dialog only when
 * both hold; otherwise it stays open with a message. Cancel and Escape go through close() and so
 * report dlgClosed().
 */
#include "ui/foundation/editTextDialog.h"

#include "base/globals.h"
#include "ui/foundation/limitedTextEdit.h"
#include "ui/foundation/shownText.h"
#include "ui/foundation/vDialog.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

EditTextDialog::EditTextDialog(
    QWidget* parent, const QString& title, const QString& prompt, const QString& text, int maxChars, int maxLines)
    : BaseDialog(parent)
    , m_initialText(text)
    , m_maxChars(maxChars)
    , m_maxLines(maxLines)
{
    setTitle(title);
    QLabel* promptLabel = plainLabel(prompt);

    // The editor enforces the same two limits while the user types; OK checks them again.
    m_editor = new VTextEdit;
    m_editor->setMaxChars(maxChars);
    m_editor->setMaxLines(maxLines);
    // The starting text is another participant's: taken as text, markup in it stays visible characters.
    m_editor->setPlainText(text);
    // Caps the editor at 30 pixels per permitted line, so 5 lines give at most 150 pixels.
    m_editor->setMaximumHeight(maxLines * kLineHeightPx);
    m_editor->setPlaceholderText(tr("Type here"));
    m_editor->setAcceptRichText(false);
    m_editor->setAccessibleName(tr("Room message"));

    auto* clearButton = new QPushButton(tr("Clear"));
    clearButton->setFocusPolicy(Qt::StrongFocus);
    connect(clearButton, &QPushButton::clicked, this, &EditTextDialog::onClear);
    m_okButton = new QPushButton(tr("OK"));
    m_okButton->setFocusPolicy(Qt::StrongFocus);
    m_okButton->setDefault(true);
    connect(m_okButton, &QPushButton::clicked, this, &EditTextDialog::onOk);
    m_cancelButton = new QPushButton(tr("Cancel"));
    m_cancelButton->setFocusPolicy(Qt::StrongFocus);
    // Keeps Cancel from taking over the default role when it gets the focus, so Enter still means
    // OK.
    m_cancelButton->setAutoDefault(false);
    connect(m_cancelButton, &QPushButton::clicked, this, &QWidget::close);

    auto* row = new QHBoxLayout;
    row->addStretch(0);
    row->addWidget(m_okButton);
    row->addWidget(clearButton);
    row->addWidget(m_cancelButton);
    row->addStretch(0);
    auto* column = new QVBoxLayout(mainWidget());
    column->setSpacing(14);
    column->addWidget(promptLabel);
    column->addWidget(m_editor);
    column->addStretch(1);
    column->addLayout(row);

    // Modal but not blocking: the constructor returns while the dialog is open, so the owner
    // connects to its signals right after creating it.
    setModal(true);
    adjustSize();
    show();
    raise();
    activateWindow();
}

QString EditTextDialog::text() const
{
    return m_editor->toPlainText();
}

QString EditTextDialog::reducedText(const QString& typed)
{
    // For example, "a  <b>b</b><br>c" becomes "a b", a line break and "c".
    QTextDocument doc;
    doc.setHtml(typed);
    // Paragraph and line separators come back as '\n'.
    return doc.toPlainText();
}

void EditTextDialog::onClear()
{
    m_editor->clear();
}

void EditTextDialog::tellLimit(const QString& message)
{
    new VDialog(nullptr, nullptr, gFullProductName, message, this, true);
}

// The reduced copy serves the checks; when they pass, the editor keeps what was typed, and text()
// returns that.
void EditTextDialog::onOk()
{
    QString reduced = reducedText(m_editor->toPlainText());
    // With a limit of 100, 100 characters pass, while 101 are cut to 100 and the editor's content
    // is replaced by the shortened plain text.
    if (reduced.length() > m_maxChars) {
        reduced.truncate(m_maxChars);
        m_editor->setPlainText(reduced);
        tellLimit(tr("The text is too long (%1 characters max)").arg(m_maxChars));
        return;
    }
    // Line breaks are counted, not lines: with a limit of 3, two breaks make three lines and pass,
    // three are refused. A limit of 0 or less switches the check off. The editor's text is left
    // alone here.
    if (m_maxLines > 0 && reduced.count(QLatin1Char('\n')) >= m_maxLines) {
        tellLimit(tr("The text can only have %1 lines").arg(m_maxLines));
        return;
    }
    accept();
}

void EditTextDialog::closeEvent(QCloseEvent*)
{
    hide();
    emit dlgClosed();
}

void EditTextDialog::keyPressEvent(QKeyEvent* event)
{
    // Escape ends the editor as Cancel does, so the owner always hears dlgClosed().
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    BaseDialog::keyPressEvent(event);
}
