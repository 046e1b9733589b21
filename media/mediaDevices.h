#pragma once
// What needs Qt Multimedia (and through it GStreamer and the sound plugins): the Qt audio back end,
// the camera back end and the notification sounds that no PulseAudio server takes (media/pulseSound.h). The client
// keeps them in a module of their own (media/devices/module), loaded the first time a room, the device test or a sound
// asks for one of them, so a client that only signs on never maps those libraries. Test and benchmark programs link the
// same code in and name it here (linkedMediaDevices, media/devices/qtMediaDevices.h).
#include "media/telvarAudio.h"

#include <QObject>
#include <QString>
#include <memory>

class TelvarVideo;
class TelvarVideoPrivate;
class VMsgReceiver;

// A notification sound of one file: a QObject so a caller can watch it go.
class NotificationSound : public QObject {
public:
    virtual void play() = 0;
};

class MediaDevices {
public:
    virtual ~MediaDevices() = default;
    // Audio thread: the Qt audio back end.
    virtual TelvarAudioPrivate* makeQtAudio(TelvarAudio* owner) = 0;
    // The camera back end (it starts its first discovery at once).
    virtual TelvarVideoPrivate* makeCameras(TelvarVideo* owner, VMsgReceiver* receiver) = 0;
    // GUI thread.
    virtual std::unique_ptr<NotificationSound> makeSound(const QString& fileName) = 0;
};

namespace mediadevices {

// The module's file name and its folder beside the executable's (the decoder library's).
constexpr const char* kModuleName = "libpalvek_devices.so";
constexpr const char* kModuleFolder = "/../lib/ostrelpalvek/";
// The module's one call, which answers its devices.
constexpr const char* kEntryName = "palvekMediaDevices";
using EntryFn = MediaDevices* (*)();

// Any thread: the devices in use. Unless a program named its own, the module is loaded on the first
// call (from beside the executable, else through the run path); null, logged once, when it cannot be.
MediaDevices* devices();
// The devices of a program that links them in (tests, benchmarks); null goes back to the module.
void use(MediaDevices* devices);
// Whether the module has been loaded into this process.
bool moduleLoaded();
// Where the module is looked for first, for an executable in exeDir.
QString modulePathFor(const QString& exeDir);
// Test seam: the module's file (empty: the usual places).
void setModulePathForTest(const QString& path);

// The Qt audio back end through devices() (TelvarAudio::setBackendFactories).
TelvarAudio::BackendFactory qtAudioBackendFactory();

} // namespace mediadevices
