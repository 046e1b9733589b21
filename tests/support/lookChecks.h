#pragma once
// Checks on the picture of a window, for the look tests: the PNG saved for looking at is read back and
// its pixels are what the checks see, as a user would.
#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

class QWidget;

namespace testsupport {

// The window's picture as saved by saveGrab (scaledRuns.h), read back; a failure and a null image when it
// could not be saved.
QImage savedPicture(QWidget* window, const QString& name);

// WCAG relative luminance (0 black to 1 white) and contrast ratio of two colours (1 to 21).
double luminance(const QColor& c);
double contrast(const QColor& a, const QColor& b);
// The colour most pixels of the area have.
QColor commonest(const QImage& picture, const QRect& area);
// Pixels of the area whose contrast with the background reaches minContrast.
int pixelsStandingOut(const QImage& picture, const QRect& area, const QColor& background, double minContrast);
// Where the part lies in the window's picture.
QRect inWindow(QWidget* part, QWidget* window);

// Every shown label and button of the window with text: wholly inside the window, its text not cut, and
// its text drawn in the picture (pixels at 3:1 against the commonest colour of its area).
void expectTextsShown(QWidget* window, const QImage& picture);

} // namespace testsupport
