/*
 * Wraps a real camera back end and adds one synthetic device to what it offers. Start requests are
 * split by device name, while camera ids are shared by both kinds. Posts of the real back end pass
 * through a relay that rewrites its camera lists; the test camera posts straight to the link. The
 * real back end may be null, and then the test camera alone is served.
 */
#include "media/testCamera/testCameraBackend.h"

#include "base/vthreadMsg.h"
#include "media/mediaDevices.h"

#include <QCoreApplication>

namespace {

// The real back end posts here: its camera lists go on with the test camera added, all else as it is.
class CameraListRelay : public VMsgReceiver {
public:
    explicit CameraListRelay(std::shared_ptr<CameraLink> link)
        : m_link(std::move(link))
    {
    }
    void postMsg(VThreadMsg* msg) override
    {
        // A list message without names counts as empty and a missing index as -1; both are read
        // before the old message is deleted.
        if (msg && msg->code() == kCameraMsgList) {
            QStringList names = msg->count() > 0 ? msg->at(0).toStringList() : QStringList();
            int selected = msg->count() > 1 ? int(msg->at(1).toInt64()) : -1;
            delete msg;
            addTestCamera(names, selected);
            msg = new VThreadMsg(kCameraMsgList, nullptr);
            msg->append(VVariant(names));
            msg->append(VVariant(selected));
        }
        m_link->post(msg);
    }

private:
    std::shared_ptr<CameraLink> m_link;
};

} // namespace

QString testCameraName()
{
    return QCoreApplication::translate("TestCamera", "Test camera (test build)");
}

void addTestCamera(QStringList& names, int& selectedIndex)
{
    // Removing the name first keeps it in the list once: two real cameras give index 2, however
    // often this runs.
    names.removeAll(testCameraName());
    names.append(testCameraName());
    selectedIndex = int(names.size()) - 1;
}

// m_relay is declared before m_real, so the relay exists when real() is handed it.
TestCameraBackend::TestCameraBackend(TelvarVideo* owner, VMsgReceiver* receiver,
    const std::function<TelvarVideoPrivate*(TelvarVideo*, VMsgReceiver*)>& real)
    : TelvarVideoPrivate(owner, receiver)
    , m_relay(new CameraListRelay(link()))
    , m_real(real(owner, m_relay))
{
}

TestCameraBackend::~TestCameraBackend()
{
    // The order matters: the cut link drops late posts, then the pattern threads are joined, and
    // the relay's reference is held until the real back end is gone.
    cutLink();
    m_running.clear();
    delete m_real;
    m_relay->release();
}

bool TestCameraBackend::initialize()
{
    return !m_real || m_real->initialize();
}

void TestCameraBackend::startCamera(int id, const QString& name, int width, int height)
{
    // Frees the id on both sides first, so a switch between a real camera and the test camera
    // leaves no second sender under it.
    stopCamera(id);
    if (name != testCameraName()) {
        if (m_real)
            m_real->startCamera(id, name, width, height);
        return;
    }
    m_running[id] = std::make_unique<PatternCamera>(link(), id, QSize(width, height), m_intervalMs);
}

void TestCameraBackend::stopCamera(int id)
{
    m_running.erase(id);
    if (m_real)
        m_real->stopCamera(id);
}

void TestCameraBackend::stopAllCameras()
{
    m_running.clear();
    if (m_real)
        m_real->stopAllCameras();
}

void TestCameraBackend::discoverCameras()
{
    if (m_real)
        m_real->discoverCameras();
}

void TestCameraBackend::cameraList(QStringList& names, int& selectedIndex)
{
    if (m_real)
        m_real->cameraList(names, selectedIndex);
    addTestCamera(names, selectedIndex);
}

void installTestCamera()
{
    TelvarVideo::setBackendFactory([](TelvarVideo* owner, VMsgReceiver* receiver) -> TelvarVideoPrivate* {
        return new TestCameraBackend(owner, receiver, [](TelvarVideo* o, VMsgReceiver* r) -> TelvarVideoPrivate* {
            MediaDevices* devices = mediadevices::devices();
            return devices ? devices->makeCameras(o, r) : nullptr;
        });
    });
}
