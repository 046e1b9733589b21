#pragma once
// How large a content item's data block may be: a block comes back whole, in one data result (content
// code 103), and the room link reassembles no message above the streamer's limit, so a larger block
// could be stored in the room but never fetched back.
#include <cstdint>

constexpr int64_t kMaxFetchableDataBytes = int64_t(95) * 1048576;
// What a data result adds to its block: header, content code, data id, data type and the block's length.
constexpr int kDataResultOverheadBytes = 7 + 2 + 16 + 2 + 4;
