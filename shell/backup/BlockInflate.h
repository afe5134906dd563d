#pragma once
// Decoding of one archive block in a single call: a block is a complete zlib
// stream whose data fits in a known room, so it is decoded straight from its
// bytes into the room, without zlib's resumable state machine. Only clean
// streams are decoded here; anything else (damage, a cut stream, bytes after
// it, a wrong check value, or a rare form such as an incomplete code) is left
// to zlib, whose verdict then stands.

#include <cstddef>
#include <cstdint>

namespace backupblock {

// Bytes past the room that InflateBlock may overwrite (matches are copied in
// whole words).
constexpr std::size_t kInflateSlack = 16;

// Adler-32 of n bytes, continuing from `adler` (1 to start); the value of
// zlib's adler32().
std::uint32_t Adler32(std::uint32_t adler, const unsigned char *data, std::size_t n);

// Decodes the zlib stream in[0, n) into out, which has room for `room` bytes
// followed by kInflateSlack spare bytes. Returns the decoded size when the
// stream is complete, ends exactly at n, its check value matches and its data
// fits in room; otherwise -1 (what was written to out is then undefined).
std::ptrdiff_t InflateBlock(const unsigned char *in, std::size_t n, unsigned char *out, std::size_t room);

} // namespace backupblock
