/*
 * Registers three resource bundles and then two fonts, once per process: a static flag turns later
 * calls away, and the bundles go first because the font paths point into them.
 */
#include "ui/foundation/foundationResources.h"

#include <QFontDatabase>
#include <QString>
#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void registerBundles()
{
    Q_INIT_RESOURCE(sharedWidgets);
    Q_INIT_RESOURCE(coreUi);
    Q_INIT_RESOURCE(foundationFonts);
}

void initFoundationResources()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    registerBundles();
    QFontDatabase::addApplicationFont(QStringLiteral(":/sharedWidgets/fonts/OstrelSimplified_Rg.ttf"));
    QFontDatabase::addApplicationFont(QStringLiteral(":/sharedWidgets/fonts/OstrelSimplified_Lt.ttf"));
}
