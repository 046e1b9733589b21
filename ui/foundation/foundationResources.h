#pragma once
// The compiled-in bundles ":/sharedWidgets/" and ":/coreUi/" live in a static library, so the program
// registers them once at start-up (and tests before they load a resource).

// Registers both bundles and the two brand fonts; later calls do nothing.
void initFoundationResources();
