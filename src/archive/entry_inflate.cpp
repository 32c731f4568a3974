#include "archive/entry_inflate.h"

#include <zlib.h>

#include <climits>

bool InflateEntry(const uint8_t* src, size_t srcSize, uint8_t* dst, size_t dstSize, std::string* message) {
  message->assign("???");
  if (srcSize > UINT_MAX || dstSize > UINT_MAX) return false;
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return false;
  stream.next_in = const_cast<Bytef*>(src);
  stream.avail_in = static_cast<uInt>(srcSize);
  stream.next_out = dst;
  stream.avail_out = static_cast<uInt>(dstSize);
  int result = inflate(&stream, Z_NO_FLUSH);
  const bool full = stream.avail_out == 0;
  if (result == Z_OK && full) {
    // Full before the stream said it ended: one byte more room tells whether data is left, or only
    // the stream's end (the last block's end code, the checksum) was still to be read.
    Bytef spare = 0;
    stream.next_out = &spare;
    stream.avail_out = 1;
    result = inflate(&stream, Z_NO_FLUSH);
    if (stream.avail_out == 0) {
      inflateEnd(&stream);
      message->assign("data goes past its size");
      return false;
    }
    if (result == Z_BUF_ERROR) result = Z_OK;  // the input ran out before the stream's end
  }
  const bool ok = result == Z_STREAM_END && full;
  if (!ok && (result == Z_OK || result == Z_STREAM_END))
    message->assign("data ends early");
  else if (!ok && stream.msg)
    message->assign(stream.msg);
  inflateEnd(&stream);
  return ok;
}
