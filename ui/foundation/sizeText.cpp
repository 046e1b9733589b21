#include "ui/foundation/sizeText.h"

namespace {

constexpr int64_t kKibibyte = 1024;
constexpr int64_t kMebibyte = 1024 * 1024;

} // namespace

QString fileSizeText(int64_t bytes)
{
    // The megabyte boundary is compared as a floating-point value, as the transfer dialogs always did.
    if (double(bytes) > double(kMebibyte))
        return QString::number(double(bytes) / double(kMebibyte), 'f', 2) + QStringLiteral(" MB");
    if (bytes <= kKibibyte)
        return QStringLiteral("%1 bytes").arg(bytes);
    return QStringLiteral("%1 KB").arg(bytes / kKibibyte);
}
