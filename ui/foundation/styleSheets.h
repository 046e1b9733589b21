#pragma once
// The shared dialog style sheet: its text, the named values kept in its variables block, and the
// scaled copies of its pixel metrics appended on screens above 96 DPI. The dialog base owns one loaded
// copy for the whole process (see BaseDialog); these helpers do the work without touching it.
// GUI thread only.
#include <QHash>
#include <QString>

class QColor;
class QWidget;

extern const QString g_styleSheetPath;
extern const QString g_styleVariablesStartMarker;
extern const QString g_styleVariablesEndMarker;

// The key=value pairs between the variables markers; a later pair replaces an earlier one. A text
// without both markers (in that order) gives an empty table.
QHash<QString, QString> parseStyleVariablesBlock(const QString& sheet);

// The rules that override the sheet's base metrics for a scale factor, each metric rounded with qRound.
QString scaledMetricRules(double factor);

// The file's text decoded as UTF-8 up to the first NUL byte; false (text untouched) when it cannot be
// opened.
bool readStyleSheetFile(const QString& path, QString* text);

// The dialog sheet sets the size of every label's font; a widget whose size is chosen in code (a call
// dialog's 16 pt message) keeps it by carrying that size in a sheet of its own.
void keepFontOverSheet(QWidget* widget);

// Qt 5.15 draws placeholders in the sheet's text colour, so "Type here" would look typed. Gives every
// line and text edit under root (root included) the dimmed placeholder colour of a plain palette; call
// it once the sheet is applied and the widgets are polished.
void dimPlaceholders(QWidget* root);
extern const QColor g_placeholderColour;
