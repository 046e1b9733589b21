#pragma once
// The room's theme as the room protocol carries it: its images and colours.
#include <QByteArray>
#include <QString>
#include <cstdint>

// The folder of the room's theme images, below the data directory.
extern const char* const kThemeImageFolder;
// Theme images a room keeps (in memory and as files), and the largest one taken.
constexpr int kMaxThemeImages = 64;
constexpr int32_t kMaxThemeImageBytes = 8 * 1024 * 1024;

// One theme image of the room.
struct ImageInfo {
    QString name;
    uint64_t version = 0;
    uint8_t kind = 0; // 2 logo, 3 background
    uint8_t value = 0;
    uint8_t style = 0;
    uint16_t value1 = 0;
    uint16_t value2 = 0;
    QString text;
    QByteArray bytes; // empty: not loaded
};

struct ThemeColour {
    uint8_t kind = 0; // 1 the room's theme colour
    uint8_t style = 0;
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
};
