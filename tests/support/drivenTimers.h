#pragma once
// Driving a widget's QTimer from a test: its timeout runs now, as if its interval had passed, instead of
// the test waiting the interval out.
#include <QMetaObject>
#include <QTimer>

namespace testsupport {

// Runs the timer's timeout now, if it is running; answers whether it was. A stopped timer stays quiet,
// as it would have.
inline bool elapse(QTimer& timer)
{
    if (!timer.isActive())
        return false;
    timer.stop();
    QMetaObject::invokeMethod(&timer, "timeout", Qt::DirectConnection);
    return true;
}

} // namespace testsupport
