#pragma once
// The bytes of finalized messages, and messages as a link would hand them over.
#include "base/objMsg.h"

#include <QByteArray>
#include <cstdint>

namespace testsupport {

// The whole message, header included.
inline QByteArray wireBytes(const ObjMsg& msg)
{
    return QByteArray(reinterpret_cast<const char*>(msg.buffer()), msg.end());
}

// The bytes after the header.
inline QByteArray payloadBytes(const ObjMsg& msg)
{
    return QByteArray(reinterpret_cast<const char*>(msg.buffer()) + kObjMsgHeaderBytes, msg.end() - kObjMsgHeaderBytes);
}

// A received message parsed from the bytes of one carrying exactly this payload; the caller owns it.
inline ObjMsg* receivedMsg(uint16_t opcode, const QByteArray& payload)
{
    ObjMsg out(opcode);
    out.writeBytes(payload.constData(), payload.size());
    out.finalize();
    return new ObjMsg(out.buffer(), out.end());
}

} // namespace testsupport
