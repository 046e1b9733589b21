/*
 * Lists the audio devices under readable names, turns a chosen name back into a device, and passes
 * start, stop and volume calls on to the VQtAudio member. A refresh builds both lists from Qt at
 * once and starts a detached worker that runs "pacmd". The worker's entries come back as a queued
 * call, and a changed set makes the owner ask for the lists again. Worker and back end share only
 * the Query object, whose mutex decides whether a result may still be posted. Apart from that
 * worker, the code expects to run on the audio thread.
 */
#include "media/devices/vQtAudioPrivate.h"

#include "base/log.h"
#include "base/vutil.h"
#include "media/telvarAudio.h"
#include "media/userStream.h"

#include <QAudioDeviceInfo>
#include <QCoreApplication>
#include <QDebug>
#include <QMetaObject>
#include <QProcess>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Appends to names and leaves defaultIndex alone when the default device is not among the
// available ones, so the caller must clear the list and zero the index first.
void buildList(QAudio::Mode mode, QStringList& names, int& defaultIndex)
{
    const bool microphone = mode == QAudio::AudioInput;
    const QAudioDeviceInfo defaultDevice
        = microphone ? QAudioDeviceInfo::defaultInputDevice() : QAudioDeviceInfo::defaultOutputDevice();
    // The default device goes in first and unfiltered; the loop skips it, so it is not listed
    // twice.
    names << defaultDevice.deviceName();
    int position = 0;
    for (const QAudioDeviceInfo& device : QAudioDeviceInfo::availableDevices(mode)) {
        if (device == defaultDevice)
            defaultIndex = position;
        else if (keepAudioDevice(device.deviceName(), false, microphone))
            names << device.deviceName();
        ++position;
    }
}

// The requested device: an exact name first, then the name inside a display name's parentheses, then
// the first device whose name the request contains; the default device without a match.
QAudioDeviceInfo findDevice(QAudio::Mode mode, const QString& requested)
{
    const QList<QAudioDeviceInfo> devices = QAudioDeviceInfo::availableDevices(mode);
    QString inner;
    const int open = requested.lastIndexOf(QLatin1String("   ("));
    // Undoes displayName(): the separator is three spaces and a parenthesis, four characters, and
    // the fifth one subtracted is the closing parenthesis. For "USB Mic   (alsa_input.x)", open is
    // 7 and the size 24, so mid(11, 12) gives "alsa_input.x". Searching for the last separator
    // keeps a product name that contains one itself from confusing the split.
    if (open >= 0 && requested.endsWith(QLatin1Char(')')))
        inner = requested.mid(open + 4, requested.size() - open - 5);
    for (const QString& wanted : { requested, inner }) {
        if (wanted.isEmpty())
            continue;
        for (const QAudioDeviceInfo& d : devices)
            if (d.deviceName() == wanted)
                return d;
    }
    if (!requested.isEmpty()) {
        // An empty device name is skipped because every string contains the empty string, so it
        // would match any request.
        for (const QAudioDeviceInfo& d : devices)
            if (!d.deviceName().isEmpty() && requested.contains(d.deviceName()))
                return d;
    }
    return mode == QAudio::AudioInput ? QAudioDeviceInfo::defaultInputDevice()
                                      : QAudioDeviceInfo::defaultOutputDevice();
}

} // namespace

bool keepAudioDevice(const QString& name, bool isDefault, bool microphone)
{
    if (isDefault)
        return true;
    if (name.compare(QLatin1String("default"), Qt::CaseInsensitive) == 0)
        return false;
    if (name.contains(QLatin1String("CARD="), Qt::CaseInsensitive))
        return false;
    // A microphone list drops names containing "output", such as the monitor source
    // "alsa_output.x.monitor" that PulseAudio offers for a speaker; a speaker list drops names
    // containing "input".
    return !name.contains(microphone ? QLatin1String("output") : QLatin1String("input"), Qt::CaseInsensitive);
}

void parseLinuxAudioDeviceNames(const QByteArray& output, QStringList& entries)
{
    // Text after the first NUL byte is ignored.
    const int nul = output.indexOf('\0');
    const QString text = QString::fromUtf8(nul >= 0 ? output.left(nul) : output);
    QString nameLine;
    QString productLine;
    for (const QString& raw : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString line = raw.trimmed();
        // A later "name:" line replaces one still waiting for its product, so a source without a
        // product line yields no entry and its name is not paired with the next source's product.
        if (line.startsWith(QLatin1String("name:"), Qt::CaseInsensitive))
            nameLine = line;
        if (line.startsWith(QLatin1String("device.product.name")))
            productLine = line;
        if (!nameLine.isEmpty() && !productLine.isEmpty()) {
            entries << nameLine + QStringLiteral("$$") + productLine;
            // Both halves are cleared so that the next entry needs a fresh name and a fresh
            // product.
            nameLine.clear();
            productLine.clear();
        }
    }
}

void getLinuxAudioDeviceNames(QStringList& entries, int limitMs)
{
    QProcess process;
    const int64_t started = timerNowMs();
    process.start(QStringLiteral("pacmd"), { QStringLiteral("list-sources") }, QIODevice::ReadWrite);
    // QProcess's blocking wait needs no event loop, which the plain worker thread does not have.
    // If the program cannot be started, the state is NotRunning, the output is empty and no
    // entries are added.
    process.waitForFinished(limitMs);
    qCDebug(logCategoryAudio) << "processTime =" << (timerNowMs() - started);
    if (process.state() != QProcess::NotRunning)
        qCWarning(logCategoryAudio).noquote()
            << "Error -- getting better device names taking too long!! Something must be wrong.";
    // Whatever arrived before the limit is still parsed, even when the program has to be killed
    // afterwards.
    parseLinuxAudioDeviceNames(process.readAllStandardOutput(), entries);
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(1000);
    }
}

TelvarAudio::BackendFactory qtAudioBackendFactory()
{
    return [](TelvarAudio* owner) -> TelvarAudioPrivate* { return new VQtAudioPrivate(owner); };
}

// The one running query of a back end. The worker holds it too, so the back end may go first; the
// back end is told of the result only while it still exists.
struct VQtAudioPrivate::Query {
    // Guards backend and running, and is the mutex that waits on ended release.
    std::mutex lock;
    std::condition_variable ended;
    VQtAudioPrivate* backend = nullptr;
    bool running = false;
};

VQtAudioPrivate::VQtAudioPrivate(TelvarAudio* owner)
    : QObject(nullptr)
    , TelvarAudioPrivate(owner)
    , m_devices(this)
    , m_query(std::make_shared<Query>())
{
    // The types are registered once per process, however many back ends are made; Qt needs this to
    // carry them as arguments through queued connections.
    static std::once_flag registered;
    std::call_once(registered, [] {
        qRegisterMetaType<QAudio::Error>("QAudio::Error");
        qRegisterMetaType<QAudio::State>("QAudio::State");
        qRegisterMetaType<QAudio::Mode>("QAudio::Mode");
    });
    m_query->backend = this;
    connect(&m_devices, &VQtAudio::micStateChanged, this, &VQtAudioPrivate::handleInputStateChanged);
    connect(&m_devices, &VQtAudio::speakerStateChanged, this, &VQtAudioPrivate::handleOutputStateChanged);
}

VQtAudioPrivate::~VQtAudioPrivate()
{
    {
        // A query still running uses Qt (QProcess) on its own thread: the process must not end under it,
        // so the back end waits for it, at most as long as a query may take.
        std::unique_lock<std::mutex> lock(m_query->lock);
        // Clearing the pointer under the lock means a worker that finishes later posts nothing.
        // The wait then releases the lock so the worker can report its end; with the default limit
        // it lasts at most 5000 + 1000 = 6000 ms. After a timeout the worker's own reference keeps
        // the Query alive.
        m_query->backend = nullptr;
        m_query->ended.wait_for(lock, std::chrono::milliseconds(m_queryLimitMs + kDeviceNameQueryGraceMs),
            [this] { return !m_query->running; });
    }
    // Nothing is posted from now on; what was posted goes too, as Qt's audio objects may run a nested
    // event loop while they are destroyed below.
    QCoreApplication::removePostedEvents(this);
    // The devices stop before the streams are deleted, since playback pulls its data from the
    // mixer over those streams.
    stopAudio();
    deleteAllStreams();
}

void VQtAudioPrivate::handleInputStateChanged(QAudio::State) { }
void VQtAudioPrivate::handleOutputStateChanged(QAudio::State) { }

void VQtAudioPrivate::refreshAudioDeviceLists()
{
    qCDebug(logCategoryAudio).noquote() << "enter VQtAudioPrivate::refreshAudioDeviceLists() ";
    m_defaultMicrophoneIndex = 0;
    m_defaultSpeakerIndex = 0;
    m_microphoneNames.clear();
    m_speakerNames.clear();
    buildList(QAudio::AudioInput, m_microphoneNames, m_defaultMicrophoneIndex);
    buildList(QAudio::AudioOutput, m_speakerNames, m_defaultSpeakerIndex);
    startDeviceNameQuery();
    qCDebug(logCategoryAudio).noquote() << "exit   VQtAudioPrivate::refreshAudioDeviceLists() ";
}

bool VQtAudioPrivate::deviceNameQueryRunning() const
{
    std::lock_guard<std::mutex> lock(m_query->lock);
    return m_query->running;
}

void VQtAudioPrivate::startDeviceNameQuery()
{
    {
        std::lock_guard<std::mutex> lock(m_query->lock);
        if (m_query->running)
            return; // the running one brings the names
        m_query->running = true;
    }
    // The worker gets copies of the shared pointer and the limit, so it never reads a member of a
    // back end that may be gone.
    std::shared_ptr<Query> query = m_query;
    const int limit = m_queryLimitMs;
    std::thread([query, limit] {
        QStringList entries;
        getLinuxAudioDeviceNames(entries, limit);
        // The lock is held from here through the post: the destructor needs it to clear backend,
        // so the object cannot disappear between the check and invokeMethod.
        std::lock_guard<std::mutex> lock(query->lock);
        query->running = false;
        if (VQtAudioPrivate* backend = query->backend)
            QMetaObject::invokeMethod(
                backend, [backend, entries] { backend->takeDeviceNames(entries); }, Qt::QueuedConnection);
        query->ended.notify_all();
    }).detach();
}

void VQtAudioPrivate::takeDeviceNames(const QStringList& entries)
{
    // The comparison also ends the cycle of refresh and query: a refresh that follows new names
    // starts another query, and equal entries then ask for nothing more. A query that fails brings
    // an empty list, which counts as a change if names were known before.
    const bool changed = entries != m_deviceNameEntries;
    m_deviceNameEntries = entries;
    if (changed && owner())
        owner()->reqRefreshDeviceLists(); // the lists go out again, with the new names
    emit deviceNamesUpdated(changed);
}

QString VQtAudioPrivate::displayName(const QString& deviceName) const
{
    // The first entry containing the device name wins. Containment rather than equality lets a
    // speaker be found too: only sources are queried, and the speaker "alsa_output.x" is part of
    // its monitor's name "alsa_output.x.monitor".
    for (const QString& entry : m_deviceNameEntries) {
        if (!entry.contains(deviceName) || entry.indexOf(QLatin1String("$$")) <= 0)
            continue;
        // From the "$$" on, the key, quotes, separator and equals sign are stripped:
        // $$device.product.name = "USB Mic" becomes USB Mic. Each remove() takes out every
        // occurrence, so quotes and equals signs inside a product name go as well.
        QString product = entry.mid(entry.indexOf(QLatin1String("$$")));
        product.remove(QStringLiteral("device.product.name"));
        product.remove(QLatin1Char('"'));
        product.remove(QStringLiteral("$$"));
        product.remove(QLatin1Char('='));
        return product.trimmed() + QStringLiteral("   (") + deviceName + QStringLiteral(")");
    }
    // Without a matching entry the plain device name is shown, which findDevice() matches exactly.
    return deviceName;
}

void VQtAudioPrivate::deviceLists(
    QStringList& microphones, QStringList& speakers, int& microphoneIndex, int& speakerIndex)
{
    refreshAudioDeviceLists();
    microphoneIndex = m_defaultMicrophoneIndex;
    speakerIndex = m_defaultSpeakerIndex;
    microphones.clear();
    for (const QString& name : m_microphoneNames)
        microphones << displayName(name);
    speakers.clear();
    for (const QString& name : m_speakerNames)
        speakers << displayName(name);
}

bool VQtAudioPrivate::startMeUp(
    const QString& microphone, BYTE microphoneVolume, const QString& speaker, BYTE speakerVolume)
{
    qCInfo(logCategoryAudio) << "AUDIO---- VQtAudioPrivate::startMeUp  MIC=" << microphone
                             << "MVol=" << int(microphoneVolume) << "SPKR=" << speaker << "SVol=" << int(speakerVolume);
    // Both devices are chosen before either direction is enabled. The names may be display names
    // from deviceLists() or plain device names, and an unknown one falls back to the default
    // device.
    m_devices.setMicDevice(findDevice(QAudio::AudioInput, microphone));
    m_devices.setSpeakerDevice(findDevice(QAudio::AudioOutput, speaker));
    qCDebug(logCategoryAudio).noquote() << "startMeUp";
    qCDebug(logCategoryAudio).noquote() << "startMeUp Mic";
    m_devices.enableMic(true, false);
    m_devices.setMicVolume(microphoneVolume);
    qCDebug(logCategoryAudio).noquote() << "startMeUp Speaker";
    m_devices.enableSpeaker(true, false);
    m_devices.setSpeakerVolume(speakerVolume);
    // The result is true whether or not the devices open; it says nothing about their state.
    return true;
}

void VQtAudioPrivate::stopAudio()
{
    qCInfo(logCategoryAudio).noquote() << "AUDIO---- VQtAudioPrivate::stopAudio";
    m_devices.enableMic(false, true);
    m_devices.enableSpeaker(false, true);
}

void VQtAudioPrivate::setMicVolume(BYTE volume)
{
    m_devices.setMicVolume(volume);
}

void VQtAudioPrivate::setSpeakerVolume(BYTE volume)
{
    m_devices.setSpeakerVolume(volume);
}

BYTE VQtAudioPrivate::getMicVolume()
{
    return BYTE(m_devices.micVolume());
}

BYTE VQtAudioPrivate::getSpeakerVolume()
{
    return BYTE(m_devices.speakerVolume());
}

void VQtAudioPrivate::checkForBufferOverflow(uint64_t user)
{
    // The lock is held from the lookup to the emptying, so the stream cannot be removed in between
    // by code that takes the same lock. An unknown user gives a null stream and nothing happens.
    VRecursiveLock& lock = streamLock();
    lock.lock();
    UserStream* s = findStream(user);
    // A stream holding exactly kStreamOverflowBlocks is left alone; the count is logged before
    // empty() so that the message shows the backlog.
    if (s && s->blockCount() > kStreamOverflowBlocks) {
        qCInfo(logCategoryAudio, " user %lld has too many audio buffers[%d]", static_cast<long long>(user),
            s->blockCount());
        s->empty();
    }
    lock.unlock();
}
