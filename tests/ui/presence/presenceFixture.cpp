// The recording host of the presence tests is a QObject; its meta-object is built with this file.
#include "presenceFixture.h"
