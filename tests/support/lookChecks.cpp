/*
 * Measures whether a window's texts can be read, partly from widget geometry and partly from the
 * pixels of its saved picture. expectTextsShown gathers labels and buttons, skips those without
 * visible text, and checks position, fit and contrast for the rest. The contrast check takes the
 * commonest colour of a part's area as its background and counts the pixels that differ enough
 * from it.
 */
#include "support/lookChecks.h"

#include "support/scaledRuns.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QHash>
#include <QLabel>
#include <QRegularExpression>
#include <QTextDocument>
#include <QToolButton>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace testsupport {

namespace {

// Turns an 8-bit sRGB value into linear light from 0 to 1. Values up to 10 (10/255 = 0.0392) take
// the straight part of the curve, 11 and above the power part.
double channel(int c)
{
    const double v = c / 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// Inside a scrolled viewport a part may lie outside the window on purpose.
bool scrolled(QWidget* part, QWidget* window)
{
    for (QWidget* w = part->parentWidget(); w && w != window; w = w->parentWidget()) {
        if (qobject_cast<QAbstractScrollArea*>(w))
            return true;
    }
    return false;
}

// The tool button test has to come before the general button test, because a QToolButton is a
// QAbstractButton too and would return its hidden text there.
QString shownText(QWidget* part)
{
    if (auto* label = qobject_cast<QLabel*>(part))
        return label->text();
    // A tool button that draws only its icon shows none of its text.
    if (auto* tool = qobject_cast<QToolButton*>(part))
        if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull())
            return QString();
    if (auto* button = qobject_cast<QAbstractButton*>(part))
        return button->text();
    return QString();
}

std::string nameOf(QWidget* part)
{
    const QString name = part->objectName().isEmpty() ? shownText(part) : part->objectName();
    return std::string(part->metaObject()->className()) + " \"" + name.toStdString() + "\"";
}

// The width the text needs on one line: rich text as laid out, "&" of a mnemonic left out.
int textWidth(QWidget* part, const QString& text)
{
    auto* label = qobject_cast<QLabel*>(part);
    if (label && Qt::mightBeRichText(text) && label->textFormat() != Qt::PlainText) {
        QTextDocument document;
        document.setDefaultFont(label->font());
        // The default document margin would be added to the width and make fitting text look cut.
        document.setDocumentMargin(0);
        document.setHtml(text);
        return int(std::ceil(document.idealWidth()));
    }
    QString plain = text;
    // Drops each "&" not followed by another: "&Save" becomes "Save" and "A && B" becomes "A & B".
    // Labels keep theirs.
    if (!label)
        plain.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    int widest = 0;
    for (const QString& line : plain.split(QLatin1Char('\n')))
        widest = std::max(widest, part->fontMetrics().horizontalAdvance(line));
    return widest;
}

} // namespace

double luminance(const QColor& c)
{
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

QImage savedPicture(QWidget* window, const QString& name)
{
    const QString path = saveGrab(window, name);
    // EXPECT and an explicit return, because ASSERT only works in functions returning void.
    EXPECT_FALSE(path.isEmpty()) << name.toStdString();
    if (path.isEmpty())
        return QImage();
    // A fixed format without transparency makes equal colours equal pixel values. The size check
    // below matters because widget coordinates are later used as pixel coordinates.
    const QImage picture = QImage(path).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(picture.size(), window->size()) << name.toStdString();
    return picture;
}

double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter colour goes on top, so the order of arguments doesn't matter: black and white
    // give 1.05 / 0.05 = 21, equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor commonest(const QImage& picture, const QRect& area)
{
    QHash<QRgb, int> counts;
    // Clipped so that pixel() is never asked for a point outside the picture. An area wholly
    // outside counts nothing, and the result is then black.
    const QRect r = area.intersected(picture.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x)
            ++counts[picture.pixel(x, y)];
    }
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    }
    return QColor(best);
}

int pixelsStandingOut(const QImage& picture, const QRect& area, const QColor& background, double minContrast)
{
    int n = 0;
    const QRect r = area.intersected(picture.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x)
            n += contrast(QColor(picture.pixel(x, y)), background) >= minContrast ? 1 : 0;
    }
    return n;
}

QRect inWindow(QWidget* part, QWidget* window)
{
    return QRect(part->mapTo(window, QPoint(0, 0)), part->size());
}

void expectTextsShown(QWidget* window, const QImage& picture)
{
    ASSERT_FALSE(picture.isNull());
    QList<QWidget*> parts;
    for (QLabel* label : window->findChildren<QLabel*>())
        parts << label;
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
        parts << button;
    int checked = 0;
    for (QWidget* part : parts) {
        const QString text = shownText(part).trimmed();
        // Visibility is asked relative to the window, so a part counts even if the window itself
        // is not on screen.
        if (text.isEmpty() || !part->isVisibleTo(window) || scrolled(part, window))
            continue;
        ++checked;
        const QRect area = inWindow(part, window);
        EXPECT_TRUE(window->rect().contains(area))
            << nameOf(part) << " at " << area.x() << "," << area.y() << " " << area.width() << "x" << area.height();
        auto* label = qobject_cast<QLabel*>(part);
        if (label && label->wordWrap()) {
            // A wrapped label may be narrower than its text, so its height at the present width
            // decides instead.
            EXPECT_LE(label->heightForWidth(label->width()), label->height()) << nameOf(part) << " is cut below";
        } else {
            EXPECT_LE(textWidth(part, text), part->width()) << nameOf(part) << " is cut";
        }
        // Disabled parts must still fit, but are let off the contrast check.
        if (!part->isEnabled())
            continue;
        const QColor background = commonest(picture, area);
        // Ten pixels at 3:1 are enough to show that something was drawn; the check doesn't
        // recognise the letters.
        EXPECT_GE(pixelsStandingOut(picture, area, background, 3.0), 10)
            << nameOf(part) << " is not drawn readably on " << background.name().toStdString();
    }
    // Without this, a window where every part was skipped would pass.
    EXPECT_GT(checked, 0) << "no text in the window";
}

} // namespace testsupport
