#pragma once
// The shared dialog style sheet: its text, the named values kept in its variables block, and the
// scaled copies of its pixel metrics appended on screens above 96 DPI. The dialog base owns one loaded
// copy for the whole process (see BaseDialog); these helpers do the work without touching it.
// GUI thread only.
#include <QHash>
#include <QString>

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
