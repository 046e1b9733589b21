/* A scripted decoder library for the tests of the library wrapper: the three calls of the real one,
 * answering what the first byte of each input asks for, and counting every call.
 *   'E' + 4-byte little-endian int: answer that error code
 *   'Z': answer 0 (no picture)
 *   'P' + u16 width + u16 height (little-endian) + red, green, blue: a picture of that size in that colour
 * createDecoder fails while the kind is above 3. */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

struct FakeDecoder {
    int id;
    int kind;
    uint8_t* picture;
};

static int g_creates;
static int g_decodes;
static int g_destroys;
static int g_lastKind;

__attribute__((visibility("default"))) int createDecoder(int kind, void** handle)
{
    ++g_creates;
    g_lastKind = kind;
    if (kind < 1 || kind > 3)
        return -1;
    struct FakeDecoder* d = calloc(1, sizeof *d);
    d->id = g_creates;
    d->kind = kind;
    *handle = d;
    return 0;
}

__attribute__((visibility("default"))) int decode(
    void* handle, const uint8_t* data, int size, int* width, int* height, uint8_t** picture)
{
    struct FakeDecoder* d = handle;
    ++g_decodes;
    if (size >= 5 && data[0] == 'E') {
        int code;
        memcpy(&code, data + 1, 4);
        return code;
    }
    if (size >= 8 && data[0] == 'P') {
        const int w = data[1] | (data[2] << 8);
        const int h = data[3] | (data[4] << 8);
        free(d->picture);
        d->picture = malloc((size_t)w * (size_t)h * 3 + 1);
        for (size_t i = 0; i < (size_t)w * (size_t)h * 3; ++i)
            d->picture[i] = data[5 + i % 3];
        *width = w;
        *height = h;
        *picture = d->picture;
        return 1;
    }
    return 0;
}

__attribute__((visibility("default"))) void destroyDecoder(void* handle)
{
    struct FakeDecoder* d = handle;
    ++g_destroys;
    free(d->picture);
    free(d);
}

/* Read by the tests through dlsym: creates, decodes, destroys, last kind. */
__attribute__((visibility("default"))) void fakeDecoderCounts(int* counts)
{
    counts[0] = g_creates;
    counts[1] = g_decodes;
    counts[2] = g_destroys;
    counts[3] = g_lastKind;
}

__attribute__((visibility("default"))) int fakeDecoderId(void* handle)
{
    return ((struct FakeDecoder*)handle)->id;
}
