// Script pieces for a whole game on the forged data set: level 1 solved by
// a search over its record in VIDUVI.LEV, the clicks of each push as the
// play screen places them.
import fs from 'node:fs';

const RECORD_SIZE = 135;
const GOAL_AT = 7, START_AT = 7 + 64;

// The game's push on a board of 8x8 cells (col * 8 + row, border zero):
// side 1 from the right, 2 from below, 3 from the left, 4 from above.
export function push(board, hand, side, line) {
    const b = board.slice();
    const at = (c, r) => c * 8 + r;
    let out = 0;
    if (side === 1) {
        out = b[at(1, line)];
        for (let i = 1; i <= 5; ++i) b[at(i, line)] = b[at(i + 1, line)];
        b[at(6, line)] = hand;
    } else if (side === 2) {
        out = b[at(line, 1)];
        for (let i = 1; i <= 5; ++i) b[at(line, i)] = b[at(line, i + 1)];
        b[at(line, 6)] = hand;
    } else if (side === 3) {
        out = b[at(6, line)];
        for (let i = 6; i >= 2; --i) b[at(i, line)] = b[at(i - 1, line)];
        b[at(1, line)] = hand;
    } else {
        out = b[at(line, 6)];
        for (let i = 6; i >= 2; --i) b[at(line, i)] = b[at(line, i - 1)];
        b[at(line, 1)] = hand;
    }
    return { board: b, hand: out };
}

// The shortest push sequence (breadth first, at most max_depth) that turns
// level's start field into its goal field; null when there is none.
export function solve(level_file, level, max_depth = 4) {
    const rec = fs.readFileSync(level_file).subarray(level * RECORD_SIZE, (level + 1) * RECORD_SIZE);
    const goal = Array.from(rec.subarray(GOAL_AT, GOAL_AT + 64)).join(',');
    let frontier = [{ board: Array.from(rec.subarray(START_AT, START_AT + 64)), hand: rec[6], path: [] }];
    const seen = new Set();
    for (let depth = 0; depth <= max_depth; ++depth) {
        const next = [];
        for (const s of frontier) {
            const key = s.board.join(',');
            if (key === goal) return s.path;
            if (seen.has(key + ':' + s.hand)) continue;
            seen.add(key + ':' + s.hand);
            for (let side = 1; side <= 4; ++side)
                for (let line = 1; line <= 6; ++line) {
                    const p = push(s.board, s.hand, side, line);
                    next.push({ ...p, path: [...s.path, { side, line }] });
                }
        }
        frontier = next;
    }
    return null;
}

// A click beside the board that pushes from side into line.
export function push_click({ side, line }) {
    const row_y = 21 + 26 * (line - 1), col_x = 24 + 32 * (line - 1);
    if (side === 1) return `click 205 ${row_y}\n`;
    if (side === 3) return `click 4 ${row_y}\n`;
    if (side === 2) return `click ${col_x} 170\n`;
    return `click ${col_x} 4\n`;
}
