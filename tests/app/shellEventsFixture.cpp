// The fixture's Qt classes (their meta-objects are made from the header).
#include "shellEventsFixture.h"
