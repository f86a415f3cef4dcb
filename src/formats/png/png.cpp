// Indexed PNG writer and reader on zlib. Without zlib (the wasm build of
// the runner) pictures are written with stored deflate blocks, the same
// pixels in a larger file, and only such files can be read.
#include "formats/png/png.h"

#if __has_include(<zlib.h>)
#include <zlib.h>
#define ZELTOX_PNG_ZLIB 1
#endif

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/common/read_file.h"

namespace {

const uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Larger pictures are refused by the reader: nothing here needs them.
constexpr uint32_t MAX_SIDE = 16384;
constexpr size_t MAX_FILE = 64u << 20;

// Most significant byte first, the order PNG uses for lengths, sizes and CRCs and zlib for its
// closing Adler-32; 768 comes out as 00 00 03 00.
void put32(std::string& out, uint32_t v) {
    out += static_cast<char>(v >> 24);
    out += static_cast<char>(v >> 16);
    out += static_cast<char>(v >> 8);
    out += static_cast<char>(v);
}

// The casts come before the shifts because a byte would otherwise be promoted to signed int, and
// one of 0x80 or more shifted by 24 would not fit it.
uint32_t get32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

#ifndef ZELTOX_PNG_ZLIB
// The bitwise table form of the CRC-32 that PNG prescribes, giving the same value as zlib's crc32
// started from 0, so files from either build pass the other's check.
uint32_t crc32_of(const uint8_t* p, size_t n) {
    uint32_t table[256];
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) c = table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// The data of a zlib stream of stored blocks only; false for anything else
// or when it is not exactly size bytes.
bool unstore_zlib(const std::vector<uint8_t>& in, size_t size, std::vector<uint8_t>* out) {
    // Two header bytes and four of Adler-32 make six the least possible size. The low four bits
    // must name deflate (8), and both bytes read as one number must divide by 31: 0x7801 is 30721,
    // or 31 times 991.
    if (in.size() < 6 || (in[0] & 0x0F) != 8 || ((in[0] << 8) | in[1]) % 31 != 0) return false;
    out->clear();
    size_t pos = 2;
    for (bool last = false; !last;) {
        // Bit 0 marks the last block, and the next two bits are the block type, 0 meaning stored.
        // The subtraction cannot wrap, since pos only moves past blocks already found to fit.
        if (in.size() - pos < 5 || (in[pos] & 0x06) != 0) return false;
        last = (in[pos] & 1) != 0;
        const size_t n = in[pos + 1] | in[pos + 2] << 8;
        // The length is followed by its complement, so the two XOR to 0xFFFF: a block of 5 bytes
        // has 05 00 FA FF.
        if ((n ^ (in[pos + 3] | in[pos + 4] << 8)) != 0xFFFF || in.size() - pos - 5 < n) return false;
        out->insert(out->end(), in.begin() + static_cast<std::ptrdiff_t>(pos + 5),
                    in.begin() + static_cast<std::ptrdiff_t>(pos + 5 + n));
        pos += 5 + n;
        if (out->size() > size) return false;
    }
    return out->size() == size;
}

// A zlib stream of stored blocks: header, blocks of up to 65535 bytes,
// the Adler-32 of the data.
std::string stored_zlib(const std::string& raw) {
    std::string out("\x78\x01", 2);
    size_t pos = 0;
    // Tested at the end so that empty data still yields one final block of length 0. For 100000
    // bytes the blocks hold 65535 and 34465, and only the second carries the last-block flag.
    do {
        const size_t n = std::min<size_t>(raw.size() - pos, 65535);
        out += static_cast<char>(pos + n == raw.size() ? 1 : 0);
        out += static_cast<char>(n & 0xFF);
        out += static_cast<char>(n >> 8);
        out += static_cast<char>(~n & 0xFF);
        out += static_cast<char>((~n >> 8) & 0xFF);
        out.append(raw, pos, n);
        pos += n;
    } while (pos < raw.size());
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        // Reducing at every byte keeps both sums below 65521, so b fits the upper 16 bits of the
        // result. The single byte 97 gives a = 98 and b = 98.
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    put32(out, b << 16 | a);
    return out;
}
#endif

// The length counts the data alone, while the CRC covers the type and the data; hence body is
// built apart from the length. An empty chunk such as IEND still has a CRC over its four type
// bytes.
void put_chunk(std::string& out, const char* type, const std::string& data) {
    put32(out, static_cast<uint32_t>(data.size()));
    std::string body(type, 4);
    body += data;
    out += body;
#ifdef ZELTOX_PNG_ZLIB
    put32(out,
          static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
#else
    put32(out, crc32_of(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
#endif
}

// Picks the neighbour closest to a + b - c, ties going to left, then up, then upper left. The
// order of the tests is part of the format. With 10, 20 and 15 the estimate is 15, so c is
// returned.
int paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    if (pb <= pc) return b;
    return c;
}

}  // namespace

// The caller must supply w times h bytes of pixels and the full 768 of palette, as neither length
// can be checked here.
std::vector<uint8_t> png_encode_indexed(int w, int h, const uint8_t* pixels, const uint8_t* palette_rgb8) {
    if (!pixels || !palette_rgb8 || w <= 0 || h <= 0) return {};
    std::string file(reinterpret_cast<const char*>(SIGNATURE), 8);
    std::string ihdr;
    put32(ihdr, static_cast<uint32_t>(w));
    put32(ihdr, static_cast<uint32_t>(h));
    ihdr += '\x08';                // bit depth
    ihdr += '\x03';                // colour type: indexed
    ihdr += std::string(3, '\0');  // compression, filter, interlace
    put_chunk(file, "IHDR", ihdr);
    put_chunk(file, "PLTE", std::string(reinterpret_cast<const char*>(palette_rgb8), 768));

    // Every row with filter 0 (none): indexed pictures gain little from more.
    const size_t stride = static_cast<size_t>(w);
    std::string raw;
    // Each row takes one filter byte more than its pixels: a 320 x 200 picture needs 321 * 200 =
    // 64200 bytes.
    raw.reserve((stride + 1) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) {
        raw += '\0';
        raw.append(reinterpret_cast<const char*>(pixels + stride * static_cast<size_t>(y)), stride);
    }
#ifdef ZELTOX_PNG_ZLIB
    // packed_size goes in as the room available and comes back as the bytes used, so the string is
    // cut to it afterwards.
    uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packed_size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packed_size, reinterpret_cast<const Bytef*>(raw.data()),
                  static_cast<uLong>(raw.size()), 6) != Z_OK)
        return {};
    packed.resize(packed_size);
#else
    const std::string packed = stored_zlib(raw);
#endif
    put_chunk(file, "IDAT", packed);
    put_chunk(file, "IEND", std::string());
    return std::vector<uint8_t>(file.begin(), file.end());
}

// Walks the chunks, joins and unpacks the IDAT data, then undoes the row filters. The outputs are
// assigned only after the last check, so a false return leaves them untouched; a null output is
// skipped.
bool png_read_indexed(const char* path, int* w, int* h, std::vector<uint8_t>* pixels,
                      std::vector<uint8_t>* palette_rgb8) {
    if (!path) return false;
    std::vector<uint8_t> file;
    if (!read_regular_file(path, MAX_FILE, &file, nullptr)) return false;
    if (file.size() < 8 || std::memcmp(file.data(), SIGNATURE, 8) != 0) return false;

    uint32_t width = 0, height = 0;
    bool have_header = false, ended = false;
    std::vector<uint8_t> palette(768, 0);
    std::vector<uint8_t> packed;
    size_t pos = 8;
    while (!ended) {
        // Length, type and CRC take 12 bytes around the data, so even an empty chunk needs that
        // many.
        if (file.size() - pos < 12) return false;
        const uint32_t len = get32(&file[pos]);
        // Compared by subtraction, so a huge len cannot wrap a sum and slip through.
        if (len > file.size() - pos - 12) return false;
        const uint8_t* type = &file[pos + 4];
        const uint8_t* data = &file[pos + 8];
        const uint32_t crc = get32(&file[pos + 8 + len]);
#ifdef ZELTOX_PNG_ZLIB
        if (crc32(0, type, len + 4) != crc) return false;
#else
        if (crc32_of(type, len + 4) != crc) return false;
#endif
        if (std::memcmp(type, "IHDR", 4) == 0) {
            if (len != 13 || have_header) return false;
            width = get32(data);
            height = get32(data + 4);
            // 8-bit, indexed, deflate, standard filters, no interlace.
            if (data[8] != 8 || data[9] != 3 || data[10] != 0 || data[11] != 0 || data[12] != 0) return false;
            // Checked before any size is computed: at the limit the raw data is 16385 * 16384 =
            // 268451840 bytes, which fits 32 bits.
            if (width == 0 || height == 0 || width > MAX_SIDE || height > MAX_SIDE) return false;
            have_header = true;
        } else if (!have_header) {
            return false;
        } else if (std::memcmp(type, "PLTE", 4) == 0) {
            if (len % 3 != 0 || len > 768) return false;
            std::copy(data, data + len, palette.begin());
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            // A zlib stream may be split across several IDAT chunks at any byte, so it is unpacked
            // only once they are joined.
            packed.insert(packed.end(), data, data + len);
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            ended = true;
        }
        // Chunks of other types end up here unused, once their CRC has matched.
        pos += 12 + len;
    }

    const size_t stride = width;
    const size_t raw_size = (stride + 1) * height;
    std::vector<uint8_t> raw(raw_size);
#ifdef ZELTOX_PNG_ZLIB
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return false;
    zs.next_in = packed.data();
    zs.avail_in = static_cast<uInt>(packed.size());
    zs.next_out = raw.data();
    zs.avail_out = static_cast<uInt>(raw.size());
    // Input and output are both complete, so one call must reach the stream's end; data too long
    // for raw gives another code, and data too short is caught by produced.
    const int rc = inflate(&zs, Z_FINISH);
    const size_t produced = raw.size() - zs.avail_out;
    inflateEnd(&zs);
    if (rc != Z_STREAM_END || produced != raw_size) return false;
#else
    if (!unstore_zlib(packed, raw_size, &raw)) return false;
#endif

    std::vector<uint8_t> out(stride * height);
    for (size_t y = 0; y < height; ++y) {
        const uint8_t filter = raw[y * (stride + 1)];
        const uint8_t* src = &raw[y * (stride + 1) + 1];
        uint8_t* row = &out[y * stride];
        // Points into the decoded rows, not raw, because filters refer to finished pixels.
        // Neighbours outside the picture count as 0.
        const uint8_t* up = y > 0 ? &out[(y - 1) * stride] : nullptr;
        for (size_t x = 0; x < stride; ++x) {
            const int a = x > 0 ? row[x - 1] : 0;
            const int b = up ? up[x] : 0;
            const int c = (up && x > 0) ? up[x - 1] : 0;
            int v = src[x];
            switch (filter) {
            case 0: break;
            case 1: v += a; break;
            case 2: v += b; break;
            // Added as ints, so the sum keeps its ninth bit before halving: 255 and 254 give 254.
            case 3: v += (a + b) / 2; break;
            case 4: v += paeth(a, b, c); break;
            default: return false;
            }
            // Filter sums are taken modulo 256: 200 + 100 is stored as 44.
            row[x] = static_cast<uint8_t>(v);
        }
    }
    if (w) *w = static_cast<int>(width);
    if (h) *h = static_cast<int>(height);
    if (pixels) *pixels = std::move(out);
    if (palette_rgb8) *palette_rgb8 = std::move(palette);
    return true;
}
