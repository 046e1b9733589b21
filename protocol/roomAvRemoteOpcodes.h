#pragma once
// Opcodes of the remote control of another participant's devices; none has a name in the opcode table.
#include <cstdint>

constexpr uint16_t kOpAvRemoteStart = 31281;
constexpr uint16_t kOpAvRemoteStarted = 31282;
constexpr uint16_t kOpAvRemoteControlResponse = 31283;
constexpr uint16_t kOpAvRemoteSettings = 31284;
constexpr uint16_t kOpAvRemoteEnableMic = 31285;
constexpr uint16_t kOpAvRemoteEnableSpeaker = 31286;
constexpr uint16_t kOpAvRemoteEnableCamera = 31287;
constexpr uint16_t kOpAvRemoteMicVolume = 31288;
constexpr uint16_t kOpAvRemoteSpeakerVolume = 31289;
constexpr uint16_t kOpAvRemoteCameraZoom = 31290;
constexpr uint16_t kOpAvRemoteResolution = 31291;
constexpr uint16_t kOpAvRemoteGetSettings = 31292;
constexpr uint16_t kOpAvRemoteEnableLight = 31293;
constexpr uint16_t kOpAvRemoteSnap = 31294;
