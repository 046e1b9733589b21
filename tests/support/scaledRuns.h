#pragma once
// Windows are checked at the two scales users run: 96 DPI (factor 1) and 144 DPI (factor 1.5). Each
// check re-runs the current test in a child process of the test executable, under a private Xvfb of that
// DPI with the xcb platform, so fonts, style sheets and pixel metrics scale as on a real desktop. Grabs
// are kept as PNG files to look at.
#include <QString>
#include <functional>

class QWidget;

namespace testsupport {

constexpr int kScaleOneDpi = 96;
constexpr int kScaleOneAndAHalfDpi = 144;

// True in the child process that runScaled started.
bool inScaledChild();
// The DPI the child runs at (0 outside a child).
int scaledChildDpi();

// Runs body in a child under Xvfb at the given DPI and expects it to pass. In the child itself it runs
// body directly; the child checks first that the screen really has that scale factor.
void runScaled(int dpi, const std::function<void()>& body);
// Both scales, one child each.
void runAtBothScales(const std::function<void()>& body);

// True in the child process that runOnDesktop started.
bool inDesktopChild();
// Runs body in a child on a private Xvfb of the given screen ("1280x800") at 96 DPI, with a window manager
// (openbox) that manages the windows the body opens; the child waits for the window manager first.
void runOnDesktop(const QString& screen, const std::function<void()>& body);

// Where PNG files go: $PALVEK_TEST_ARTIFACTS, else <build>/test-artifacts.
QString artifactDir();
// Grabs the widget (shown and laid out first) and saves it as <dir>/<name>@<factor>x.png, the factor
// taken from the widget's screen (1x, 1.5x). Returns the file's path, empty on failure.
QString saveGrab(QWidget* widget, const QString& name);

} // namespace testsupport
