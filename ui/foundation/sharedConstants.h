#pragma once
// Program-wide values shared by the windows: command-line values, fixed texts and the table of client
// metrics. The base runtime holds the rest, included here so one header reaches them all: the edition
// globals (product names, data directory, server hosts, file-name formats; base/globals.h), the
// display date format gDateTimeFormat (base/userPrefs.h) and the link tables g_serverClientUrls and
// g_defaultClientUrls (base/serverTexts.h).
#include "base/globals.h"
#include "base/serverTexts.h"
#include "base/userPrefs.h"
// The table of client metrics lives with the protocols that report them.
#include "protocol/clientMetrics.h"

#include <QString>
#include <QVariant>
#include <QVector>
#include <cstdint>

// Values taken from the command line at start-up.
extern QString g_authClientKey;
extern QString gRecordingBotKey;
extern QString gRecordingBotFileFullPath;
extern QString gRecordingBotLayout;

// 1970-01-01 00:00:00 as a count of 100-nanosecond units since 1601-01-01.
constexpr uint64_t g_unixEpochFileTime = 116444736000000000ULL;

extern const QString g_filesDialogTreeStyle;
extern const QString g_settingChangedFormat;
extern const QString g_settingChangedNameFormat;
extern const QString g_resolutionFormat;
extern const QString g_noCamerasText;
extern const QString g_noSecondCameraText;

// The activity-trail line of a changed setting: booleans as "yes"/"no", numbers in decimal, texts as
// they are; "" when the two values are equal (nothing is to be logged then).
QString settingChangedLine(const QString& label, const QVariant& oldValue, const QVariant& newValue);
// Logs settingChangedLine unless it is empty; returns whether a line was logged.
bool logSettingChanged(const QString& label, const QVariant& oldValue, const QVariant& newValue);
