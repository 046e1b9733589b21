// The devices module's one exported call; everything else it uses of the client comes from the
// executable that loads it.
#include "media/devices/qtMediaDevices.h"

extern "C" __attribute__((visibility("default"))) MediaDevices* palvekMediaDevices()
{
    return linkedMediaDevices();
}
