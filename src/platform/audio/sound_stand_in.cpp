// The drivers' protocols on the game thread: registers in, answers out,
// data copied out of the game's buffers, commands handed to the audio
// thread.
#include "platform/audio/sound_stand_in.h"

#include <cstring>

#include "platform/audio/stand_in_shared.h"
#include "platform/dos.h"

namespace {

constexpr uint16_t VOICE_DRIVER_VERSION = 0x0100;
constexpr uint16_t VD_INIT_FAILED = 1;

constexpr uint16_t FM_ENTRY_OFFSET = 0x0100;

// The driver file our forge writes: "ZX ", "CT", layout 1, the identifier.
constexpr char VOICE_MARK[] = "ZX CT";
constexpr uint8_t VOICE_LAYOUT = 1;
constexpr char VOICE_IDENTIFIER[] = "Zeltox voice driver stand-in v1";

// Cannot clash with a real address, since linear() keeps its results below DOS_MEMORY_SIZE.
constexpr uint32_t NO_ADDRESS = 0xFFFFFFFF;

// What only the game's calls touch, kept apart from SoundShared so that it needs no lock or
// atomics.
struct GameSide {
    bool fm_resident;
    uint8_t fm_vector;
    uint32_t fm_status_at;  // linear address, NO_ADDRESS = none
    bool voice_enabled;
    bool voice_ready;  // initialised and not terminated
    uint32_t voice_status_at;
    // Each status word as the game last saw it: read, or set by its call.
    uint64_t fm_seen;
    uint64_t voice_seen;
};

GameSide side = {false, 0, NO_ADDRESS, false, false, NO_ADDRESS, 0, 0};

// The mask folds addresses past the top of memory back to its start: FFFF:0010 gives 0x100000,
// which becomes 0. It works as a modulo because DOS_MEMORY_SIZE is a power of two.
uint32_t linear(uint16_t segment, uint16_t offset) {
    return ((static_cast<uint32_t>(segment) << 4) + offset) & (DOS_MEMORY_SIZE - 1);
}

// The generation sits above the status bits of the word. The audio thread hands a command's
// generation back when it settles a status, which ties the result to the call that started it.
uint64_t next_generation(const std::atomic<uint64_t>& word) { return (word.load() >> STATUS_SHIFT) + 1; }

// Starts a new generation of a status word with value, and hands the
// command over.
void send(SoundOp op, int32_t value, std::atomic<uint64_t>* word = nullptr, uint16_t status = 0) {
    SoundShared& s = sound_shared();
    uint64_t generation = 0;
    if (word != nullptr) {
        generation = next_generation(*word);
        // Stored before the command is queued, so the game reads the new status at once and does
        // not wait for the audio thread to reach the command. Noting the word as seen keeps the
        // game's own call from counting as unread news.
        word->store((generation << STATUS_SHIFT) | status);
        (word == &s.fm_word ? side.fm_seen : side.voice_seen) = word->load();
    }
    std::lock_guard<std::mutex> hold(s.lock);
    s.commands.push_back({op, value, generation});
}

void fm_instruments(const DriverRegs& r) {
    SoundShared& s = sound_shared();
    const SoundCallData data = sound_fm_call_data(r);
    {
        // The data goes in before its command is queued: in the other order the audio thread could
        // take the command and carry it out with the old instruments. The block ends before
        // send(), which takes the same non-recursive mutex.
        std::lock_guard<std::mutex> hold(s.lock);
        sound_call_data_copy(data, s.instruments);
        s.instruments_new = true;
    }
    send(SoundOp::FM_INSTRUMENTS, static_cast<int32_t>(data.size / CMF_INSTRUMENT_BYTES));
}

void fm_play(const DriverRegs& r) {
    SoundShared& s = sound_shared();
    const SoundCallData data = sound_fm_call_data(r);
    {
        std::lock_guard<std::mutex> hold(s.lock);
        s.music_size = data.size;
        sound_call_data_copy(data, s.music);
        s.music_new = true;
    }
    send(SoundOp::FM_PLAY, 0, &s.fm_word, FM_PLAYING);
}

void voice_output(const DriverRegs& r) {
    SoundShared& s = sound_shared();
    const SoundCallData data = sound_voice_call_data(r);
    {
        std::lock_guard<std::mutex> hold(s.lock);
        sound_call_data_copy(data, s.voice);
        s.voice_size = data.size;
        // DI travels apart from the data, because the copy starts at offset 0 of ES and not at the
        // first block.
        s.voice_first = r.di;
        s.voice_new = true;
    }
    send(SoundOp::VOICE_OUTPUT, 0, &s.voice_word, VOICE_PLAYING);
}

}  // namespace

// AX serves twice: as the offset in the address and as the position in the music buffer, which
// presumes that DX is the segment where that buffer starts. For a play call with AX = 400, 19600
// of the 20000 bytes remain; from AX = 20000 on the size is 0. Other functions carry no data.
SoundCallData sound_fm_call_data(const DriverRegs& r) {
    const uint32_t at = (linear(r.dx, 0) + r.ax) & (DOS_MEMORY_SIZE - 1);
    if (r.bx == FM_SET_INSTRUMENTS) {
        // Only whole instruments inside the music buffer are taken.
        uint32_t count = r.cx > CMF_MAX_INSTRUMENTS ? CMF_MAX_INSTRUMENTS : r.cx;
        const uint32_t room = r.ax < MUSIC_DATA_LIMIT ? (MUSIC_DATA_LIMIT - r.ax) / CMF_INSTRUMENT_BYTES : 0;
        if (count > room) count = room;
        return {at, count * CMF_INSTRUMENT_BYTES};
    }
    // From the music block to the end of the 20000-byte buffer.
    if (r.bx == FM_PLAY) return {at, r.ax < MUSIC_DATA_LIMIT ? MUSIC_DATA_LIMIT - r.ax : 0};
    return {0, 0};
}

SoundCallData sound_voice_call_data(const DriverRegs& r) {
    // The whole 65000-byte buffer; the first block is at DI in it.
    if (r.bx == VD_OUTPUT) return {linear(r.es, 0), VOICE_DATA_LIMIT};
    return {0, 0};
}

// The caller's out must hold data.size bytes, and the size may not exceed the memory's. With 32
// bytes asked for at 0xFFFF0, 16 come from the top and 16 from address 0; without a wrap the
// second copy has length 0.
void sound_call_data_copy(SoundCallData data, uint8_t* out) {
    // Wrapping at 1 MiB as the memory does.
    const uint8_t* memory = dos_memory(0, 0);
    const uint32_t start = data.at & (DOS_MEMORY_SIZE - 1), count = data.size;
    const uint32_t first = count < DOS_MEMORY_SIZE - start ? count : DOS_MEMORY_SIZE - start;
    std::memcpy(out, memory + start, first);
    std::memcpy(out + first, memory, count - first);
}

SoundShared& sound_shared() {
    // Never freed: the audio thread may still render while the process exits.
    static SoundShared* shared = new SoundShared();
    return *shared;
}

// The engine's own state has no lock, so no rendering or skipping may be under way during this
// call.
void sound_stand_in_reset() {
    SoundShared& s = sound_shared();
    // Must come before side is cleared, as it needs the vector remembered there.
    sound_fm_remove();
    side = {false, 0, NO_ADDRESS, false, false, NO_ADDRESS, 0, 0};
    {
        std::lock_guard<std::mutex> hold(s.lock);
        s.commands.clear();
        s.music_new = s.instruments_new = s.voice_new = false;
    }
    // The status becomes 0 but the generation moves on instead of restarting, so numbers given to
    // earlier commands are not handed out again.
    s.fm_word.store((next_generation(s.fm_word) << STATUS_SHIFT));
    s.voice_word.store((next_generation(s.voice_word) << STATUS_SHIFT));
    side.fm_seen = s.fm_word.load();
    side.voice_seen = s.voice_word.load();
    s.music_volume.store(SOUND_VOLUME_MAX);
    s.effects_volume.store(SOUND_VOLUME_MAX);
    s.synthesis.store(true);
    sound_engine_set_chip(OPL_CORE_DEFAULT, SOUND_RATE);
    // Needed even after the line above, which returns without a reset when core and rate are
    // already the defaults.
    sound_engine_reset();
}

// A core or rate unlike the present one rebuilds the chip and resets the engine, ending whatever
// plays; equal or invalid values change nothing.
void sound_set_opl_core(OplCore core) { sound_engine_set_chip(core, sound_engine_rate()); }

void sound_set_rate(int rate) { sound_engine_set_chip(sound_engine_core(), rate); }

void sound_fm_install(uint8_t vector) {
    // Releases the vector of an earlier install, which would otherwise keep pointing at the driver
    // once side.fm_vector is overwritten.
    sound_fm_remove();
    for (int i = 0; i < 5; ++i)
        *dos_memory(FM_DRIVER_SEGMENT, static_cast<uint16_t>(FM_SIGNATURE_OFFSET + i)) =
            static_cast<uint8_t>(FM_SIGNATURE[i]);
    dos_set_vector(vector, FM_DRIVER_SEGMENT, FM_ENTRY_OFFSET);
    side.fm_resident = true;
    side.fm_vector = vector;
}

void sound_fm_remove() {
    if (!side.fm_resident) return;
    for (int i = 0; i < 5; ++i) *dos_memory(FM_DRIVER_SEGMENT, static_cast<uint16_t>(FM_SIGNATURE_OFFSET + i)) = 0;
    // The vector is cleared only while it still points at our entry, so a handler installed over
    // it since then stays.
    if (dos_get_vector(side.fm_vector) == (static_cast<uint32_t>(FM_DRIVER_SEGMENT) << 16 | FM_ENTRY_OFFSET))
        dos_set_vector(side.fm_vector, 0, 0);
    side.fm_resident = false;
}

bool sound_fm_answers(uint8_t vector) { return side.fm_resident && vector == side.fm_vector; }

void sound_fm_call(DriverRegs* regs) {
    if (regs == nullptr) return;
    SoundShared& s = sound_shared();
    switch (regs->bx) {
    case FM_SET_STATUS_ADDRESS:
        // Address 0000:0000 means that no status byte is wanted.
        side.fm_status_at = (regs->dx == 0 && regs->ax == 0) ? NO_ADDRESS : linear(regs->dx, regs->ax);
        break;
    case FM_SET_INSTRUMENTS: fm_instruments(*regs); break;
    case FM_SET_CLOCK: send(SoundOp::FM_CLOCK, regs->ax); break;
    // The cast restores the sign before widening: AX = 0xFFF4 is sent as -12, not 65524.
    case FM_TRANSPOSE: send(SoundOp::FM_TRANSPOSE, static_cast<int16_t>(regs->ax)); break;
    case FM_PLAY: fm_play(*regs); break;
    case FM_STOP: send(SoundOp::FM_STOP, 0, &s.fm_word, 0); break;
    case FM_RESET:
        send(SoundOp::FM_RESET, 0, &s.fm_word, 0);
        regs->ax = 0;
        break;
    default: break;  // functions the game does not use: no answer
    }
}

void sound_voice_enable(bool on) { side.voice_enabled = on; }

// Compares the header byte by byte: the five mark bytes at 0, the layout at 5, the identifier's
// length (31) at 6, its text from 7 and a closing zero at 38.
bool sound_voice_block_ours(uint16_t segment) {
    const size_t mark = sizeof VOICE_MARK - 1;
    const size_t name = sizeof VOICE_IDENTIFIER - 1;
    uint8_t head[7 + sizeof VOICE_IDENTIFIER];
    for (size_t i = 0; i < sizeof head; ++i) head[i] = *dos_memory(segment, static_cast<uint16_t>(i));
    return std::memcmp(head, VOICE_MARK, mark) == 0 && head[5] == VOICE_LAYOUT && head[6] == name &&
           std::memcmp(head + 7, VOICE_IDENTIFIER, name) == 0 && head[7 + name] == 0;
}

void sound_voice_call(DriverRegs* regs) {
    if (regs == nullptr) return;
    SoundShared& s = sound_shared();
    switch (regs->bx) {
    case VD_VERSION: regs->ax = VOICE_DRIVER_VERSION; break;
    case VD_INIT:
        // A failed initialisation leaves voice_ready as it was; until one succeeds, speaker,
        // output, stop and terminate calls queue nothing.
        if (!side.voice_enabled) {
            regs->ax = VD_INIT_FAILED;
            break;
        }
        send(SoundOp::VOICE_STOP, 0, &s.voice_word, 0);
        side.voice_ready = true;
        regs->ax = 0;
        break;
    case VD_SPEAKER:
        // Only AL decides: AX = 0x0100 turns the speaker off.
        if (side.voice_ready) send(SoundOp::VOICE_SPEAKER, (regs->ax & 0xFF) != 0 ? 1 : 0);
        break;
    case VD_SET_STATUS_ADDRESS: side.voice_status_at = linear(regs->es, regs->di); break;
    case VD_OUTPUT:
        if (side.voice_ready) voice_output(*regs);
        break;
    case VD_STOP:
        if (side.voice_ready) send(SoundOp::VOICE_STOP, 0, &s.voice_word, 0);
        break;
    case VD_TERMINATE:
        if (side.voice_ready) send(SoundOp::VOICE_STOP, 0, &s.voice_word, 0);
        side.voice_ready = false;
        break;
    default: break;
    }
}

// Compares linear addresses, so any segment and offset pair naming the same byte matches. A match
// copies the current status into the game's memory as well as into value; otherwise both stay
// untouched.
SoundStatus sound_status_read(uint16_t segment, uint16_t offset, uint8_t* value) {
    const uint32_t at = linear(segment, offset);
    SoundShared& s = sound_shared();
    uint8_t byte = 0;
    SoundStatus which = SOUND_STATUS_NONE;
    if (side.fm_status_at != NO_ADDRESS && at == side.fm_status_at) {
        side.fm_seen = s.fm_word.load();
        byte = static_cast<uint8_t>(side.fm_seen & 0xFF);
        which = SOUND_STATUS_FM;
    } else if (side.voice_status_at != NO_ADDRESS &&
               (at == side.voice_status_at || at == ((side.voice_status_at + 1) & (DOS_MEMORY_SIZE - 1)))) {
        side.voice_seen = s.voice_word.load();
        const uint16_t word = static_cast<uint16_t>(side.voice_seen & STATUS_MASK);
        const bool low = at == side.voice_status_at;
        byte = static_cast<uint8_t>(low ? word & 0xFF : word >> 8);
        which = low ? SOUND_STATUS_VOICE : SOUND_STATUS_VOICE_HIGH;
    }
    if (which != SOUND_STATUS_NONE) {
        *dos_memory(segment, offset) = byte;
        if (value != nullptr) *value = byte;
    }
    return which;
}

// Compares whole words, generation included, and only for drivers that were given a status
// address.
bool sound_status_unread() {
    const SoundShared& s = sound_shared();
    return (side.fm_status_at != NO_ADDRESS && s.fm_word.load() != side.fm_seen) ||
           (side.voice_status_at != NO_ADDRESS && s.voice_word.load() != side.voice_seen);
}

bool sound_voice_busy() { return (sound_shared().voice_word.load() & STATUS_MASK) != 0; }

void sound_set_music_volume(int volume) {
    // The mixer's headroom relies on this range: a gain above SOUND_VOLUME_MAX would take the
    // music past its two thirds of full scale.
    sound_shared().music_volume.store(volume < 0 ? 0 : volume > SOUND_VOLUME_MAX ? SOUND_VOLUME_MAX : volume);
}

void sound_set_effects_volume(int volume) {
    sound_shared().effects_volume.store(volume < 0 ? 0 : volume > SOUND_VOLUME_MAX ? SOUND_VOLUME_MAX : volume);
}

// When off, the chip is not run and the music is silent, but the sequencer still advances, so
// markers and the end of a piece are reported as usual. Effects are still mixed.
void sound_set_synthesis(bool on) { sound_shared().synthesis.store(on); }
