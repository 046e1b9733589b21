// The process entry: the whole life of the client is appMain's.
#include "app/palvek.h"

#ifdef PALVEK_TEST_CAMERA
#include "media/testCamera/testCameraBackend.h"

#include <QtGlobal>
#endif

int main(int argc, char** argv)
{
#ifdef PALVEK_TEST_CAMERA
    // A build with the loopback test servers sends the test camera's pattern when asked to.
    if (qEnvironmentVariableIsSet(kTestCameraVariable))
        installTestCamera();
#endif
    // GLib 2.36 and newer register their types by themselves; Debian's is newer.
    return appMain(argc, argv);
}
