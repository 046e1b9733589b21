/*
 * Builds a translucent tool window around one centred label, whose text the owner sets separately
 * from showing it.
 */
#include "ui/room/recordWindow.h"

#include "ui/foundation/shownText.h"
#include "ui/foundation/theme.h"

#include <QHBoxLayout>
#include <QLabel>

RecordWindow::RecordWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("RecordWindow"));
    setWindowTitle(tr("Recording"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The name of the participant who records.
    m_label = plainLabel(QString(), this);
    // With the layout's zero margins, this also keeps the window from shrinking below 140 by 50.
    m_label->setMinimumSize(140, 50);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setFont(font());
    m_label->setStyleSheet(styleSheet());
    layout->addWidget(m_label);
    setWindowOpacity(0.8);
    hide();
}

void RecordWindow::setText(const QString& text)
{
    // Changes the text only; a hidden window stays hidden.
    m_label->setText(text);
}
