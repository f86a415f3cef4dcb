// Box images: 8-bit PCX run-length pictures, loaded raw into a buffer and
// decoded onto another. Also the palette fade to black.
#include "gfx/box_image.h"

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/dos.h"

BoxImage last_box_image;
uint8_t fade_palette[PALETTE_SIZE];

namespace {

constexpr int32_t PCX_HEADER_SIZE = 128;
// Bytes of 193 and more start a run; 192 itself is still a plain pixel.
constexpr uint8_t RUN_THRESHOLD = 193;
constexpr uint8_t RUN_LENGTH_MASK = 0x3F;

int16_t read_le16(const uint8_t* p) { return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8))); }

// The write side of the decoder: one pixel at a time, stepping to the next
// row after every `width` pixels.
struct BoxWriter {
    uint8_t* target;
    int32_t position;
    int32_t column;
    int32_t width;

    void put(uint8_t colour) {
        if (position >= 0 && position < SCREEN_SIZE) target[position] = colour;
        ++position;
        if (++column == width) {
            position += SCREEN_WIDTH - width;
            column = 0;
        }
    }
};

}  // namespace

BoxImage load_box_image(BufferId buffer, const char* name) {
    const int handle = dos_open_read(name);
    if (handle < 0) return last_box_image;
    const int32_t length = dos_file_length(handle);
    uint8_t header[PCX_HEADER_SIZE];
    // Too short for a header counts as a file that is not there.
    if (length < PCX_HEADER_SIZE || dos_read(handle, header, PCX_HEADER_SIZE) != PCX_HEADER_SIZE) {
        dos_close(handle);
        return last_box_image;
    }
    const int16_t xmin = read_le16(header + 4);
    const int16_t ymin = read_le16(header + 6);
    const int16_t xmax = read_le16(header + 8);
    const int16_t ymax = read_le16(header + 10);
    // 16-bit arithmetic, as the sizes are stored: hostile headers wrap
    // instead of growing, and the decoder copes with any value.
    BoxImage& box = last_box_image;
    box.width = static_cast<int16_t>(xmax - xmin + 1);
    box.height = static_cast<int16_t>(ymax - ymin + 1);
    box.pixel_count = static_cast<uint16_t>(box.width * box.height);
    if (buffer >= 1 && buffer <= 4) {
        int32_t stream = length - PCX_HEADER_SIZE;
        if (stream > SCREEN_SIZE) stream = SCREEN_SIZE;
        if (stream > 0) dos_read(handle, screen_buffers[buffer - 1].pixels, stream);
    }
    dos_close(handle);
    return box;
}

void draw_box_image(BufferId source, BufferId target, uint16_t count, int16_t width, int16_t x, int16_t y) {
    const uint8_t* src = buffer_pixels(source);
    BoxWriter out{buffer_pixels(target), y * SCREEN_WIDTH + x, 0, width};
    int32_t read = 0;
    int32_t decoded = 0;
    // The count is tested after each whole pixel or run, so the first code
    // is always drawn and a run that passes the count is drawn to its end.
    do {
        if (read >= SCREEN_SIZE) return;
        const uint8_t v = src[read++];
        if (v < RUN_THRESHOLD) {
            out.put(v);
            ++decoded;
            continue;
        }
        if (read >= SCREEN_SIZE) return;
        const uint8_t colour = src[read++];
        const int n = v & RUN_LENGTH_MASK;
        decoded += n;
        for (int i = 0; i < n; ++i) out.put(colour);
    } while (decoded < count);
}

void fade_out(uint8_t pause_ms) {
    uint8_t brightest = 0;
    for (int i = 0; i < PALETTE_SIZE; ++i) {
        fade_palette[i] = palette[i];
        if (palette[i] > brightest) brightest = palette[i];
    }
    // The pause is a signed byte; a negative one is no pause at all.
    const int8_t pause = static_cast<int8_t>(pause_ms);
    for (int step = 0; step < brightest; ++step) {
        for (int i = 0; i < PALETTE_SIZE; ++i) {
            if (fade_palette[i] != 0) --fade_palette[i];
        }
        vga_set_dac(0, 255, fade_palette);
        if (pause > 0) clock_delay_ms(static_cast<uint32_t>(pause));
    }
}
