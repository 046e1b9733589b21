// The sign-on fixture's link catcher lives in signOnFixture.h; this file gives it its meta-object.
#include "signOnFixture.h"

constexpr const char* LinkCatcher::kSchemes[];
