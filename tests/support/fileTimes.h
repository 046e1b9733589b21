#pragma once
// Back-dating files for tests of clean-up by age.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QString>
#include <sys/time.h>

namespace testsupport {

// Sets the access and modification times; files and directories alike.
inline void setModified(const QString& path, const QDateTime& modified)
{
    const int64_t ms = modified.toMSecsSinceEpoch();
    const struct timeval times[2] = { { ms / 1000, (ms % 1000) * 1000 }, { ms / 1000, (ms % 1000) * 1000 } };
    ASSERT_EQ(utimes(QFile::encodeName(path).constData(), times), 0) << path.toStdString();
}

} // namespace testsupport
