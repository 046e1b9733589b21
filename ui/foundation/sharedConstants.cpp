/*
 * Defines the fixed texts and command-line values that the windows share, and puts a changed
 * setting into the activity trail. settingChangedLine compares and formats, logSettingChanged
 * sends the result to the log, and an empty line between them is the signal that nothing changed.
 */
#include "ui/foundation/sharedConstants.h"

#include "base/log.h"
#include "base/vutil.h"

#include <QCoreApplication>

QString g_authClientKey;
QString gRecordingBotKey;
QString gRecordingBotFileFullPath;
QString gRecordingBotLayout;

const QString g_filesDialogTreeStyle = QStringLiteral(
    "QTreeView{background-color: light; color: black;} QTreeView::item { border: none; } QTreeView::item:hover{ bac"
    "kground:qlineargradient(x1 : 0, y1 : 0, x2 : 0, y2 : 1, stop : 0 #e7effd, stop: 1 #cbdaf1); } QTreeView::item:"
    "selected{ background: qlineargradient(x1 : 0, y1 : 0, x2 : 0, y2 : 1, stop : 0 #6ea1f1, stop: 1 palette(highli"
    "ght)); }");
const QString g_settingChangedFormat = QStringLiteral("___uEvent80   ___ Setting Changed: %1: %2 -> %3");
const QString g_settingChangedNameFormat = QStringLiteral("___uEvent80   ___ Setting Changed: %1");
const QString g_resolutionFormat = QStringLiteral("%1 x %2");
// Translated once while statics are built, before any translation is installed.
const QString g_noCamerasText = QCoreApplication::translate("QObject", "No cameras found");
const QString g_noSecondCameraText = QCoreApplication::translate("QObject", "No second camera found");

// The platform code is probed once before main, so every later caller finds it cached.
[[maybe_unused]] static const int s_platformCodeAtStart = linuxDistroCode();

namespace {

QString settingValueText(const QVariant& value)
{
    // QVariant would turn a bool into "true" or "false", so it is caught before toString. A type
    // that QVariant cannot convert to text comes out empty.
    if (value.type() == QVariant::Bool)
        return value.toBool() ? QStringLiteral("yes") : QStringLiteral("no");
    return value.toString();
}

} // namespace

QString settingChangedLine(const QString& label, const QVariant& oldValue, const QVariant& newValue)
{
    if (oldValue == newValue)
        return QString();
    // The three texts go in through one arg call, so a "%1" inside a label or a value stays as
    // written. Volume, 3 and 5 end the line with "Volume: 3 -> 5".
    return g_settingChangedFormat.arg(label, settingValueText(oldValue), settingValueText(newValue));
}

bool logSettingChanged(const QString& label, const QVariant& oldValue, const QVariant& newValue)
{
    const QString line = settingChangedLine(label, oldValue, newValue);
    if (line.isEmpty())
        return false;
    VLOG << line;
    return true;
}
