#pragma once
// Opcodes of the room protocol that have no name in the opcode table.
#include <cstdint>

constexpr uint16_t kOpTaskListSync = 7233;
constexpr uint16_t kOpRecordingStopped = 17836;
constexpr uint16_t kOpRequestShareScreen = 30955;
constexpr uint16_t kOpRequestShareScreenDeclined = 30956;
constexpr uint16_t kOpThemeImageRequest = 31394;
constexpr uint16_t kOpThemeImage = 31395;
constexpr uint16_t kOpMicMutedByOther = 31708;
constexpr uint16_t kOpIgnored32017 = 32017;
constexpr uint16_t kOpMessage32018 = 32018;
constexpr uint16_t kOpLaunchForAll = 32121;
constexpr uint16_t kOpChatCopy = 1800;
constexpr uint16_t kOpChatCopy2 = 1802;
