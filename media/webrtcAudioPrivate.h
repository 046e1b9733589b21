#pragma once
// The audio back end over the audio device module (audioDeviceModule.h, PulseAudio by default): the
// module's own device names, the streams of the base mixed for its playout thread, capture copied by the
// transport (AudioCallback) on the device thread and gated and cleaned on the audio thread's pump, in
// 640-byte pieces. Lives on the audio thread; nextPlayBuffer runs on the module's playout thread.
#include "media/audioBackend.h"
#include "media/audioCallback.h"
#include "media/audioLib.h"
#include "media/telvarAudio.h"

#include <QStringList>

// The factory the audio thread is given for this back end: a back end whose module can be created on
// the default layer, else null (the audio thread then takes the Qt back end).
TelvarAudio::BackendFactory webrtcAudioBackendFactory();

class WebrtcAudioPrivate : public TelvarAudioPrivate {
public:
    explicit WebrtcAudioPrivate(TelvarAudio* owner, AudioCallback::DetectorMaker detectorMaker = {});
    ~WebrtcAudioPrivate() override;

    // Whether the default layer can give a module.
    bool initAudioLib();

    void resetDevices() override;
    void refreshAudioDeviceLists() override;
    void deviceLists(QStringList& microphones, QStringList& speakers, int& microphoneIndex, int& speakerIndex) override;
    bool startMeUp(
        const QString& microphone, BYTE microphoneVolume, const QString& speaker, BYTE speakerVolume) override;
    void stopAudio() override;
    void setMicVolume(BYTE volume) override;
    void setSpeakerVolume(BYTE volume) override;
    BYTE getMicVolume() override;
    BYTE getSpeakerVolume() override;
    void processCapture() override;
    void processPlayed() override;
    bool setCaptureWanted(bool wanted) override;
    // What is queued to play wakes a sleeping playout. Never called with the stream lock held.
    void addBuffer(const QByteArray& samples) override;
    void addEncodedBuffer(
        uint64_t tag, uint64_t user, uint32_t number, EncodeType kind, const QByteArray& frame, bool flag) override;
    void delStream(uint64_t user) override;
    void checkForBufferOverflow(uint64_t user) override;

    AudioLib& audioLib() { return m_audioLib; }
    const QStringList& microphoneNames() const { return m_microphoneNames; }
    const QStringList& speakerNames() const { return m_speakerNames; }
    const AudioCallback::DetectorMaker& detectorMaker() const { return m_detectorMaker; }

private:
    AudioCallback::DetectorMaker m_detectorMaker;
    AudioLib m_audioLib;
    QStringList m_microphoneNames;
    QStringList m_speakerNames;
    int m_microphoneIndex = 0;
    int m_speakerIndex = 0;
};
