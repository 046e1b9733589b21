#include "ui/sharing/nativeEvents.h"

bool NativeEvents::nativeEventFilter(const QByteArray& /*eventType*/, void* /*message*/, long* /*result*/)
{
    return false;
}
