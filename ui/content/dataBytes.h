#pragma once
// A data block's bytes as a byte array (empty for a block without any).
#include "store/dbItem.h"

#include <QByteArray>

inline QByteArray bytesOf(const DBData& data)
{
    return data.blob && data.size > 0 ? QByteArray(reinterpret_cast<const char*>(data.blob), data.size) : QByteArray();
}
