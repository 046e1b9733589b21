#pragma once
// The tool-bar configuration of a room window: which feature buttons the user wants, stored per session
// kind as a string of letters ("tbConfig_<kind>" in the group "Settings"), plus the transient flags of
// controls shown on demand. A plain record; GUI thread only.
#include "protocol/roomRoles.h"
#include "ui/foundation/pendingFeature.h"
#include <QString>
#include <array>

class ToolbarConfig {
public:
    enum Button {
        People = 0,
        Content = 1,
        Chat = 2,
        Questions = 3,
        RaiseHand = 4,
        Applaud = 5,
        Share = 6,
        Snap = 7,
        Whiteboard = 8,
        FileTransfer = 9,
        Keys = 10,
        Record = 11,
        PhoneBridge = 12,
        Microphone = 13,
        Speaker = 14,
        Video = 15,
        Reserved = 16,
        DeleteAll = 17,
    };
    static constexpr int kButtonCount = 18;
    // The letters of the stored form, in flag order.
    static constexpr const char kLetters[kButtonCount + 1] = "pocqhasnwfkrimevtz";

    enum Transient { TransientContent = 0, TransientChat, TransientQuestions, TransientRaiseHand, TransientApplause };
    static constexpr int kTransientCount = 5;

    ToolbarConfig() = default;
    ToolbarConfig(int sessionKind, int role) { resetToDefaults(sessionKind, role); }

    void setPresenterDefaults();
    void setParticipantDefaults();
    // Stores the kind and role, takes the role's defaults (participant for role 3) and clears the
    // transient flags.
    void resetToDefaults(int sessionKind, int role);
    void clear();
    // The letters of the flags that are on, in flag order; "None" when none is.
    QString toString() const;
    // "None" clears every flag; otherwise a flag is on exactly when its letter occurs.
    void fromString(const QString& text);

    bool flag(int button) const { return m_flags[size_t(button)]; }
    void setFlag(int button, bool on) { m_flags[size_t(button)] = on; }
    bool transient(int which) const { return m_transient[size_t(which)]; }
    void setTransient(int which, bool on) { m_transient[size_t(which)] = on; }
    int sessionKind() const { return m_sessionKind; }
    int role() const { return m_role; }

    // The feature a button's control waits for (see holdUntilBuilt); false when it waits for none.
    static bool pendingFeatureOf(int button, PendingFeature& feature);

    // The settings key of a session kind's configuration.
    static QString settingsKey(int sessionKind);

    bool operator==(const ToolbarConfig& other) const { return m_flags == other.m_flags; }

private:
    std::array<bool, kButtonCount> m_flags {};
    std::array<bool, kTransientCount> m_transient {};
    int m_sessionKind = SessionKindOrdinary;
    int m_role = 1;
};

// The stored configurations, in the group "Settings" of the program's settings store.
namespace ToolbarConfigStore {
// "" when none is stored.
QString load(int sessionKind);
void save(int sessionKind, const QString& text);
void remove(int sessionKind);
// The expanded choice; written only, never read back.
void saveShowMoreButtons(bool shown);
} // namespace ToolbarConfigStore
