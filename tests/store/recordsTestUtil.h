#pragma once
// Helpers for the record tests: messages as a receiver sees them, and payload bytes.
#include "base/objMsg.h"
#include "support/msgBytes.h"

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
    return testsupport::payloadBytes(out);
}

// A valid received message carrying exactly these payload bytes, positioned at the payload.
inline std::unique_ptr<ObjMsg> received(const QByteArray& payload)
{
    return std::unique_ptr<ObjMsg>(testsupport::receivedMsg(kTestOpcode, payload));
}

inline QByteArray hex(const char* digits)
{
    return QByteArray::fromHex(digits);
}

} // namespace recordstest
