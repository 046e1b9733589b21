#pragma once
// Style sheets that belong to one window each: the application-wide sheet of the main window, the room
// window's recording label, the presence pane's dark tabs and tree arrows, the forms drawn on white,
// and the icon prefix of the notes editor.
#include <QString>

extern const QString g_mainWindowStyleSheet;

extern const QString g_recordingLabelStyle;
extern const QString g_recordingPausedLabelStyle;

extern const QString g_tabSelectedDarkStyle;
extern const QString g_tabUnselectedDarkStyle;
extern const QString g_treeBranchArrowsStyle;
extern const QString g_treeBranchArrowsWhiteStyle;

extern const QString g_accentButtonStyle;
extern const QString g_darkGreyButtonStyle;
extern const QString g_checkBoxStyle;
extern const QString g_comboBoxStyle;

extern const QString g_notesResourcePrefix;

// The recording label's sheet for a running or a paused recording.
QString recordingLabelStyle(bool paused);

// The presence pane is dark only when the theme is dark and not limited to the room windows.
bool presencePaneIsDark();
// Sheet of one of the presence pane's two tab buttons in its current look.
QString presenceTabStyle(bool selected);
// Sheet of the presence pane's contacts and rooms trees in its current look.
QString presenceTreeStyle();
// The trees' sheet while the pane is being built, before a look is chosen.
QString presenceInitialTreeStyle();
