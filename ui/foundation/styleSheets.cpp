/*
 * Reads the dialog style sheet, extracts its table of named values, and produces what has to win
 * over the sheet. scaledMetricRules returns plain text to be placed after the sheet, since a later
 * rule of equal weight replaces an earlier one, while keepFontOverSheet and dimPlaceholders change
 * the widgets themselves. No state is kept between calls.
 */
#include "ui/foundation/styleSheets.h"

#include <QColor>
#include <QFile>
#include <QLineEdit>
#include <QPalette>
#include <QRegularExpression>
#include <QStringList>
#include <QTextEdit>
#include <QtGlobal>

#include <initializer_list>

const QString g_styleSheetPath = QStringLiteral(":/sharedWidgets/stylesheets/style_light.qss");
const QString g_styleVariablesStartMarker = QStringLiteral("<VARIABLE_VALUES_START>");
const QString g_styleVariablesEndMarker = QStringLiteral("<VARIABLE_VALUES_END>");

namespace {

// Fills the template's markers in order, one QString::arg at a time (the lowest marker each time), so
// a marker written twice takes one value.
QString fillScaled(QString templ, std::initializer_list<int> baseValues, double factor)
{
    // The number of values must match the number of different markers: a marker left over would
    // stay in the rules as text, and a value left over makes Qt print a warning.
    for (int v : baseValues)
        templ = templ.arg(qRound(v * factor));
    return templ;
}

} // namespace

QHash<QString, QString> parseStyleVariablesBlock(const QString& sheet)
{
    QHash<QString, QString> table;
    const int start = sheet.indexOf(g_styleVariablesStartMarker);
    if (start < 0)
        return table;
    const int from = start + g_styleVariablesStartMarker.size();
    // The search starts behind the start marker, so an end marker that stands before it does not
    // count.
    const int end = sheet.indexOf(g_styleVariablesEndMarker, from);
    if (end < 0)
        return table;
    // Line breaks and tabs become single spaces, so pairs may be laid out freely, but neither a
    // key nor a value can contain a space.
    const QString block = sheet.mid(from, end - from).simplified();
    const QStringList parts = block.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        const QStringList pair = part.split(QLatin1Char('='), Qt::SkipEmptyParts);
        // "a=" gives one part and "a=b=c" three, and both are dropped.
        if (pair.size() == 2)
            table.insert(pair.at(0), pair.at(1));
    }
    return table;
}

QString scaledMetricRules(double factor)
{
    QString rules;
    // At 1.5 the 24 pixel action button becomes 36 and the 18 pixel close button 27.
    rules += fillScaled(QStringLiteral("QPushButton[buttonType=\"action\"]{min-width: %0px; min-height: %1px; "
                                       "max-width: %2px; max-height: %3px;}\t\tQPushButton[actionType=\"close\"]"
                                       "{min-width: %4px; min-height: %5px; max-width: %6px; max-height: %7px; "
                                       "margin: 0px;}"),
        { 24, 24, 24, 24, 18, 18, 18, 18 }, factor);
    rules += fillScaled(QStringLiteral("QRadioButton::indicator{ width: %0px; height: %1px; }"), { 20, 20 }, factor);
    rules += fillScaled(QStringLiteral("QCheckBox::indicator{ width: %0px; height: %1px; }"), { 20, 20 }, factor);
    // The margin and the hover border share the base value 2, so on hover the border can take the
    // space that the margin gives up. Change both together.
    rules += fillScaled(QStringLiteral("QPushButton{padding-left: %0px; padding-right: %1px; min-width: %2px; "
                                       "min-height: %3px; margin: %4px;} \t\tQPushButton:hover{ border-width: "
                                       "%5px; margin: 0px; }"),
        { 6, 6, 90, 30, 2, 2 }, factor);
    rules += fillScaled(QStringLiteral("QScrollBar:vertical {width: %0px; margin-left: %1px;} \t\t"
                                       "QScrollBar:horizontal {height: %2px;} \t\tQScrollBar::handle:vertical "
                                       "{border-radius: %3px; width: %4px;} \t\tQScrollBar::handle:horizontal "
                                       "{border-radius: %5px; height: %6px;} \t\tQScrollBar::up-arrow:vertical,"
                                       "QScrollBar::down-arrow:vertical{width: %7px;margin-left: %8px;}"),
        { 16, 4, 12, 4, 8, 4, 8, 16, 4 }, factor);
    rules += fillScaled(QStringLiteral("QSizeGrip{ width: %0px; height: %0px; }"), { 16 }, factor);
    return rules;
}

bool readStyleSheetFile(const QString& path, QString* text)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.readAll();
    // Without a NUL byte the whole file is decoded.
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    *text = QString::fromUtf8(bytes);
    return true;
}

const QColor g_placeholderColour(0x75, 0x75, 0x75);

void keepFontOverSheet(QWidget* widget)
{
    if (!widget)
        return;
    const QFont font = widget->font();
    // A font sized in pixels reports a point size of -1 and is left to the sheet. Setting the size
    // replaces any sheet the widget already carried.
    if (font.pointSize() > 0)
        widget->setStyleSheet(QStringLiteral("font-size: %1pt;").arg(font.pointSize()));
}

void dimPlaceholders(QWidget* root)
{
    if (!root)
        return;
    QList<QWidget*> edits;
    for (QLineEdit* edit : root->findChildren<QLineEdit*>())
        edits << edit;
    for (QTextEdit* edit : root->findChildren<QTextEdit*>())
        edits << edit;
    // findChildren looks only below root, so root itself is added separately.
    if (qobject_cast<QLineEdit*>(root) || qobject_cast<QTextEdit*>(root))
        edits << root;
    for (QWidget* edit : edits) {
        // Polishing can change the palette through the style sheet, so it has to come before the
        // palette is read.
        edit->ensurePolished();
        QPalette palette = edit->palette();
        // An edit that already has the colour is skipped, so a repeated call sets no palette
        // again.
        if (palette.color(QPalette::PlaceholderText) == g_placeholderColour)
            continue;
        for (QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled })
            palette.setColor(group, QPalette::PlaceholderText, g_placeholderColour);
        edit->setPalette(palette);
    }
}
