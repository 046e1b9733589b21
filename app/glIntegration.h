#pragma once

// The client draws with QPainter only: nothing of it renders through OpenGL. Qt's xcb platform still
// loads its GLX integration (and with it the GL driver, about 50 MB resident) unless told not to, so the
// client turns it off before its application object is made. A user who sets QT_XCB_GL_INTEGRATION
// keeps that choice. Returns true when it turned the integration off.
bool turnOffXcbGlIntegrationUnlessChosen();
