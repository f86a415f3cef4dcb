// CPU of the page in headless Chromium, as % of one core from the utime +
// stime of every Chromium process (what the player's machine pays), and of
// the page's main thread alone:
//   - the animated title, before any click (so the sound is still held back);
//   - the still pass-code screen waiting for a click, with the music playing;
//   - the same screen in a page without Web Audio (no sound path at all);
//   - the OPL synthesis alone: the wasm rendering the music as fast as it
//     can, timed on the page's main thread, scaled to real time.
// Each figure is the median of RUNS fresh browsers; the load average is
// printed beside, since other work on the machine moves the figures.
//
//   node bench/web_cpu.mjs [WEB_DIR] [SECONDS] [RUNS] [--script-processor]
//
// --script-processor hides the AudioWorklet from the page, which then plays
// through its fallback, for comparison.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { Browser, serve, sleep } from '../tests/web/page_driver.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2).filter((a) => !a.startsWith('--'));
const web_dir = args[0] || path.join(here, '..', 'build', 'web');
const seconds = Number(args[1] || 8);
const runs = Number(args[2] || 3);
const script_processor = process.argv.includes('--script-processor');
const TICKS = 100;  // USER_HZ on Linux
const SOUND_RATE = 49716;
// Before each figure: past the title's dissolve, and past the browser's
// background compiling of the wasm that has just become hot, which would
// otherwise add a second's worth of a core to a still screen.
const SETTLE_MS = 8000;

// Every process below root, root included.
function tree(root) {
    const children = new Map();
    for (const d of fs.readdirSync('/proc')) {
        if (!/^\d+$/.test(d)) continue;
        try {
            const stat = fs.readFileSync(`/proc/${d}/stat`, 'utf8');
            const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
            if (!children.has(ppid)) children.set(ppid, []);
            children.get(ppid).push(Number(d));
        } catch (e) { /* gone */ }
    }
    const all = [root];
    for (let i = 0; i < all.length; ++i) all.push(...(children.get(all[i]) || []));
    return all;
}

const ticks_of = (stat) => {
    const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    return Number(f[11]) + Number(f[12]);  // utime, stime
};

// CPU ticks so far: per process kind (browser, renderer, gpu-process,
// utility), and of each renderer's main thread.
function snapshot(root) {
    const kinds = new Map(), mains = new Map();
    for (const pid of tree(root)) {
        try {
            const cmd = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8');
            const kind = (cmd.match(/--type=([^\s\0]+)/) || [, 'browser'])[1];
            kinds.set(kind, (kinds.get(kind) || 0) + ticks_of(fs.readFileSync(`/proc/${pid}/stat`, 'utf8')));
            if (kind === 'renderer') mains.set(pid, ticks_of(fs.readFileSync(`/proc/${pid}/task/${pid}/stat`, 'utf8')));
        } catch (e) { /* gone */ }
    }
    return { kinds, mains };
}

// % of a core over seconds: all processes, by kind, and the busiest
// renderer main thread (the page's: the others idle).
async function measure(b) {
    const s0 = snapshot(b.proc.pid), t0 = Date.now();
    await sleep(seconds * 1000);
    const s1 = snapshot(b.proc.pid), wall = (Date.now() - t0) / 1000;
    const pct = (ticks) => (ticks / TICKS / wall) * 100;
    const kinds = {};
    let all = 0, main = 0;
    for (const [k, v] of s1.kinds) {
        kinds[k] = pct(v - (s0.kinds.get(k) || 0));
        all += kinds[k];
    }
    for (const [pid, v] of s1.mains) main = Math.max(main, pct(v - (s0.mains.get(pid) || 0)));
    return { all, main, kinds };
}

async function open_page(url, hide) {
    const b = await Browser.launch({ width: 1280, height: 800 });
    if (hide) await b.send('Page.addScriptToEvaluateOnNewDocument', { source: hide });
    await b.navigate(url);
    await b.until('typeof Module != "undefined" && Module.calledRun', 'the game to start');
    await sleep(SETTLE_MS);
    return b;
}

// SPIELEN, then the pass-code screen's click-wait.
async function to_pass_code(b) {
    const r = await b.eval('(() => { const r = Module.canvas.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; })()');
    const x = r[0] + 150.5 * r[2] / 320, y = r[1] + 165.5 * r[3] / 200;
    await b.mouse('mouseMoved', x, y, 0);
    await b.mouse('mousePressed', x, y, 1);
    await sleep(100);
    await b.mouse('mouseReleased', x, y, 0);
    await sleep(SETTLE_MS);
}

// The fastest of several bursts of 1 s of music, as % of a core.
async function synthesis(b) {
    const frames = 4096, blocks = Math.ceil(SOUND_RATE / frames);
    let best = Infinity;
    for (let i = 0; i < 7; ++i) {
        const ms = await b.eval(`(() => { const t = performance.now();
            for (let i = 0; i < ${blocks}; i++) Module._zeltox_audio_render(${frames});
            return performance.now() - t; })()`);
        best = Math.min(best, ms);
        await sleep(100);
    }
    return (best / 1000) / (blocks * frames / SOUND_RATE) * 100;
}

const median = (xs) => [...xs].sort((a, b) => a - b)[xs.length >> 1];
const load = () => fs.readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');

const server = await serve(web_dir);
const results = { title: [], music: [], silent: [] }, synth = [], loads = [];
const worklet_off = script_processor ? 'delete window.AudioWorkletNode;' : '';
try {
    for (let run = 0; run < runs; ++run) {
        loads.push(load());
        let b = await open_page(server.url, worklet_off);
        try {
            results.title.push(await measure(b));
            await to_pass_code(b);
            results.music.push(await measure(b));
            const path = await b.eval('Module.zeltoxAudioPath');
            if (path !== (script_processor ? 'script' : 'worklet')) throw new Error(`the sound plays through "${path}"`);
            synth.push(await synthesis(b));
        } finally {
            await b.close();
        }
        b = await open_page(server.url, 'delete window.AudioContext; delete window.webkitAudioContext;');
        try {
            await to_pass_code(b);
            results.silent.push(await measure(b));
        } finally {
            await b.close();
        }
    }
} finally {
    await server.close();
}

const names = {
    title: 'title (animated)',
    music: 'pass-code screen (still), music playing',
    silent: 'pass-code screen (still), no Web Audio',
};
console.log(`median of ${runs} runs of ${seconds} s; load average at each run's start: ${loads.join(' | ')}`);
for (const [k, rs] of Object.entries(results)) {
    const kinds = Object.keys(rs[0].kinds).map((kind) => `${kind} ${median(rs.map((r) => r.kinds[kind] || 0)).toFixed(1)}`);
    console.log(`${names[k]}: ${median(rs.map((r) => r.all)).toFixed(1)}% of a core (all Chromium processes: ` +
                `${kinds.join(', ')}), ${median(rs.map((r) => r.main)).toFixed(1)}% on the page's main thread` +
                ` [runs: ${rs.map((r) => r.all.toFixed(1)).join(' ')}]`);
}
console.log(`OPL synthesis in wasm: ${median(synth).toFixed(1)}% of a core [runs: ${synth.map((s) => s.toFixed(1)).join(' ')}]`);
