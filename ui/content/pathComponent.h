#pragma once
// The last component of a path a user or a peer gave, by either separator: the text after the last "/",
// else after the last "\"; the whole text when neither stands after the first character (a separator at
// the very start does not count).
#include <QString>

inline QString lastPathComponent(const QString& path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash > 0)
        return path.mid(slash + 1);
    const int backslash = path.lastIndexOf(QLatin1Char('\\'));
    if (backslash > 0)
        return path.mid(backslash + 1);
    return path;
}
