/*
 * Turns Qt's xcb GL integration off unless the variable is already set, even empty.
 */
#include "app/glIntegration.h"

#include <QByteArray>
#include <QtGlobal>

bool turnOffXcbGlIntegrationUnlessChosen()
{
    if (qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        return false;
    return qputenv("QT_XCB_GL_INTEGRATION", QByteArrayLiteral("none"));
}
