// CPU of the page in headless Chromium, as % of one core from the utime +
// stime of every Chromium process (what the player's machine pays), and of
// the page's main thread alone, each held against a floor measured in the
// same run, in a fresh browser of its own:
//   - the animated title, before any click (so the sound is still held
//     back), against a trivial page putting a 320 x 22 strip into a
//     320 x 200 canvas at the title's own rate of presents;
//   - the still pass-code screen waiting for a click, with the music
//     playing, against a page whose AudioWorklet makes its own tone at the
//     stand-ins' rate (49,716 Hz, the page's output buffer);
//   - the same screen in a page without Web Audio (no sound path at all);
//   - of the still screen with music, the renderer's realtime audio thread
//     alone (where the AudioWorklet runs: the synthesis, in a page whose
//     worklet synthesises);
//   - the OPL synthesis alone, where the page's main thread renders the
//     sound (a page built before the worklet synthesised, or
//     --script-processor): the wasm rendering the music as fast as it can,
//     timed on the main thread, scaled to real time.
// Besides: the page's weight as a first visit fetches it (as built, gzip,
// brotli) and the time from navigation to its first title picture (the
// first present that is not black). Each figure is the median of RUNS runs,
// a ratio or a difference taken within each run; the load average is
// printed beside, since other work on the machine moves the figures.
//
// No figure is taken in a browser's first 40 s, when Chromium does work of
// its own after its start. The title and its floor are measured one right
// after the other, after the same settling time, their order swapped from run to run (the floor
// takes the rate of presents the title has shown so far), so that a change
// of the machine's load between them weighs on both alike.
//
//   node bench/web_cpu.mjs [WEB_DIR] [SECONDS] [RUNS] [--script-processor] [--old=OLD_WEB_DIR]
//
// --script-processor hides the AudioWorklet from the page, which then plays
// through its fallback, for comparison. --old measures the title and the
// still screens of a second build (the page before a change) in the same
// runs, in turn with the first and the floors, and prints them beside.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve } from '../scripts/web-server.mjs';
import { Browser, sleep } from '../tests/web/page_driver.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2).filter((a) => !a.startsWith('--'));
const web_dir = args[0] || path.join(here, '..', 'build', 'web');
const seconds = Number(args[1] || 8);
const runs = Number(args[2] || 3);
const script_processor = process.argv.includes('--script-processor');
const old_dir = (process.argv.find((a) => a.startsWith('--old=')) || '').slice('--old='.length);
const TICKS = 100;  // USER_HZ on Linux
const SOUND_RATE = 49716;
// Before each figure: past the title's dissolve, and past the browser's
// background compiling of the wasm that has just become hot, which would
// otherwise add a second's worth of a core to a still screen.
const SETTLE_MS = 8000;
// Chromium's own work after its start: some 30 s in, its interface renderer
// (--top-chrome-webui) collects its garbage and the browser process runs
// its databases' upkeep, 1 to 1.5 points of a core over two seconds, with
// any page or none. No figure's window starts before this.
const AFTER_START_MS = 40000;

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

// The threads of a renderer that play its audio: Chromium names its
// AudioWorklet's thread "Realtime AudioWorklet thread" (15 characters kept).
const AUDIO_THREAD = /^Realtime Audio/;

// CPU ticks so far: per process kind (browser, renderer, gpu-process,
// utility), of each renderer's main thread, and of the renderers' audio
// threads.
function snapshot(root) {
    const kinds = new Map(), mains = new Map();
    let audio = 0;
    for (const pid of tree(root)) {
        try {
            const cmd = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8');
            const kind = (cmd.match(/--type=([^\s\0]+)/) || [, 'browser'])[1];
            kinds.set(kind, (kinds.get(kind) || 0) + ticks_of(fs.readFileSync(`/proc/${pid}/stat`, 'utf8')));
            if (kind !== 'renderer') continue;
            mains.set(pid, ticks_of(fs.readFileSync(`/proc/${pid}/task/${pid}/stat`, 'utf8')));
            for (const tid of fs.readdirSync(`/proc/${pid}/task`)) {
                const stat = fs.readFileSync(`/proc/${pid}/task/${tid}/stat`, 'utf8');
                if (AUDIO_THREAD.test(stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')')))) audio += ticks_of(stat);
            }
        } catch (e) { /* gone */ }
    }
    return { kinds, mains, audio };
}

// % of a core over seconds: all processes, by kind, and the busiest
// renderer main thread (the page's: the others idle).
async function measure(b) {
    await sleep(b.started + AFTER_START_MS - Date.now());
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
    return { all, main, kinds, audio: pct(s1.audio - s0.audio) };
}

// A fresh browser, its start noted for measure().
async function launch() {
    const b = await Browser.launch({ width: 1280, height: 800 });
    b.started = Date.now();
    return b;
}

async function open_page(url, hide) {
    const b = await launch();
    if (hide) await b.send('Page.addScriptToEvaluateOnNewDocument', { source: hide });
    await b.navigate(url);
    await b.until('typeof Module != "undefined" && Module.calledRun', 'the game to start');
    await sleep(SETTLE_MS);
    return b;
}

// The floors: pages that do only what the browser must do for ours.
const FLOOR_CANVAS = `<!DOCTYPE html><html lang="en"><title>canvas floor</title>
<body style="margin:0;background:#000;overflow:hidden">
<canvas id="c" width="320" height="200" style="position:absolute;left:106.5px;top:0;width:1067px;height:800px;image-rendering:pixelated"></canvas>
<script>
  var ctx = document.getElementById('c').getContext('2d', {alpha: false});
  var strip = ctx.createImageData(320, 22), n = 0, period = 1000 / Number(location.hash.slice(1) || 50);
  window.strips = 0;
  var next = performance.now();
  function frame() {
    var d = strip.data;
    for (var i = 0; i < d.length; i += 4) { d[i] = (i + n) & 255; d[i + 1] = n & 255; d[i + 2] = 128; d[i + 3] = 255; }
    ctx.putImageData(strip, 0, 100);
    window.strips = ++n;
    next += period;
    setTimeout(frame, Math.max(0, next - performance.now()));
  }
  frame();
</script>`;
const FLOOR_TONE = `<!DOCTYPE html><html lang="en"><title>worklet floor</title>
<body style="margin:0;background:#000">
<script>
  var source = 'class Tone extends AudioWorkletProcessor { constructor() { super(); this.phase = 0; }' +
    ' process(inputs, outputs) { var l = outputs[0][0], r = outputs[0][1];' +
    ' for (var i = 0; i < l.length; i++) { l[i] = r[i] = 0.2 * Math.sin(this.phase); this.phase += 2 * Math.PI * 440 / sampleRate; }' +
    ' if (this.phase > 1e6) this.phase -= 2 * Math.PI * Math.floor(this.phase / (2 * Math.PI)); return true; } }' +
    ' registerProcessor("tone", Tone);';
  var ctx = window.toneCtx = new AudioContext({sampleRate: ${SOUND_RATE}, latencyHint: 0.05});
  ctx.audioWorklet.addModule(URL.createObjectURL(new Blob([source], {type: 'text/javascript'}))).then(function() {
    new AudioWorkletNode(ctx, 'tone', {numberOfInputs: 0, outputChannelCount: [2]}).connect(ctx.destination);
    window.toneReady = true;
  });
  window.addEventListener('mousedown', function() { ctx.resume(); });
</script>`;

// As long as the game's page settles: a browser just started does more.
async function open_floor(url) {
    const b = await launch();
    await b.navigate(url);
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

// What a first visit fetches: the page and every file its worker caches.
function weight(dir) {
    const sw = fs.readFileSync(path.join(dir, 'sw.js'), 'utf8');
    const files = ['index.html', 'sw.js', ...JSON.parse(sw.match(/var FILES = (.*);/)[1]).filter((f) => f !== './')];
    const size = (f) => (fs.existsSync(f) ? fs.statSync(f).size : 0);
    const sum = (suffix) => files.reduce((t, f) => {
        const p = path.join(dir, f);
        return t + (size(p + suffix) || size(p));
    }, 0);
    return { raw: sum(''), gz: sum('.gz'), br: sum('.br'), files: files.length };
}

const floors_dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zeltox-floors-'));
fs.writeFileSync(path.join(floors_dir, 'canvas.html'), FLOOR_CANVAS);
fs.writeFileSync(path.join(floors_dir, 'tone.html'), FLOOR_TONE);
const server = await serve(web_dir), floors = await serve(floors_dir);
const old_server = old_dir ? await serve(old_dir) : null;
const results = { title: [], old: [], music: [], old_music: [], silent: [], old_silent: [], canvas: [], tone: [] }, synth = [], loads = [], rates = [],
      firsts = [], floor_rates = [];
const worklet_off = script_processor ? 'delete window.AudioWorkletNode;' : '';

// The animated title of the page at url: its CPU and its rate of presents.
async function title_of(url, first_pictures) {
    const b = await open_page(url, worklet_off);
    try {
        if (first_pictures) first_pictures.push(await b.eval('Module.zeltoxFirstPictureMs'));
        const p0 = await b.eval('Module._zeltox_presents()'), t0 = Date.now();
        const r = await measure(b);
        r.rate = (await b.eval('Module._zeltox_presents()') - p0) / ((Date.now() - t0) / 1000);
        return r;
    } finally {
        await b.close();
    }
}

// The canvas floor at the title's rate of presents so far.
async function canvas_floor() {
    const b = await open_floor(`${floors.url}canvas.html#${median(rates).toFixed(2)}`);
    try {
        const n0 = await b.eval('window.strips'), t0 = Date.now();
        const r = await measure(b);
        floor_rates.push((await b.eval('window.strips') - n0) / ((Date.now() - t0) / 1000));
        return r;
    } finally {
        await b.close();
    }
}

// The still pass-code screen of the page at url, with the music playing
// or in a page without Web Audio.
async function still_of(url, music) {
    const b = await open_page(url, music ? worklet_off : 'delete window.AudioContext; delete window.webkitAudioContext;');
    try {
        await to_pass_code(b);
        const r = await measure(b);
        if (!music) return r;
        const path = await b.eval('Module.zeltoxAudioPath');
        if (path !== (script_processor ? 'script' : 'worklet')) throw new Error(`the sound plays through "${path}"`);
        // A page whose worklet synthesises has no synthesis on its main thread to time.
        if (url === server.url &&
            await b.eval('typeof Module.zeltoxAudioClock != "function" || Module.zeltoxAudioPath == "script"'))
            synth.push(await synthesis(b));
        return r;
    } finally {
        await b.close();
    }
}

async function tone_floor() {
    const b = await open_floor(`${floors.url}tone.html`);
    try {
        await b.until('window.toneReady', 'the tone worklet');
        await b.mouse('mousePressed', 640, 400, 1);
        await b.mouse('mouseReleased', 640, 400, 0);
        await b.until('toneCtx.state == "running"', 'the tone to play');
        await sleep(SETTLE_MS / 4);
        return await measure(b);
    } finally {
        await b.close();
    }
}

try {
    for (let run = 0; run < runs; ++run) {
        loads.push(load());
        // The first run starts with the title, which gives the floor its rate.
        const steps = [
            async () => {
                const r = await title_of(server.url, firsts);
                rates.push(r.rate);
                results.title.push(r);
            },
            async () => results.canvas.push(await canvas_floor()),
        ];
        if (old_server) steps.push(async () => results.old.push(await title_of(old_server.url, null)));
        for (let i = 0; i < steps.length; ++i) await steps[(i + run) % steps.length]();
        // The still screen with music and the tone's page, in an order
        // that turns as the title's does; then the screen without Web Audio.
        const with_music = [
            async () => results.music.push(await still_of(server.url, true)),
            async () => results.tone.push(await tone_floor()),
        ];
        if (old_server) with_music.push(async () => results.old_music.push(await still_of(old_server.url, true)));
        for (let i = 0; i < with_music.length; ++i) await with_music[(i + run) % with_music.length]();
        results.silent.push(await still_of(server.url, false));
        if (old_server) results.old_silent.push(await still_of(old_server.url, false));
    }
} finally {
    await server.close();
    await floors.close();
    if (old_server) await old_server.close();
    fs.rmSync(floors_dir, { recursive: true, force: true });
}

const all = (k) => results[k].map((r) => r.all);
const pct = (v) => `${v.toFixed(1)} %`;
const points = (v) => `${v < 0 ? '' : '+'}${v.toFixed(1)} points`;
const per_run = (f) => median(results.title.map((_, i) => f(i)));
const title_x = per_run((i) => results.title[i].all / results.canvas[i].all);
const music_pts = per_run((i) => results.music[i].all - results.tone[i].all);
const silent = median(all('silent'));
const w = weight(web_dir);
const kb = (n) => `${(n / 1000).toFixed(0)} kB`;
console.log(`median of ${runs} runs of ${seconds} s; load average at each run's start: ${loads.join(' | ')}`);
console.log('| figure | the page | its floor | against the floor | target |');
console.log('|---|---|---|---|---|');
console.log(`| animated title | ${pct(median(all('title')))} | ${pct(median(all('canvas')))}: canvas page, ` +
            `${median(floor_rates).toFixed(1)} strips/s (the title ${median(rates).toFixed(1)} presents/s) | ` +
            `${title_x.toFixed(2)} x | <= 1.00 x ${title_x <= 1.0 ? 'met' : 'MISSED'} |`);
if (old_server) {
    const old_x = per_run((i) => results.old[i].all / results.canvas[i].all);
    console.log(`| animated title, --old page | ${pct(median(all('old')))} | | ${old_x.toFixed(2)} x | |`);
}
console.log(`| still screen, music | ${pct(median(all('music')))} | ${pct(median(all('tone')))}: worklet tone at ` +
            `${SOUND_RATE} Hz | ${points(music_pts)} | <= +1.0 ${music_pts <= 1.0 ? 'met' : 'MISSED'} |`);
if (old_server) {
    const old_pts = per_run((i) => results.old_music[i].all - results.tone[i].all);
    console.log(`| still screen, music, --old page | ${pct(median(all('old_music')))} | | ${points(old_pts)} | |`);
}
console.log(`| still screen, no Web Audio | ${pct(silent)} | | | <= 1.5 % ${silent <= 1.5 ? 'met' : 'MISSED'} |`);
if (old_server) console.log(`| still screen, no Web Audio, --old page | ${pct(median(all('old_silent')))} | | | |`);
console.log(`| still screen, music: the audio thread alone | ${pct(median(results.music.map((r) => r.audio)))} | ` +
            `${pct(median(results.tone.map((r) => r.audio)))}: the tone's | | |`);
console.log(`| OPL synthesis alone, main-thread wasm | ${synth.length ? pct(median(synth)) : 'none: the worklet synthesises'} | | | |`);
console.log(`| page weight, ${w.files} files | ${kb(w.raw)} as built | ${kb(w.gz)} gzip | ${kb(w.br)} brotli | |`);
console.log(`| navigation to the first title picture | ${(median(firsts) / 1000).toFixed(2)} s | | | |`);
console.log('');
const names = {
    title: 'title (animated)', old: 'title (animated), --old page', music: 'pass-code screen (still), music playing',
    old_music: 'pass-code screen (still), music playing, --old page',
    silent: 'pass-code screen (still), no Web Audio', old_silent: 'pass-code screen (still), no Web Audio, --old page',
    canvas: 'canvas floor', tone: 'worklet floor',
};
for (const [k, rs] of Object.entries(results)) {
    if (rs.length === 0) continue;
    const kinds = Object.keys(rs[0].kinds).map((kind) => `${kind} ${median(rs.map((r) => r.kinds[kind] || 0)).toFixed(1)}`);
    console.log(`${names[k]}: ${median(rs.map((r) => r.all)).toFixed(1)}% of a core (${kinds.join(', ')}), ` +
                `${median(rs.map((r) => r.main)).toFixed(1)}% on the main thread [runs: ${rs.map((r) => r.all.toFixed(1)).join(' ')}]`);
}
const ratios = (k) => results[k].map((r, i) => (r.all / results.canvas[i].all).toFixed(2)).join(' ');
console.log(`title against the canvas floor [runs: ${ratios('title')}]` +
            (old_server ? `; the --old page's [runs: ${ratios('old')}]` : ''));
console.log(`OPL synthesis on the main thread [runs: ${synth.map((s) => s.toFixed(1)).join(' ')}]; ` +
            `first title picture [runs: ${firsts.map((f) => (f / 1000).toFixed(2)).join(' ')} s]`);
