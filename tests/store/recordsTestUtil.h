#pragma once
// Helpers for the record tests: messages as a receiver sees them, and payload bytes.
#include "base/objMsg.h"

#include <QByteArray>
#include <functional>
#include <memory>

namespace recordstest {

constexpr int kTestOpcode = 700;

// The payload bytes that a writer produces.
inline QByteArray payloadOf(const std::function<void(ObjMsg&)>& writer)
{
    ObjMsg out(kTestOpcode);
    writer(out);
    out.finalize();
    return QByteArray(reinterpret_cast<const char*>(out.buffer()) + kObjMsgHeaderBytes, out.end() - kObjMsgHeaderBytes);
}

// A valid received message carrying exactly these payload bytes, positioned at the payload.
inline std::unique_ptr<ObjMsg> received(const QByteArray& payload)
{
    ObjMsg out(kTestOpcode);
    out.writeBytes(payload.constData(), payload.size());
    out.finalize();
    auto in = std::make_unique<ObjMsg>(out.buffer(), out.end());
    return in;
}

inline QByteArray hex(const char* digits)
{
    return QByteArray::fromHex(digits);
}

} // namespace recordstest
