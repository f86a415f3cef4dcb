// DOS services: environment, files of the current directory, conventional
// memory in 16-byte paragraphs, and the interrupt vector table.
#pragma once
#include <cstdint>

// Value of an environment variable the game may see, or nullptr when it is
// not set. The pointer stays valid until the next call.
const char* dos_getenv(const char* name);

// Opens a file of the working directory for reading in byte mode. Returns a
// handle >= 0, or -1 when it cannot be opened. The name must be a plain
// file name: not empty, no '/' or '\\', no "..", not "." (every backend
// applies the same check). Traced as "open" or "missing".
int dos_open_read(const char* name);

// Length in bytes of an open file.
int32_t dos_file_length(int handle);

// Reads up to count bytes from the current position; returns the bytes read.
int32_t dos_read(int handle, void* data, int32_t count);

// Closes an open file; -1 and unknown handles are ignored.
void dos_close(int handle);

// Creates or replaces a file of the working directory with exactly these
// bytes. The file is written whole or not at all: on any failure the old
// file stays as it was. A read-only target is kept and the write fails.
// Returns true when written. Traced as "write".
bool dos_write_file(const char* name, const void* data, int32_t count);

// Conventional memory: 1 MiB, addressed by segment:offset. The interrupt
// vector table lives at 0000:0000 as in a real machine.
constexpr uint32_t DOS_MEMORY_SIZE = 0x100000;

// Pointer to the byte at segment:offset (the address wraps at 1 MiB, so
// reads are always inside the memory).
uint8_t* dos_memory(uint16_t segment, uint16_t offset);

// Byte at segment:offset. At the status byte and word handed to the sound
// drivers it is the driver's current value (a wait on the voice status
// lets the machine breathe: the window pumps, the virtual clock runs).
uint8_t dos_peek(uint16_t segment, uint16_t offset);

// Interrupt vector n as (segment << 16) | offset.
uint32_t dos_get_vector(uint8_t n);

// Sets interrupt vector n; used by resident driver stand-ins.
void dos_set_vector(uint8_t n, uint16_t segment, uint16_t offset);

// Allocates paragraphs 16-byte paragraphs, first fit, from a pool that
// starts at segment 0x1000; on success stores the block's segment and
// returns true. Fails when no gap is large enough. A request of 0
// paragraphs succeeds, as on DOS, with a segment of its own.
bool dos_alloc(uint16_t paragraphs, uint16_t* segment);

// Gives a block from dos_alloc back; unknown segments are ignored.
void dos_free(uint16_t segment);
