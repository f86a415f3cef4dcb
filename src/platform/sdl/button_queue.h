// Button states between the window's events and the driver's reads. Every
// state the buttons passed through is returned by at least two reads, so a
// click faster than the game's polling is still seen by a wait that reads
// the position and then the buttons.
#pragma once
#include <cstdint>

struct ButtonQueue {
    static constexpr int CAPACITY = 16;
    static constexpr int READS_PER_STATE = 2;

    uint16_t shown = 0;  // what reads return now
    int reads_of_shown = READS_PER_STATE;
    uint16_t pending[CAPACITY] = {};
    int count = 0;
    uint16_t newest = 0;  // the buttons as they are held now

    void push(uint16_t mask) {
        if (mask == newest) return;
        newest = mask;
        if (count == CAPACITY) {
            pending[count - 1] = mask;  // keep the latest state right
            return;
        }
        pending[count++] = mask;
    }

    uint16_t read() {
        if (count > 0 && reads_of_shown >= READS_PER_STATE) {
            shown = pending[0];
            for (int i = 1; i < count; ++i) pending[i - 1] = pending[i];
            --count;
            reads_of_shown = 0;
        }
        ++reads_of_shown;
        return shown;
    }

    // Forget the history; reads return the buttons held now.
    void reset() {
        shown = newest;
        count = 0;
        reads_of_shown = READS_PER_STATE;
    }
};
