#pragma once
// The per-user settings store and the preference record kept in its group "Settings".
#include <QSettings>
#include <QString>
#include <atomic>
#include <cstdint>

// The settings file holds what the user chose and, without a desktop secret store, enciphered secrets:
// it is the owner's only (made so when it is older or absent).
constexpr unsigned kSettingsFileMode = 0600;
void keepSettingsFileOwnerOnly(const QString& path);

// The user's settings store: organisation "Ostrel", application gProductName, native format.
class PVQSettings : public QSettings {
public:
    PVQSettings();
};

// The options record. Each field is stored under its own name in group "Settings".
class UserPrefs {
public:
    UserPrefs();

    void setDefaults();
    void load();
    void save() const;

    bool autoLogon;
    bool minimizeAfterLogon;
    bool showOnlineOnly;
    bool showOnlyRoomFavorites;
    bool popupAtOnline;
    bool beepAtOnline;
    bool beepAtChat;
    bool bringFrontAtChat;
    bool showRoomOnInvite;
    bool showCustomizeToolbar;
    bool showChatTimes;
    bool showChatOnRcvMsg;
    bool showChatTranslation;
    bool autoSpeakChat;
    int32_t afkTimeout;
    bool askToConvertContent;
    bool alwaysConvertContent;
    bool uploadOriginalContent;
    bool showMetrics;
    bool showVideoButton;
    bool times24HrFormat;
    bool dateDMYformat;
    bool playSoundOnApplause;
    bool playSoundOnRoomEnter;
    bool showPopupOnRoomEnter;
    bool flashOnRoomEnter;
    bool nameOnEveryChatLine;
    bool chatAllOnOneLine;
    bool displayRecentlyAddedContentItem;
    bool taskAutoPlayAudio;
    bool keepScreenAwake;
    bool ShowMicHelp;
    bool timestampFilenames;
    QString recordingLocation;
    bool showPopupOnChat;
    bool showPopupOnQuestion;
    bool showPopupOnHandup;
    bool expandToolbars;
    bool showEmailPersistentKeyWarning;
    int32_t sendEmailChoice;
    bool uploadNewContentToDailyFolder;
    int32_t exportFinishedMsgDurationSeconds;
    bool showSnapsAutomatically;
};

// Display format of chat, question, key and item times; follows the last loaded or saved record.
extern QString gDateTimeFormat;
// Captured frames are mirrored top to bottom while set; the settings page writes it, camera threads read it.
extern std::atomic<bool> gFlipCameraVertically;

// The documents folder (else the data directory), created when missing.
QString defaultRecordingLocation();

int readAudioLibIndexSetting();
int readDefaultAudioLibrarySetting();
// The audio back end: 1 is WebRTC, every other value the Qt back end.
int audioLibrarySetting();
void setAudioLibIndexSetting(int index);
bool hdVideoSetting();
void setHdVideoSetting(bool on);

// The user-interface language code; derives it from the system locale and stores it on first use.
QString resolveUiLanguage();

// Test seam: makes the preference defaults and the language choice see this locale instead of the
// system's (an empty name restores the system locale). Tests only.
void setSystemLocaleForTest(const QString& name);
