#include "media/devices/qtMediaDevices.h"

#include "media/devices/vQtAudioPrivate.h"
#include "media/devices/vQtVideoPrivate.h"

#include <QSound>

namespace {

class QtSound : public NotificationSound {
public:
    explicit QtSound(const QString& fileName)
        : m_sound(fileName)
    {
    }
    void play() override { m_sound.play(); }

private:
    QSound m_sound;
};

class QtMediaDevices : public MediaDevices {
public:
    TelvarAudioPrivate* makeQtAudio(TelvarAudio* owner) override { return new VQtAudioPrivate(owner); }
    TelvarVideoPrivate* makeCameras(TelvarVideo* owner, VMsgReceiver* receiver) override
    {
        return new VQtVideoPrivate(owner, receiver);
    }
    std::unique_ptr<NotificationSound> makeSound(const QString& fileName) override
    {
        return std::make_unique<QtSound>(fileName);
    }
};

} // namespace

MediaDevices* linkedMediaDevices()
{
    static QtMediaDevices devices;
    return &devices;
}
