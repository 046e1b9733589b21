#pragma once
// Text from peers, servers and files is shown as it is written. A label or tool tip of Qt's default format
// takes text that looks like markup for HTML: it draws the pictures the text names, reading any local file
// (a device file freezes the window) on the GUI thread, and a guest's name could restyle the window.
#include <QString>

class QLabel;
class QWidget;

// The label shows its text as written.
void showAsText(QLabel* label);

// A new label that shows its text as written.
QLabel* plainLabel(const QString& text = QString(), QWidget* parent = nullptr);

// A tool tip that shows the text as written: text that Qt would take for markup is escaped into rich text
// of our own, anything else stays as it is.
QString toolTipText(const QString& text);

// The text escaped for HTML of our own, such as a message in front of a link; line ends stay line ends.
QString htmlText(const QString& text);
