/*
 * Passes the typed change reports of the settings pages on to logSettingChanged and returns its
 * answer, so that a page can act on a real change. The password variant logs through VLOG without
 * any value, and the scale hook does nothing unless overridden.
 */
#include "ui/settings/settingsPageBase.h"

#include "base/log.h"
#include "ui/foundation/sharedConstants.h"

SettingsPageBase::SettingsPageBase(QWidget* parent)
    : QWidget(parent)
{
}

SettingsPageBase::~SettingsPageBase() = default;

void SettingsPageBase::applyScale(double) { }

bool SettingsPageBase::logBoolChange(const QString& label, bool oldValue, bool newValue)
{
    return logSettingChanged(label, oldValue, newValue);
}

bool SettingsPageBase::logIntChange(const QString& label, int oldValue, int newValue)
{
    return logSettingChanged(label, oldValue, newValue);
}

bool SettingsPageBase::logTextChange(const QString& label, const QString& oldValue, const QString& newValue)
{
    return logSettingChanged(label, oldValue, newValue);
}

void SettingsPageBase::logPasswordChange(const QString& label)
{
    VLOG << g_settingChangedNameFormat.arg(label);
}
