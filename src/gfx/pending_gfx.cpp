// Placeholder definitions until this module is written; delete this file
// when the real one lands.
#include "gfx/box_image.h"
#include "gfx/font.h"
#include "gfx/screen.h"
#include "gfx/wipe.h"
// Satisfies the linker for the graphics headers with calls that draw, load and wait for nothing,
// so the zero-initialised globals stay zero unless a caller writes to them. Just buffer_pixels and
// dissolve_next compute a result. Link it instead of screen.cpp, font.cpp, dissolve.cpp and
// wipe.cpp, since they define the same symbols.
ScreenBuffer screen_buffers[4];
uint8_t palette[PALETTE_SIZE];
uint8_t display_page;
static ScreenBuffer pending_display;
void bind_display_memory() {}
// Never null: id 4 gives screen_buffers[3], while 0 or 5 gives the one display page, whatever
// display_page holds.
uint8_t* buffer_pixels(BufferId id) { return id >= 1 && id <= 4 ? screen_buffers[id - 1].pixels : pending_display.pixels; }
void set_video_mode(uint8_t) {}
void load_palette(const char*) {}
void set_palette() {}
void load_picture(BufferId, const char*) {}
void copy_to_screen(BufferId) {}
void copy_from_screen(BufferId) {}
void fill_buffer(uint8_t, BufferId) {}
void fill_rect(uint8_t, int16_t, int16_t, int16_t, int16_t) {}
void blit(BufferId, int16_t, int16_t, int16_t, int16_t, BufferId, int16_t, int16_t) {}
void blit_transparent(BufferId, int16_t, int16_t, int16_t, int16_t, BufferId, int16_t, int16_t) {}
void begin_frame() {}
void show_frame() {}
void dissolve(BufferId) {}
void dissolve_rect(BufferId, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, uint8_t) {}
// The product is formed in int and the cast keeps its low 16 bits: 26709 gives 454140, which wraps
// to 60924.
uint16_t dissolve_next(uint16_t b) { return static_cast<uint16_t>(17 * b + 87); }
int16_t box_width, box_height;
uint16_t box_pixel_count;
uint8_t fade_palette[PALETTE_SIZE];
void load_box_image(BufferId, const char*) {}
void draw_box_image(BufferId, BufferId, uint16_t, int16_t, int16_t, int16_t) {}
void fade_out(uint8_t) {}
uint8_t font[FONT_SIZE];
void load_font(const char*) {}
bool glyph_pixel(uint8_t, uint8_t, uint8_t) { return false; }
void put_pixel(BufferId, int32_t, uint8_t) {}
void draw_text(BufferId, const char*, int16_t, int16_t, uint8_t, int16_t) {}
void draw_number(BufferId, int32_t, int16_t, int16_t, uint8_t, int16_t) {}
void type_text(const char*, int16_t, int16_t, uint8_t, int16_t) {}
void copy_row(BufferId, int16_t) {}
void wipe_from_middle(BufferId) {}
