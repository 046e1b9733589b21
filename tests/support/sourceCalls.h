#pragma once
// The client's own source lines that call something, for the tests that keep a kind of call in one place
// (links handed to the desktop, pictures decoded, peer JSON parsed): a new call elsewhere fails them.
#include <QList>
#include <QRegularExpression>
#include <QString>

namespace testsupport {

struct SourceCall {
    QString file; // relative to the source tree, e.g. "ui/rooms/roomKeysDlgs.cpp"
    int line = 0;
    QString text; // the line, trimmed
};

// Every line of the product's C++ sources (base, store, protocol, media, engine, ui and app; tests, fuzz
// targets and benchmarks apart) that the pattern matches, comment lines left out, in file and line order.
QList<SourceCall> sourceCalls(const QRegularExpression& pattern);

// "file:line: text", one call a line, for a failure message.
QString listed(const QList<SourceCall>& calls);

} // namespace testsupport
