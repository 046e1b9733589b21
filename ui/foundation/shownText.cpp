#include "ui/foundation/shownText.h"

#include <QLabel>
#include <QTextDocument>

void showAsText(QLabel* label)
{
    label->setTextFormat(Qt::PlainText);
}

QLabel* plainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(parent);
    showAsText(label);
    label->setText(text);
    return label;
}

QString toolTipText(const QString& text)
{
    // The tool tip decides by the same test. Kept from wrapping, the tip breaks its lines where a plain tip does.
    if (!Qt::mightBeRichText(text))
        return text;
    return QStringLiteral("<p style='white-space:pre'>") + htmlText(text) + QStringLiteral("</p>");
}

QString htmlText(const QString& text)
{
    return text.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>"));
}
