#pragma once
// The audio back end over Qt Multimedia: its VQtAudio opens the microphone and speaker, the base keeps
// and mixes the per-user streams, and the device lists carry product names read from the sound server.
// Lives on the audio thread. The sound-server query runs on a worker of its own, so a hanging "pacmd"
// never stalls capture or playback: a refresh uses the names of the last finished query, and when a
// query brings different names the audio thread is asked to send the lists again.
#include "media/audioBackend.h"
#include "media/devices/vQtAudio.h"
#include "media/telvarAudio.h"

#include <QAudio>
#include <QObject>
#include <QStringList>
#include <memory>

// Runs "pacmd list-sources" and appends one entry per source that has a product line: the source's
// "name:" line and its "device.product.name" line joined by "$$". Waits at most limitMs for the program.
void getLinuxAudioDeviceNames(QStringList& entries, int limitMs);
constexpr int kDeviceNameQueryLimitMs = 5000;
// How much longer than its limit the back end waits, when it goes, for a query still running.
constexpr int kDeviceNameQueryGraceMs = 1000;
// The entries of pacmd's output (the parsing part of the query).
void parseLinuxAudioDeviceNames(const QByteArray& output, QStringList& entries);

// Whether a device goes into the microphone (or speaker) list; the default device always does.
bool keepAudioDevice(const QString& name, bool isDefault, bool microphone);

// The factory the audio thread is given for this back end (TelvarAudio::setBackendFactories).
TelvarAudio::BackendFactory qtAudioBackendFactory();

class VQtAudioPrivate : public QObject, public TelvarAudioPrivate {
    Q_OBJECT

public:
    explicit VQtAudioPrivate(TelvarAudio* owner);
    ~VQtAudioPrivate() override;

    void resetDevices() override { }
    void refreshAudioDeviceLists() override;
    void deviceLists(QStringList& microphones, QStringList& speakers, int& microphoneIndex, int& speakerIndex) override;
    bool startMeUp(
        const QString& microphone, BYTE microphoneVolume, const QString& speaker, BYTE speakerVolume) override;
    void stopAudio() override;
    void setMicVolume(BYTE volume) override;
    void setSpeakerVolume(BYTE volume) override;
    BYTE getMicVolume() override;
    BYTE getSpeakerVolume() override;
    void checkForBufferOverflow(uint64_t user) override;

    // The display name of a device name under the current device-name entries.
    QString displayName(const QString& deviceName) const;

    VQtAudio& devices() { return m_devices; }
    const QStringList& microphoneNames() const { return m_microphoneNames; }
    const QStringList& speakerNames() const { return m_speakerNames; }
    int defaultMicrophoneIndex() const { return m_defaultMicrophoneIndex; }
    int defaultSpeakerIndex() const { return m_defaultSpeakerIndex; }
    const QStringList& deviceNameEntries() const { return m_deviceNameEntries; }
    bool deviceNameQueryRunning() const;

    // Test seam: how long the sound-server query may take.
    void setDeviceNameQueryLimitForTest(int ms) { m_queryLimitMs = ms; }

public slots:
    void handleInputStateChanged(QAudio::State state);
    void handleOutputStateChanged(QAudio::State state);

signals:
    // A query finished; changed tells whether it brought different names.
    void deviceNamesUpdated(bool changed);

private:
    struct Query;
    void startDeviceNameQuery();
    void takeDeviceNames(const QStringList& entries);

    VQtAudio m_devices;
    QStringList m_microphoneNames;
    QStringList m_speakerNames;
    int m_defaultMicrophoneIndex = 0;
    int m_defaultSpeakerIndex = 0;
    QStringList m_deviceNameEntries;
    std::shared_ptr<Query> m_query;
    int m_queryLimitMs = kDeviceNameQueryLimitMs;
};
