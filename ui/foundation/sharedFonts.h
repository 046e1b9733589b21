#pragma once
// Scaling of fixed pixel metrics to the screen (logical DPI / 96), the shared fonts, a font fitter for
// labels, scaled icons for buttons and actions, and helpers for line edits made by widget actions.
// GUI thread only.
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

class QAbstractButton;
class QAction;
class QLabel;
class QScreen;
class QWidgetAction;

// Family names of the two brand fonts of the sharedWidgets bundle.
extern const QString g_brandLightFontFamily;
extern const QString g_brandFontFamily;

constexpr double kBaseLogicalDpi = 96.0;

// The screen's logical DPI divided by 96; exactly 1.0 for a null screen.
double uiScaleFactor(const QScreen* screen);
// n times the screen's factor, rounded to nearest with halves upward.
int uiScaled(int n, const QScreen* screen);

// Family of the application's default font.
QString defaultFontFamily();

// Shared fonts, created on first use and then kept as they were made.
QFont sharedFont7pt();
QFont sharedFont8pt();
QFont sharedFont10pt();
QFont sharedFont11pt();
QFont sharedFont16pt();
QFont sharedFont18pt();
QFont sharedLightFont12pt();

// Smallest point size at which fitFontToWidth still tries to fit a text.
constexpr int kFitFontFloorPt = 8;
constexpr int kFitFontFloorHighDpiPt = 6;
constexpr double kFitFontHighDpiFactor = 1.5;

// Sets on the label the largest size of `base` (not above its own) whose text fits in maxWidth pixels;
// returns false, leaving the label at the floor size, when even that does not fit. An empty text fits
// and keeps the label's font.
bool fitFontToWidth(QLabel* label, const QFont& base, int maxWidth);

// Re-sizes a button and its current icon for a factor.
void setButtonIconSizes(QAbstractButton* button, QSize buttonSize, QSize iconSize, double factor);
// Sets a button's icon from a file, scaled, never larger than the button's icon size.
void setScaledButtonIcon(QAbstractButton* button, const QString& fileName, double factor);
// Sets a button's fixed size, icon size and icon from a file, all scaled.
void setScaledIconAndSize(
    QAbstractButton* button, QSize buttonSize, QSize iconSize, const QString& fileName, double factor);
// Sets an action's icon from a file, scaled but within maxSize (unlimited at factor 1.0).
void setScaledActionIcon(QAction* action, QSize maxSize, const QString& fileName, double factor);
// The file's pixmap scaled by the factor from the requested size, or from its own when that is invalid.
QPixmap scaledPixmap(const QString& fileName, QSize requested, double factor);

// Every PNG icon of the bundles also comes drawn at 1.5 and 2 times its size ("name_1.5x.png",
// "name_2x.png"); the functions above scale from the copy for the factor, so edges stay crisp. The file
// to load for a factor: the 1.5 copy up to 1.5, the 2 copy above, the file itself at 1.0 or when there is
// no copy.
QString pictureFileForScale(const QString& fileName, double factor);
// An icon holding the file and its crisp copies: drawn at a scaled icon size it takes the copy that fits
// instead of the small picture.
QIcon crispIcon(const QString& fileName);
// The copy for the factor, fitted into size (kept as loaded when size is invalid).
QPixmap scaledPicture(const QString& fileName, QSize size, double factor);

// Extra pixels given to a widget-action line edit beyond its text.
constexpr int kWidgetActionTextPadding = 4;
// A line edit may be this much wider than its text before it is narrowed.
constexpr int kWidgetActionSlack = 20;

// Sets the text of every line edit the action created, widening each when needed.
void setWidgetActionText(QWidgetAction* action, const QString& text);
// Re-fits every line edit the action created to its text.
void fitWidgetActionWidth(QWidgetAction* action);
// Applies a style sheet to every widget the action created.
void setWidgetActionStyleSheet(QWidgetAction* action, const QString& styleSheet);
