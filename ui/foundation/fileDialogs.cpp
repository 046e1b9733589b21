/*
 * Runs the save and open choosers and the line edit that refuses characters a file name cannot
 * hold. A VFileDialog given an owner and a target connects its selection signal to that target and
 * funnels both endings through one slot, which signals an empty list and closes it. In the edit,
 * the validator and the edit call each other: the validator asks the edit which characters are
 * forbidden, and the edit shows or hides the tip on the validator's verdict.
 */
#include "ui/foundation/fileDialogs.h"

#include <QApplication>
#include <QKeyEvent>
#include <QToolTip>

namespace {

const char* const kInvalidCharacterTip = "A file name cannot contain any of the following characters:";
constexpr int kTipIndent = 16;
constexpr int kTipOffset = 10;

} // namespace

QtSaveAsDialog::QtSaveAsDialog(QWidget* parent, const QString& directory, const QString& defaultSuffix,
    const QString& nameFilter, const QString& fileName)
    : QFileDialog(parent, QString(), QString(), QString())
{
    setModal(true);
    setDirectory(directory);
    setDefaultSuffix(defaultSuffix);
    setNameFilter(nameFilter);
    selectFile(fileName);
    setAcceptMode(QFileDialog::AcceptSave);
    // show() does not block: the constructor returns with the chooser open, and the result arrives
    // later through its signals.
    show();
    raise();
    activateWindow();
}

void QtSaveAsDialog::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        reject();
        break;
    case Qt::Key_Return:
        accept();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------------------

VFileDialog::VFileDialog(QWidget* receiver, const char* slot)
    : QFileDialog(receiver, QString(), QString(), QString())
{
    // With either argument missing nothing is connected and delete-on-close stays off, so the
    // caller must handle the selection and the dialog's lifetime.
    if (!receiver || !slot)
        return;
    attachTo(receiver);
    connect(this, SIGNAL(filesSelected(const QStringList&)), receiver, slot);
}

VFileDialog::VFileDialog(QWidget* owner, std::function<void(const QStringList&)> chosen)
    : QFileDialog(owner, QString(), QString(), QString())
{
    if (!owner || !chosen)
        return;
    attachTo(owner);
    connect(this, &QFileDialog::filesSelected, this, std::move(chosen));
}

void VFileDialog::attachTo(QWidget* owner)
{
    owner->show();
    owner->raise();
    owner->activateWindow();
    setModal(true);
    // Closing deletes the dialog, so one that passes through here must be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    connect(this, &QDialog::accepted, this, &VFileDialog::onFinished);
    connect(this, &QDialog::rejected, this, &VFileDialog::onFinished);
}

void VFileDialog::showRaiseActivate()
{
    show();
    raise();
    activateWindow();
}

void VFileDialog::onFinished()
{
    emit filesSelected(QStringList());
    close();
}

// ---------------------------------------------------------------------------------------------------------

QFileNameValidator::QFileNameValidator(QFileNameEdit* edit)
    : m_edit(edit)
{
}

QValidator::State QFileNameValidator::validate(QString& text, int& pos) const
{
    // With the cursor at 0 or beyond the text an allowed "_" stands in, so the text is accepted.
    // For "a:b" and pos 2 the ":" is examined and the edit is refused; isValidName is the check
    // that scans a whole text.
    const QChar examined = (pos >= 1 && pos <= text.size()) ? text.at(pos - 1) : QLatin1Char('_');
    if (!m_edit->isForbidden(examined)) {
        m_edit->onDismissToolTip();
        return Acceptable;
    }
    m_edit->showInvalidCharacterTip();
    return Invalid;
}

QFileNameEdit::QFileNameEdit(QWidget* parent)
    : QLineEdit(parent)
    , m_validator(this)
    , m_dismissTimer(this)
    , m_forbidden(QStringLiteral("\\/:*?\"<>|"))
{
    setValidator(&m_validator);
    m_dismissTimer.setSingleShot(true);
    connect(&m_dismissTimer, &QTimer::timeout, this, &QFileNameEdit::onDismissToolTip);
}

bool QFileNameEdit::isForbidden(QChar c) const
{
    return m_forbidden.contains(c);
}

bool QFileNameEdit::setFileName(QString& name)
{
    bool unchanged = true;
    for (QChar& c : name) {
        if (isForbidden(c)) {
            c = QLatin1Char('_');
            unchanged = false;
        }
    }
    setText(name);
    return unchanged;
}

bool QFileNameEdit::isValidName(const QString& text) const
{
    for (QChar c : text) {
        if (isForbidden(c))
            return false;
    }
    return true;
}

QString QFileNameEdit::invalidCharacterTipText() const
{
    QString tip = tr(kInvalidCharacterTip) + QLatin1Char('\n') + QString(kTipIndent, QLatin1Char(' '));
    for (QChar c : m_forbidden)
        tip += c + QLatin1Char(' ');
    return tip;
}

void QFileNameEdit::showInvalidCharacterTip()
{
    QApplication::beep();
    QToolTip::showText(mapToGlobal(QPoint(kTipOffset, height() - kTipOffset)), invalidCharacterTipText(), this);
    // Starting a running timer restarts it, so the 5000 ms count from the latest refused
    // character.
    m_dismissTimer.start(kToolTipDismissMs);
}

void QFileNameEdit::onDismissToolTip()
{
    // An empty text makes QToolTip hide the tip on display.
    QToolTip::showText(QPoint(), QString());
}
