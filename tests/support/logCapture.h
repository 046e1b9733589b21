#pragma once
// Collects the log lines written while it lives; the sink set before comes back afterwards.
#include "base/log.h"

#include <QString>
#include <QStringList>

namespace testsupport {

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList lines() const;
    // The lines, one a line.
    QString text() const;
    // How many lines contain the text.
    int count(const QString& text) const;
    void clear();

private:
    LogLineSink m_previous;
};

} // namespace testsupport
