// Button states between the window's events and the driver's reads. Every
// state the buttons passed through is returned by at least two reads, so a
// click faster than the game's polling is still seen by a wait that reads
// the position and then the buttons.
//
// Each state keeps the pointer position of its event. A state whose
// position differs from the one returned last is preceded by one read that
// returns the new position with the old buttons: a wait that takes the
// position from one read and the buttons from the next then sees a press
// where the pointer was when the button went down, even when the motion
// and the press arrived together.
#pragma once
#include <cstdint>

struct ButtonRead {
    uint16_t mask;
    int cx, dy;  // driver units
};

struct ButtonQueue {
    static constexpr int CAPACITY = 16;
    static constexpr int READS_PER_STATE = 2;
    static constexpr int NO_POSITION = -1;

    struct State {
        uint16_t mask;
        int cx, dy;  // NO_POSITION: the pointer's position at the read
    };

    State shown = {0, NO_POSITION, NO_POSITION};  // what reads return now
    int reads_of_shown = READS_PER_STATE;
    State pending[CAPACITY] = {};
    int count = 0;
    uint16_t newest = 0;  // the buttons as they are held now
    int last_cx = NO_POSITION, last_dy = NO_POSITION;

    void push(uint16_t mask, int cx = NO_POSITION, int dy = NO_POSITION) {
        if (mask == newest) return;
        newest = mask;
        if (count == CAPACITY) {
            pending[count - 1] = {mask, cx, dy};  // keep the latest state right
            return;
        }
        pending[count++] = {mask, cx, dy};
    }

    // The buttons and position one driver read returns; pointer_cx/dy is
    // where the pointer is now.
    ButtonRead read_at(int pointer_cx, int pointer_dy) {
        if (count > 0 && reads_of_shown >= READS_PER_STATE) {
            const State& next = pending[0];
            if (next.cx != NO_POSITION && (next.cx != last_cx || next.dy != last_dy)) {
                // The pointer moves to the event's place first.
                last_cx = next.cx;
                last_dy = next.dy;
                return {shown.mask, next.cx, next.dy};
            }
            shown = next;
            for (int i = 1; i < count; ++i) pending[i - 1] = pending[i];
            --count;
            reads_of_shown = 0;
        }
        ++reads_of_shown;
        // A state still being shown answers with its own position; after
        // that the pointer's.
        const bool own = shown.cx != NO_POSITION && reads_of_shown <= READS_PER_STATE;
        last_cx = own ? shown.cx : pointer_cx;
        last_dy = own ? shown.dy : pointer_dy;
        return {shown.mask, last_cx, last_dy};
    }

    uint16_t read() { return read_at(NO_POSITION, NO_POSITION).mask; }

    // Forget the history; reads return the buttons held now.
    void reset() {
        shown = {newest, NO_POSITION, NO_POSITION};
        count = 0;
        reads_of_shown = READS_PER_STATE;
    }
};
