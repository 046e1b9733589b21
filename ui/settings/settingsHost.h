#pragma once
// What the settings window needs of the application shell above it: the manager session it sends account
// requests through and reads the own account from, and whether the shell itself is going away (then the
// window leaves the camera alone), and the hook a saved chat language goes through. The main window
// implements it. GUI thread only.

#include <cstdint>

class MgrModel;

class SettingsHost {
public:
    virtual ~SettingsHost() = default;

    virtual MgrModel& model() = 0;
    // True while the shell is being destroyed.
    virtual bool isShellShuttingDown() const = 0;
    // The chat language was saved (as "ChatLanguageCode"); the open rooms read it again.
    virtual void chatLanguageChanged(const QString& code) = 0;
    // The audio engine starts again and reads its settings anew (noise suppression, library). A host
    // without an audio engine has nothing to restart.
    virtual void resetAudioEngine() { }
    // The manager session's stored A/V state ("avState"); the Audio/Video page raises it to 2. A host
    // that does not keep the session's record keeps the value here.
    virtual uint32_t storedAvState() const { return m_hostAvState; }
    virtual void setStoredAvState(uint32_t state) { m_hostAvState = state; }

private:
    uint32_t m_hostAvState = 0;
};
