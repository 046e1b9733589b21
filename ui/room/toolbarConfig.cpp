/*
 * Holds one on/off flag per toolbar button and turns the set into a string of letters and back.
 * resetToDefaults picks a default set by role and session kind, while the store functions keep the
 * string in the user's settings, one entry per session kind. Loading just returns text; it takes
 * effect when passed to fromString. Flags and letters share the button's index, so their order
 * must agree.
 */
#include "ui/room/toolbarConfig.h"

namespace {
constexpr int kParticipantRole = 3;
} // namespace

constexpr const char ToolbarConfig::kLetters[];

void ToolbarConfig::setPresenterDefaults()
{
    // The defaults are ranges over the button numbers, so moving a button in the enum can change
    // them.
    for (int i = 0; i < kButtonCount; ++i)
        m_flags[size_t(i)] = (i <= RaiseHand) || i == Share || (i >= FileTransfer && i <= Video);
    if (m_sessionKind == SessionKindPrivateCall) {
        m_flags[Questions] = false;
        m_flags[Keys] = false;
    }
}

void ToolbarConfig::setParticipantDefaults()
{
    for (int i = 0; i < kButtonCount; ++i)
        m_flags[size_t(i)] = (i <= Share) || i == FileTransfer || (i >= PhoneBridge && i <= Video);
    if (m_sessionKind == SessionKindPrivateCall) {
        m_flags[Questions] = false;
        m_flags[Applaud] = false;
    }
}

void ToolbarConfig::resetToDefaults(int sessionKind, int role)
{
    // Stored before the defaults are set, because both default methods read the session kind. Any
    // role other than 3 gets the presenter's set.
    m_sessionKind = sessionKind;
    m_role = role;
    if (role == kParticipantRole)
        setParticipantDefaults();
    else
        setPresenterDefaults();
    m_transient.fill(false);
}

void ToolbarConfig::clear()
{
    m_flags.fill(false);
}

QString ToolbarConfig::toString() const
{
    QString text;
    for (int i = 0; i < kButtonCount; ++i) {
        if (m_flags[size_t(i)])
            text += QLatin1Char(kLetters[i]);
    }
    // The word keeps a saved choice of no buttons apart from an entry that was never saved, which
    // load returns as an empty string.
    return text.isEmpty() ? QStringLiteral("None") : text;
}

void ToolbarConfig::fromString(const QString& text)
{
    // Tested first, or the letters of the word itself would be looked up as buttons.
    if (text == QLatin1String("None")) {
        clear();
        return;
    }
    // Every flag is rewritten: order and unknown letters do not matter, and an empty text switches
    // all buttons off.
    for (int i = 0; i < kButtonCount; ++i)
        m_flags[size_t(i)] = text.contains(QLatin1Char(kLetters[i]), Qt::CaseSensitive);
}

QString ToolbarConfig::settingsKey(int sessionKind)
{
    return QStringLiteral("tbConfig_%1").arg(sessionKind);
}

#include "base/globals.h"
#include "protocol/roomRoles.h"

#include <QSettings>

namespace {
// The program's settings store, opened on its group "Settings".
struct SettingsGroup {
    SettingsGroup()
        : store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Ostrel"), gProductName)
    {
        store.beginGroup(QStringLiteral("Settings"));
    }
    QSettings store;
};
} // namespace

QString ToolbarConfigStore::load(int sessionKind)
{
    SettingsGroup s;
    return s.store.value(ToolbarConfig::settingsKey(sessionKind)).toString();
}

void ToolbarConfigStore::save(int sessionKind, const QString& text)
{
    SettingsGroup s;
    s.store.setValue(ToolbarConfig::settingsKey(sessionKind), text);
}

void ToolbarConfigStore::remove(int sessionKind)
{
    SettingsGroup s;
    s.store.remove(ToolbarConfig::settingsKey(sessionKind));
}

void ToolbarConfigStore::saveShowMoreButtons(bool shown)
{
    SettingsGroup s;
    s.store.setValue(QStringLiteral("showMoreButtons"), shown);
}

// For a listed button, feature is filled in even when the result is false; for others it is left
// untouched.
bool ToolbarConfig::pendingFeatureOf(int button, PendingFeature& feature)
{
    switch (button) {
    case Share:
        feature = PendingFeature::ScreenSharing;
        break;
    case Snap:
        feature = PendingFeature::Snapshots;
        break;
    case Whiteboard:
        feature = PendingFeature::Whiteboard;
        break;
    case FileTransfer:
        feature = PendingFeature::FileTransfer;
        break;
    case DeleteAll:
        feature = PendingFeature::ContentDeletion;
        break;
    default:
        return false;
    }
    return isPending(feature);
}
