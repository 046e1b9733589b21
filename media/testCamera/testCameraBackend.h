#pragma once
// The camera back end of builds with the loopback test servers, asked for by the environment variable
// below (make run CAMERA=test, the journey test): the Qt Multimedia back end with one more device, a
// test camera that sends a moving pattern. Its name says that it is a test device; while it is offered
// it is the selected camera, so a machine without a camera sends video through the same path as one
// with a camera.
#include "media/telvarVideo.h"
#include "media/testCamera/patternCamera.h"

#include <QSize>
#include <atomic>
#include <map>
#include <memory>

class VMsgReceiver;

constexpr const char* kTestCameraVariable = "PALVEK_TEST_CAMERA";
// The pause between the test camera's frames (15 frames a second).
constexpr int kTestCameraFrameIntervalMs = 66;

// The name the camera list shows.
QString testCameraName();

class TestCameraBackend : public TelvarVideoPrivate {
public:
    // real makes the back end of the real cameras, given the receiver it posts to.
    TestCameraBackend(TelvarVideo* owner, VMsgReceiver* receiver,
        const std::function<TelvarVideoPrivate*(TelvarVideo*, VMsgReceiver*)>& real);
    ~TestCameraBackend() override;

    bool initialize() override;
    void startCamera(int id, const QString& name, int width, int height) override;
    void stopCamera(int id) override;
    void stopAllCameras() override;
    void discoverCameras() override;
    void cameraList(QStringList& names, int& selectedIndex) override;
    bool hasAvailableCamera() override { return true; }

    bool isTestCameraRunning(int id) const { return m_running.count(id) != 0; }

private:
    VMsgReceiver* m_relay; // one reference held
    TelvarVideoPrivate* m_real;
    std::atomic<int> m_intervalMs { kTestCameraFrameIntervalMs };
    std::map<int, std::unique_ptr<PatternCamera>> m_running;
};

// Makes every camera facade from now on use the test camera back end over the Qt Multimedia one.
void installTestCamera();
// The camera list the real back end posted, with the test camera added and selected.
void addTestCamera(QStringList& names, int& selectedIndex);
