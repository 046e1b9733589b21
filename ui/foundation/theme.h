#pragma once
// The shared look: colour and style fragments, numbered images and style fragments, and the state of
// the selected colour theme. Constants are fixed before main; the theme state is GUI-thread only.
#include <QColor>
#include <QImage>
#include <QString>

// Style fragments read by name. Several end in a blank or a semicolon because callers append to them.
extern const QString g_greyTextStyle;
extern const QString g_blackOnWhiteStyle;
extern const QString g_toolTipStyle;
extern const QString g_lightGreyButtonStyle;
extern const QString g_lightGreyFramedButtonStyle;
extern const QString g_transparentWhiteButtonStyle;
extern const QString g_transparentBlackButtonStyle;
extern const QString g_transparentBlackButtonNoFocusStyle;
extern const QString g_tabSelectedStyle;
extern const QString g_tabUnselectedStyle;
extern const QString g_toolButtonStyle;
extern const QString g_menuStyle;
extern const QString g_whiteOnNavyStyle;
extern const QString g_greyFieldStyle;
extern const QString g_blueGreyFieldStyle;
extern const QString g_roundGreenButtonSmallStyle;
extern const QString g_roundLightGreenButtonSmallStyle;
extern const QString g_roundGreenButtonStyle;
extern const QString g_roundLightGreenButtonStyle;
extern const QString g_roundTealButtonStyle;
extern const QString g_flatToolButtonStyle;
extern const QString g_flatButtonStyle;
extern const QString g_flatButtonOnDarkStyle;
extern const QString g_flatCloseButtonStyle;
extern const QString g_transparentScrollBarStyle;

constexpr int kThemeImageMaxId = 68;
constexpr int kThemeStyleMaxId = 39;

// Resource path of a user-interface image; "" outside 0..kThemeImageMaxId and for unused numbers.
QString themeImagePath(int id);
// Style fragment by number; "" outside 0..kThemeStyleMaxId and for unused numbers.
QString themeStyleSheet(int id);
// Display text of a meeting role (0 unspecified, 1 presenter, 2 promoted, 3 participant).
QString meetingRoleText(int role);

// Theme state.
extern int g_themeIndex;
extern int g_themeCount;
extern bool g_themeIsDark;
extern bool g_applyThemeToRoomsOnly;
extern QColor g_themeColor;
extern QImage g_themeBackground;
extern bool g_facesOn;

void setFacesOn(bool on);

// One row of the theme table; backgroundPath is "" for a theme without a picture.
struct ThemeDefinition {
    bool dark;
    QColor color;
    QString backgroundPath;
};

// The row of a theme; an index outside 0..g_themeCount-1 gives theme 0.
ThemeDefinition themeDefinition(int index);
// Index actually used for a stored or requested theme number.
int normalizedThemeIndex(int index);
// Sets g_themeIndex, g_themeIsDark, g_themeColor and g_themeBackground (the picture is loaded now).
void applyThemeState(int index);
