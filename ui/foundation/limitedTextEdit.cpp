#include "ui/foundation/limitedTextEdit.h"

#include "base/globals.h"
#include "ui/foundation/vDialog.h"

#include <QKeyEvent>

VTextEdit::VTextEdit(QWidget* parent)
    : QTextEdit(parent)
    , m_owner(parent)
{
}

void VTextEdit::warn(const QString& text)
{
    new VDialog(
        m_owner, nullptr, gFullProductName, text, m_owner, true, false, false, nullptr, QString(), Qt::AlignCenter);
}

void VTextEdit::keyPressEvent(QKeyEvent* event)
{
    QTextEdit::keyPressEvent(event);

    QString text = toPlainText();
    if (text.count(QLatin1Char('\n')) >= m_maxLines) {
        // Told once per crossing: a text that stays at the limit (a break not at its end) is not told
        // again at every key, arrows included.
        if (!m_atLineLimit)
            warn(tr("The text can only have %1 lines").arg(m_maxLines));
        if (text.endsWith(QLatin1Char('\n'))) {
            text.chop(1);
            setPlainText(text);
        }
        m_atLineLimit = text.count(QLatin1Char('\n')) >= m_maxLines;
    } else {
        m_atLineLimit = false;
    }

    if (text.size() > m_maxChars) {
        text.truncate(m_maxChars);
        setPlainText(text);
        warn(tr("The text is too long (%1 characters max)").arg(m_maxChars));
    }
}
