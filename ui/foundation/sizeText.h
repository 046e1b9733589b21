#pragma once
// A byte count as the dialogs show it: "%1 bytes" up to 1024, whole kibibytes ("%1 KB") up to 1048576,
// above that mebibytes with two decimals ("%1 MB"). The file-transfer dialog, its limit message and the
// file page all write sizes this way.
#include <QString>
#include <cstdint>

QString fileSizeText(int64_t bytes);
