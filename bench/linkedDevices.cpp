// Benchmark programs link the media devices in instead of loading the client's module.
#include "media/devices/qtMediaDevices.h"

namespace {

[[maybe_unused]] const bool g_linked = [] {
    mediadevices::use(linkedMediaDevices());
    return true;
}();

} // namespace
