// Until the application shell exists, the client starts its core and exits cleanly.
#include "base/vutil.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName("Ostrel");
    QCoreApplication::setApplicationName("Palvek");
    return currentTimeMillis() > 0 ? 0 : 1;
}
