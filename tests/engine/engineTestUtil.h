#pragma once
// Helpers of the engine tests: the bound of waits for threads and sockets, and messages from bytes.
#include "base/objMsg.h"
#include "support/runUntil.h"

#include <QByteArray>
#include <QtTest/QTest>
#include <cstdint>

using testsupport::runUntil;

constexpr int kTestWaitMs = 5000;

// A finalised message as it travels on a link.
inline QByteArray wireBytes(uint16_t opcode, const QByteArray& payload = QByteArray())
{
    ObjMsg msg(opcode);
    msg.writeBytes(payload.constData(), int32_t(payload.size()));
    msg.finalize();
    return QByteArray(reinterpret_cast<const char*>(msg.buffer()), msg.end());
}

// A 7-byte header declaring the given total length.
inline QByteArray headerDeclaring(int32_t length, uint16_t opcode = 300)
{
    QByteArray h(7, '\0');
    h[0] = 'x';
    h[1] = char(uint32_t(length) >> 24);
    h[2] = char(uint32_t(length) >> 16);
    h[3] = char(uint32_t(length) >> 8);
    h[4] = char(uint32_t(length));
    h[5] = char(opcode >> 8);
    h[6] = char(opcode);
    return h;
}
