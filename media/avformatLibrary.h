#pragma once
// libavformat, libavcodec and libavutil, loaded with the first recording instead of with the program:
// FFmpeg and the codec libraries it pulls in are a sixth of an idle client's memory, and only the WebM
// writer needs them. The calls the writer makes, resolved once; never unloaded.
#include <cstddef>
#include <cstdint>

struct AVChannelLayout;
struct AVCodec;
struct AVCodecParameters;
struct AVDictionary;
struct AVFormatContext;
struct AVIOContext;
struct AVOutputFormat;
struct AVPacket;
struct AVRational;
struct AVStream;

struct AvFormatCalls {
    int (*allocOutputContext2)(AVFormatContext**, const AVOutputFormat*, const char*, const char*) = nullptr;
    void (*freeContext)(AVFormatContext*) = nullptr;
    AVStream* (*newStream)(AVFormatContext*, const AVCodec*) = nullptr;
    int (*writeHeader)(AVFormatContext*, AVDictionary**) = nullptr;
    int (*interleavedWriteFrame)(AVFormatContext*, AVPacket*) = nullptr;
    int (*writeTrailer)(AVFormatContext*) = nullptr;
    int (*ioOpen)(AVIOContext**, const char*, int) = nullptr;
    int (*ioClosep)(AVIOContext**) = nullptr;
    AVPacket* (*packetAlloc)() = nullptr;
    void (*packetFree)(AVPacket**) = nullptr;
    int (*newPacket)(AVPacket*, int) = nullptr;
    int (*dictSet)(AVDictionary**, const char*, const char*, int) = nullptr;
    void* (*mallocz)(size_t) = nullptr;
    void (*channelLayoutDefault)(AVChannelLayout*, int) = nullptr;
    int64_t (*rescaleQ)(int64_t, AVRational, AVRational) = nullptr;
};

// Loads the libraries on the first call (any thread); null, with one log line, when one is missing or
// lacks a call. Later calls answer the same.
const AvFormatCalls* avformatCalls();
// Whether this process has mapped libavformat yet (by this loader or otherwise).
bool avformatMapped();
