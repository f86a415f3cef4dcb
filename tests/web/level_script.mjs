// Script pieces for a whole game on the forged data set: level 1 solved by
// a search over its record in VIDUVI.LEV, the clicks of each push as the
// play screen places them.
import fs from 'node:fs';
import path from 'node:path';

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

// A whole first game on a forged data set, in the runner's script language:
// title, pass code, two levels solved with their bonus games ended, the
// third quit, a name typed into the high-score table, the farewell.
export function first_session(data_dir) {
    const lev = path.join(data_dir, 'VIDUVI.LEV');
    const s0 = solve(lev, 0), s1 = solve(lev, 1);
    if (!s0 || !s1) throw new Error('no solution of levels 1 and 2 within 4 pushes');
    let s = 'move 100 50\nshot title\n';
    s += 'click 150 165\nshot code\n';                       // SPIELEN
    s += 'click 200 180\nshot task1\n';                      // OK: empty code, level 1
    s += 'click 1 1\nshot play1\n';
    s += push_click(s0[0]) + 'shot pushed1\n';
    s += s0.slice(1).map(push_click).join('') + 'shot result1\n';
    s += 'click 1 1\nshot reveal1\n';
    s += 'click 1 1\n' + 'click 250 190\n';                  // the bonus game (a countdown), ended
    s += 'click 1 1\nshot task2\n';
    s += 'click 1 1\n' + s1.map(push_click).join('') + 'shot result2\n';
    s += 'click 1 1\nclick 1 1\nclick 250 190\nclick 1 1\nshot task3\n';
    s += 'click 1 1\nshot play3\n';
    s += 'click 300 190\nshot confirm\n';                    // quit
    s += 'click 100 100\n';                                  // yes: the high-score table asks a name
    s += 'type WEB\nkey 13\nshot scores\n';
    s += 'click 200 180\nshot farewell\n';                   // WEITER
    s += 'click 1 1\n';
    return s;
}

// After the reload: straight to the table, which must hold the name.
export const SECOND_SESSION = 'move 30 30\nclick 250 165\nshot scores_again\nclick 200 180\nshot farewell_again\nclick 1 1\n';
