/*
 * Converts sizes drawn for 96 DPI to the actual screen and applies them to fonts, icons and the
 * line edits of widget actions. Icons loaded from a file for a button or action go through
 * pictureAtScale, which picks the copy to draw from but keeps the plain file's size for the
 * arithmetic; fitted then brings that copy to the final size. The icon functions take the factor
 * from the caller, so nothing here follows a later change of DPI.
 */
#include "ui/foundation/sharedFonts.h"

#include "base/log.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QWidgetAction>

const QString g_brandLightFontFamily = QStringLiteral("Ostrel Simplified Light");
const QString g_brandFontFamily = QStringLiteral("Ostrel Simplified");

namespace {

// One side over the limit is enough: 40x10 exceeds 32x32.
bool exceeds(QSize size, QSize limit)
{
    return size.width() > limit.width() || size.height() > limit.height();
}

// Proportions are kept, so one side may end up smaller than asked: 64x32 fitted into 32x32 gives
// 32x16. Small pictures are enlarged as well.
QPixmap fitted(const QPixmap& pixmap, QSize size)
{
    return pixmap.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QString brandLightFamily()
{
    return g_brandLightFontFamily;
}

// Kept for the life of the process, so a later change of the application font does not reach it.
QFont sharedFont(QFont*& slot, QString (*family)(), int pointSize)
{
    // The family is asked for only while the slot is empty, so a call made before the application
    // font is set fixes the earlier family for good.
    if (!slot)
        slot = new QFont(family(), pointSize);
    return *slot;
}

// QWidgetAction keeps the list of widgets it made protected; a member pointer taken through a derived
// class reads it without touching the action.
struct CreatedWidgetsAccess : QWidgetAction {
    static QList<QWidget*> of(const QWidgetAction* action)
    {
        // Naming the member through this class satisfies the protected-access rule. The pointer
        // still has the type of a QWidgetAction member, so it can be applied to an action that is
        // not a CreatedWidgetsAccess.
        const auto list = &CreatedWidgetsAccess::createdWidgets;
        return (action->*list)();
    }
};

template<typename Fn> void forEachCreatedLineEdit(QWidgetAction* action, Fn fn)
{
    if (!action)
        return;
    for (QWidget* widget : CreatedWidgetsAccess::of(action)) {
        if (auto* edit = qobject_cast<QLineEdit*>(widget))
            fn(edit);
    }
}

} // namespace

double uiScaleFactor(const QScreen* screen)
{
    if (!screen)
        return 1.0;
    // 144 DPI gives 1.5.
    return screen->logicalDotsPerInch() / kBaseLogicalDpi;
}

int uiScaled(int n, const QScreen* screen)
{
    // At a factor of 1.25, 5 becomes 6.25 and rounds to 6, while 10 becomes 12.5 and rounds to 13.
    return qRound(n * uiScaleFactor(screen));
}

QString defaultFontFamily()
{
    return QApplication::font().family();
}

QFont sharedFont7pt()
{
    static QFont* font = nullptr;
    return sharedFont(font, defaultFontFamily, 7);
}

QFont sharedFont8pt()
{
    static QFont* font = nullptr;
    return sharedFont(font, defaultFontFamily, 8);
}

QFont sharedFont10pt()
{
    static QFont* font = nullptr;
    return sharedFont(font, defaultFontFamily, 10);
}

QFont sharedFont11pt()
{
    static QFont* font = nullptr;
    return sharedFont(font, defaultFontFamily, 11);
}

QFont sharedFont16pt()
{
    static QFont* font = nullptr;
    return sharedFont(font, defaultFontFamily, 16);
}

QFont sharedFont18pt()
{
    static QFont* font = nullptr;
    return sharedFont(font, defaultFontFamily, 18);
}

QFont sharedLightFont12pt()
{
    static QFont* font = nullptr;
    return sharedFont(font, brandLightFamily, 12);
}

bool fitFontToWidth(QLabel* label, const QFont& base, int maxWidth)
{
    if (!label)
        return false;
    const QString text = label->text();
    // With no text there is nothing to measure, so base is not applied either.
    if (text.isEmpty())
        return true;
    QFont font = base;
    const int floor
        = uiScaleFactor(label->screen()) >= kFitFontHighDpiFactor ? kFitFontFloorHighDpiPt : kFitFontFloorPt;
    bool fits = false;
    // Whole point sizes are tried downwards, so the first that fits is the largest: from 11 with a
    // floor of 8 the loop tries 11, 10, 9 and 8. A base already below the floor skips the loop and
    // is set as it came, with false returned.
    for (int size = base.pointSize(); size >= floor; --size) {
        font.setPointSize(size);
        if (QFontMetrics(font).horizontalAdvance(text) <= maxWidth) {
            fits = true;
            break;
        }
    }
    label->setFont(font);
    return fits;
}

void setButtonIconSizes(QAbstractButton* button, QSize buttonSize, QSize iconSize, double factor)
{
    if (!button)
        return;
    const QSize scaled = iconSize * factor;
    // This is a copy of the button's icon; a pixmap added to it reaches the button only through
    // the setIcon call below.
    QIcon icon = button->icon();
    // An icon that already holds exactly the scaled size gets no second pixmap for it.
    if (!icon.availableSizes(QIcon::Normal, QIcon::Off).contains(scaled)) {
        const QPixmap pixmap = icon.pixmap(iconSize, QIcon::Normal, QIcon::Off);
        if (pixmap.isNull()) {
            VLOG << "setButtonIconSizes: pixmap from button icon is null";
        } else {
            // The pixmap taken from the icon can be smaller than iconSize, because QIcon does not
            // enlarge, so fitted brings it up to the scaled size.
            icon.addPixmap(fitted(pixmap, scaled), QIcon::Normal, QIcon::Off);
            button->setIcon(icon);
        }
    }
    button->setIconSize(scaled);
    button->setFixedSize(buttonSize * factor);
}

QString pictureFileForScale(const QString& fileName, double factor)
{
    if (factor <= 1.0)
        return fileName;
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    // A name without an extension, one whose only dot comes first, and anything but a PNG are
    // returned unchanged.
    if (dot <= 0 || fileName.mid(dot).compare(QLatin1String(".png"), Qt::CaseInsensitive) != 0)
        return fileName;
    // At 1.25 "a.png" becomes "a_1.5x.png", and at 1.75 "a_2x.png".
    const QString copy
        = fileName.left(dot) + (factor <= 1.5 ? QStringLiteral("_1.5x") : QStringLiteral("_2x")) + fileName.mid(dot);
    return QFileInfo::exists(copy) ? copy : fileName;
}

QIcon crispIcon(const QString& fileName)
{
    QIcon icon(fileName);
    for (double factor : { 1.5, 2.0 }) {
        const QString copy = pictureFileForScale(fileName, factor);
        // Getting the plain name back means that there is no such copy, and adding it would only
        // repeat the file.
        if (copy != fileName)
            icon.addFile(copy);
    }
    return icon;
}

QPixmap scaledPicture(const QString& fileName, QSize size, double factor)
{
    // The factor only chooses the file here; size is already the final one, unlike in
    // scaledPixmap, which multiplies it.
    const QPixmap pixmap(pictureFileForScale(fileName, factor));
    if (pixmap.isNull() || !size.isValid())
        return pixmap;
    return fitted(pixmap, size);
}

namespace {

// The picture as a 96 DPI screen shows it (its size in the sizing rules) and the copy drawn for the
// factor, from which every scaled pixmap is made so that edges stay crisp.
struct PictureAtScale {
    QSize size;
    QPixmap source;
};

PictureAtScale pictureAtScale(const QString& fileName, double factor)
{
    const QString crisp = pictureFileForScale(fileName, factor);
    PictureAtScale picture { QSize(), QPixmap(crisp) };
    // A 32x32 file with a 48x48 copy at 1.5 keeps the size 32x32, so multiplying by the factor
    // gives 48x48 and not 72x72. The reader gets the plain file's size without decoding its
    // pixels.
    picture.size = crisp == fileName ? picture.source.size() : QImageReader(fileName).size();
    return picture;
}

} // namespace

void setScaledButtonIcon(QAbstractButton* button, const QString& fileName, double factor)
{
    if (!button)
        return;
    const PictureAtScale picture = pictureAtScale(fileName, factor);
    QPixmap pixmap = picture.source;
    // The limit is the button's current icon size and is not multiplied by the factor, so the icon
    // size must be set before this call.
    const QSize limit = button->iconSize();
    if (factor == 1.0) {
        if (exceeds(pixmap.size(), limit))
            pixmap = fitted(pixmap, limit);
    } else {
        const QSize wanted = picture.size * factor;
        // A 24x24 picture at 2.0 wants 48x48, but an icon size of 32x32 holds it to 32x32.
        pixmap = fitted(pixmap, exceeds(wanted, limit) ? limit : wanted);
    }
    button->setIcon(QIcon(pixmap));
}

void setScaledIconAndSize(
    QAbstractButton* button, QSize buttonSize, QSize iconSize, const QString& fileName, double factor)
{
    if (!button)
        return;
    const PictureAtScale picture = pictureAtScale(fileName, factor);
    QPixmap pixmap = picture.source;
    if (factor == 1.0) {
        if (exceeds(pixmap.size(), iconSize))
            pixmap = fitted(pixmap, iconSize);
    } else {
        const QSize wanted = picture.size * factor;
        // Here the limit grows with the factor, because iconSize is given for 96 DPI: 16x16 at 1.5
        // allows 24x24.
        const QSize limit = iconSize * factor;
        pixmap = fitted(pixmap, exceeds(wanted, limit) ? limit : wanted);
    }
    button->setFixedSize(buttonSize * factor);
    // The icon size follows the finished pixmap, so a picture smaller than the limit gets no empty
    // margin.
    button->setIconSize(pixmap.size());
    button->setIcon(QIcon(pixmap));
}

void setScaledActionIcon(QAction* action, QSize maxSize, const QString& fileName, double factor)
{
    if (!action)
        return;
    const PictureAtScale picture = pictureAtScale(fileName, factor);
    QPixmap pixmap = picture.source;
    if (factor != 1.0) {
        const QSize wanted = picture.size * factor;
        pixmap = fitted(pixmap, exceeds(wanted, maxSize) ? maxSize : wanted);
    }
    action->setIcon(QIcon(pixmap));
}

QPixmap scaledPixmap(const QString& fileName, QSize requested, double factor)
{
    const PictureAtScale picture = pictureAtScale(fileName, factor);
    // Qt prints a warning when a null pixmap is scaled, so a file that did not load is returned at
    // once.
    if (picture.source.isNull())
        return picture.source;
    const QSize base = requested.isValid() ? requested : picture.size;
    return fitted(picture.source, base * factor);
}

void setWidgetActionText(QWidgetAction* action, const QString& text)
{
    forEachCreatedLineEdit(action, [&text](QLineEdit* edit) {
        const int width = edit->fontMetrics().horizontalAdvance(text) + kWidgetActionTextPadding;
        // Equal minimum and maximum fix the width. This function only widens: a shorter text keeps
        // the earlier width until fitWidgetActionWidth narrows it.
        if (edit->minimumWidth() < width) {
            edit->setMinimumWidth(width);
            edit->setMaximumWidth(width);
            edit->setAlignment(Qt::AlignHCenter);
        }
        edit->setText(text);
    });
}

void fitWidgetActionWidth(QWidgetAction* action)
{
    forEachCreatedLineEdit(action, [](QLineEdit* edit) {
        const int width = edit->fontMetrics().horizontalAdvance(edit->text()) + kWidgetActionTextPadding;
        // For a text 100 pixels wide the target is 104. A minimum width from 104 to 124 is left
        // alone, which keeps the edit from jumping at small changes, and 125 is cut back to 104.
        if (edit->minimumWidth() < width || edit->minimumWidth() > width + kWidgetActionSlack) {
            edit->setMinimumWidth(width);
            edit->setMaximumWidth(width);
        }
    });
}

void setWidgetActionStyleSheet(QWidgetAction* action, const QString& styleSheet)
{
    if (!action)
        return;
    for (QWidget* widget : CreatedWidgetsAccess::of(action)) {
        if (widget)
            widget->setStyleSheet(styleSheet);
    }
}
