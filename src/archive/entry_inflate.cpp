/*
 * Runs zlib's inflate once over a whole entry and judges success by the output buffer being full,
 * not by reaching the end of the stream.
 */
#include "archive/entry_inflate.h"

#include <zlib.h>

#include <climits>

bool InflateEntry(const uint8_t* src, size_t srcSize, uint8_t* dst, size_t dstSize, std::string* message) {
  message->assign("???");
  // zlib counts both buffers in uInt, so the casts below would cut larger sizes.
  if (srcSize > UINT_MAX || dstSize > UINT_MAX) return false;
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return false;
  stream.next_in = const_cast<Bytef*>(src);
  stream.avail_in = static_cast<uInt>(srcSize);
  stream.next_out = dst;
  stream.avail_out = static_cast<uInt>(dstSize);
  int result = inflate(&stream, Z_NO_FLUSH);
  bool inflated = result == Z_OK || result == Z_STREAM_END;
  bool ok = inflated && stream.avail_out == 0;
  if (!ok && stream.msg)
    message->assign(stream.msg);
  else if (!ok && inflated)
    message->assign("data ends early");
  inflateEnd(&stream);
  return ok;
}
