// The page in a real browser against the headless runner: one script plays
// title -> pass code -> task -> play -> pushes -> two levels -> quit -> the
// high-score table (a name typed) -> farewell, in headless Chromium and in
// zeltox-headless on the same data set; every still screen of the canvas
// must equal the runner's shot pixel for pixel (the driver's pointer, which
// the runner never draws, masked). The server is stopped once the page has
// loaded and its service worker has cached it: the game must play offline.
// The session is recorded (?record): the journal, the levels and the
// scores downloaded from the page must be what the runner has, and the
// journal must replay to the same end.
// Then the page is reloaded with the server still stopped, at another size
// and pixel ratio, and must play from the worker's cache and find the high
// score saved before; its button and F11 toggle fullscreen. Level sets are
// given to its file picker: those that are none are refused, a good one is
// played from its pass code after the page starts again. Last, a new
// build served at the same address must replace the cache. At each load the
// canvas must stand where it ends up before the game has run (no layout
// shift).
//
// With --touch the same game is played on a phone (touch emulation, mobile
// viewport) by taps alone, the name typed on the on-screen keyboard's text
// field, first upright and then, turned on its side, the second session.
//
// node browser_test.mjs WEB_DIR ZELTOX_HEADLESS DATA_DIR [--touch]
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { Browser, read_png, serve, sleep } from './page_driver.mjs';
import { SECOND_SESSION, first_session } from './level_script.mjs';

const repo = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const page_sources = path.join(repo, 'src', 'platform', 'web'), page_step = path.join(repo, 'scripts', 'web-page.mjs');

const [web_dir, headless_bin, data_dir, mode] = process.argv.slice(2);
if (!data_dir || (mode && mode !== '--touch')) {
    console.error('usage: node browser_test.mjs WEB_DIR ZELTOX_HEADLESS DATA_DIR [--touch]');
    process.exit(2);
}
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'zeltox-browser-'));
const failures = [];
const fail = (what) => {
    failures.push(what);
    console.error('FAIL ' + what);
};

// Screen rectangles the title animates (strip, tile) and so differ between
// any two runs, besides its pointer sprite, drawn over each new frame.
const TITLE_MASKS = [[78, 100, 31, 25], [218, 100, 31, 24]];

function parse(script) {
    return script.split('\n').filter((l) => l.trim() && !l.startsWith('#')).map((l) => {
        const [op, ...rest] = l.split(' ');
        return { op, args: rest, text: l.slice(op.length + 1) };
    });
}

// ---- the runner's side
function run_headless(dir, script, name) {
    const shots = path.join(work, name);
    fs.mkdirSync(shots);
    fs.writeFileSync(path.join(work, name + '.script'), script);
    try {
        execFileSync(headless_bin, ['--dir', dir, '--script', path.join(work, name + '.script'), '--shots', shots,
                                    '--console', path.join(work, name + '.console')]);
    } catch (e) {
        throw new Error(`zeltox-headless ${name} ended with ${e.status}`);
    }
    return { shots, console: fs.readFileSync(path.join(work, name + '.console'), 'utf8') };
}

// ---- the browser's side
class Page {
    // touch: clicks are taps and text is typed into the on-screen keyboard.
    constructor(browser, touch = false) {
        this.b = browser;
        this.touch = touch;
        this.x = 160;
        this.y = 100;
        this.bar_presses = 0;
    }

    state() {
        return this.b.eval('[Module._zeltox_input_reads(), Module._zeltox_presents()]');
    }

    // Until the game reads input and the canvas has not changed for
    // quiet_ms; an animated screen gives up after max_ms.
    async settle(quiet_ms = 250, max_ms = 4000) {
        const start = Date.now();
        let [reads, presents] = await this.state();
        let since = Date.now();
        for (;;) {
            await sleep(25);
            const [r, p] = await this.state();
            if (p !== presents) {
                presents = p;
                since = Date.now();
            }
            if (r > reads + 2 && Date.now() - since >= quiet_ms) return;
            if (Date.now() - start > max_ms && r > reads + 2) return;
            if (Date.now() - start > 30000) throw new Error('the game stopped reading input');
        }
    }

    // Until the game has made n more input reads (so the button state was
    // seen: the backend keeps each state for two reads), or has ended.
    async reads_past(n) {
        const [start] = await this.state();
        const end = Date.now() + 30000;
        while ((await this.state())[0] < start + n && !(await this.b.eval('"zeltoxExitStatus" in Module'))) {
            if (Date.now() > end) throw new Error('the game stopped reading input');
            await sleep(5);
        }
    }

    // CSS pixel at the centre of screen pixel (x, y), from where the canvas is.
    async css(x, y) {
        const r = await this.b.eval('(() => { const r = Module.canvas.getBoundingClientRect(); ' +
                                    'return [r.left, r.top, r.width, r.height]; })()');
        return [r[0] + (x + 0.5) * r[2] / 320, r[1] + (y + 0.5) * r[3] / 200];
    }

    async move(x, y, buttons = 0) {
        this.x = x;
        this.y = y;
        const [cx, cy] = await this.css(x, y);
        await this.b.mouse('mouseMoved', cx, cy, buttons);
    }

    async button(type) {
        const [cx, cy] = await this.css(this.x, this.y);
        await this.b.mouse(type, cx, cy, type === 'mousePressed' ? 1 : 0);
        await this.reads_past(4);
    }

    // A finger down at the screen pixel and lifted again, each seen by the game.
    async tap(x, y) {
        this.x = x;
        this.y = y;
        const [cx, cy] = await this.css(x, y);
        await this.b.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: cx, y: cy }] });
        await this.reads_past(4);
        await this.b.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
        await this.reads_past(4);
    }

    // A press and release on the black bar beside (or above) screen pixel
    // (x, y), where the pointer is held at the picture's edge: no press of
    // the game's mouse, so the runner's pictures stay the ones to match.
    async bar_press(x, y) {
        const r = await this.b.eval('(() => { const r = Module.canvas.getBoundingClientRect(); ' +
                                    'return [r.left, r.top]; })()');
        const [cx, cy] = await this.css(x, y);
        const [bx, by] = x < 8 && r[0] >= 2 ? [r[0] / 2, cy] : y < 8 && r[1] >= 2 ? [cx, r[1] / 2] : [-1, -1];
        if (bx < 0) return;
        await this.b.mouse('mouseMoved', bx, by, 0);
        await this.b.mouse('mousePressed', bx, by, 1);
        await this.reads_past(4);
        await this.b.mouse('mouseReleased', bx, by, 0);
        await this.reads_past(4);
        ++this.bar_presses;
    }

    async key(ch) {
        if (ch === '13') return this.b.key('Enter', 'Enter', '\r');
        // A phone's keyboard types into the focused field, with no key event.
        if (this.touch) return this.b.send('Input.insertText', { text: ch });
        return this.b.key(ch, 'Key' + ch.toUpperCase(), ch);
    }

    // Where the on-screen keyboard's field is: shown and focused, or not.
    keys_field() {
        return this.b.eval('[getComputedStyle(document.getElementById("keys")).display != "none", ' +
                           'document.activeElement == document.getElementById("keys")]');
    }

    // The canvas read back: w, h and RGB bytes.
    async canvas() {
        const v = await this.b.eval(`(() => {
            const c = Module.canvas, d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
            let s = '';
            for (let i = 0; i < d.length; i += 4) s += String.fromCharCode(d[i], d[i + 1], d[i + 2]);
            return [c.width, c.height, btoa(s)];
        })()`);
        return { w: v[0], h: v[1], rgb: Buffer.from(v[2], 'base64') };
    }

    async run(script, on_shot) {
        for (const c of parse(script)) {
            if (c.op === 'move') {
                if (!this.touch) await this.move(+c.args[0], +c.args[1]);  // a finger does not hover
            } else if (c.op === 'click') {
                await this.settle();
                if (!this.touch && (+c.args[0] < 8 || +c.args[1] < 8)) await this.bar_press(+c.args[0], +c.args[1]);
                if (this.touch) {
                    await this.tap(+c.args[0], +c.args[1]);
                    continue;
                }
                await this.move(+c.args[0], +c.args[1]);
                await this.button('mousePressed');
                await this.button('mouseReleased');
            } else if (c.op === 'type') {
                await this.settle();
                if (this.touch) {
                    const [shown, focused] = await this.keys_field();
                    if (!shown || !focused) fail(`the name is asked for, the keyboard's field is ${shown ? '' : 'not '}shown, ` +
                                                 `${focused ? '' : 'not '}focused`);
                }
                for (const ch of c.text) await this.key(ch);
            } else if (c.op === 'key') {
                await this.settle();
                await this.key(c.args[0]);
            } else if (c.op === 'hide') {
                await this.settle();
                await check_pause(this.b);
            } else if (c.op === 'shot') {
                await this.settle();
                if (this.touch) {
                    const [shown, focused] = await this.keys_field();
                    if (shown || focused) fail(`${c.args[0]}: the keyboard's field is still up`);
                }
                await on_shot(c.args[0], await this.canvas());
            } else throw new Error('the browser test has no ' + c.op);
        }
    }
}

function write_ppm(file, { w, h, rgb }) {
    fs.writeFileSync(file, Buffer.concat([Buffer.from(`P6 ${w} ${h} 255\n`), rgb]));
}

// Pixels that differ outside the masks; writes both pictures on a mismatch.
function compare(name, got, want, masks) {
    if (got.w !== want.w || got.h !== want.h) {
        fail(`${name}: canvas ${got.w}x${got.h}, shot ${want.w}x${want.h}`);
        return;
    }
    const masked = (x, y) => masks.some(([mx, my, mw, mh]) => x >= mx && x < mx + mw && y >= my && y < my + mh);
    let differ = 0, first = null;
    for (let y = 0; y < want.h; ++y)
        for (let x = 0; x < want.w; ++x) {
            const i = (y * want.w + x) * 3;
            if (masked(x, y)) continue;
            if (got.rgb[i] !== want.rgb[i] || got.rgb[i + 1] !== want.rgb[i + 1] || got.rgb[i + 2] !== want.rgb[i + 2]) {
                if (!first) first = [x, y];
                ++differ;
            }
        }
    if (differ > 0) {
        write_ppm(path.join(work, name + '.browser.ppm'), got);
        write_ppm(path.join(work, name + '.headless.ppm'), want);
        fail(`${name}: ${differ} pixels differ, the first at (${first}); pictures in ${work}`);
    } else {
        console.log(`ok ${name}`);
    }
}

// The bonus game's countdown, as the console draws it: its five cells.
const countdown_cells = (b) => b.eval(`btoa(String.fromCharCode(...Module.canvas.getContext('2d')
    .getImageData(248, 56, 40, 8).data))`);

// The window minimised for 3 s just after the countdown changed: it shows
// the same countdown when the window comes back (the game's clock stood),
// the sound is suspended meanwhile and no frame of it rendered, and the
// countdown goes on afterwards.
async function check_pause(b) {
    const failed = failures.length;
    const { windowId } = await b.send('Browser.getWindowForTarget', {});
    const before = await countdown_cells(b);
    let shown = before;
    const end = Date.now() + 3000;
    while ((shown = await countdown_cells(b)) === before)
        if (Date.now() > end) return fail('the countdown stands still in a bonus game');
    await b.send('Browser.setWindowBounds', { windowId, bounds: { windowState: 'minimized' } });
    await b.until('document.hidden', 'the page to be hidden', 3000);
    await sleep(1000);
    const [state, frames] = await b.eval('[Module.zeltoxAudio.state, Module.zeltoxAudioFrames]');
    await sleep(2000);
    const frames_later = await b.eval('Module.zeltoxAudioFrames');
    if (state !== 'suspended' || frames_later !== frames)
        fail(`the sound of a hidden page is ${state}, ${frames_later - frames} frames rendered in 2 s`);
    await b.send('Browser.setWindowBounds', { windowId, bounds: { windowState: 'normal' } });
    await b.until('!document.hidden', 'the page to show again', 3000);
    const back = Date.now();
    await sleep(300);
    if ((await countdown_cells(b)) !== shown) fail('the countdown ran on while the page was hidden');
    await b.until('Module.zeltoxAudio.state == "running"', 'the sound to go on', 3000);
    while ((await countdown_cells(b)) === shown)
        if (Date.now() > back + 2000) return fail('the countdown stands still after the page showed again');
    if (failures.length === failed) console.log('ok pause: the countdown held over 3 s hidden, the sound suspended');
}

// What the screen shows at the picture's border: its outer device pixels
// must be the canvas's own edge pixels, and the bars beside them black (a
// focus ring, an outline or a border would cover either).
async function check_edges(name, page, got) {
    const shot = await page.b.screenshot();
    const [left, top, width, height, css_w] = await page.b.eval(
        '(() => { const r = Module.canvas.getBoundingClientRect(); ' +
        'return [r.left, r.top, r.width, r.height, window.innerWidth]; })()');
    const scale = shot.w / css_w;
    // The picture's device pixels: [L, R) x [T, B). Chromium may draw its
    // last row or column a device pixel short of a fractional CSS size, so
    // the outermost device pixel on either side of each edge is left out;
    // a ring or an outline is wider than that.
    const L = Math.round(left * scale), T = Math.round(top * scale);
    const R = Math.round((left + width) * scale), B = Math.round((top + height) * scale);
    const cell = Math.min((R - L) / got.w, (B - T) / got.h);
    const depth = Math.max(1, Math.floor(cell) - 2);  // still within the first picture pixel
    let wrong = 0, first = null;
    const check = (dx, dy, rgb) => {
        if (dx < 0 || dy < 0 || dx >= shot.w || dy >= shot.h) return;
        const i = (dy * shot.w + dx) * 3;
        if (shot.rgb[i] !== rgb[0] || shot.rgb[i + 1] !== rgb[1] || shot.rgb[i + 2] !== rgb[2]) {
            if (!first) first = `(${dx}, ${dy}) shows ${[...shot.rgb.subarray(i, i + 3)]}, not ${rgb}`;
            ++wrong;
        }
    };
    const canvas_rgb = (x, y) => [...got.rgb.subarray((y * got.w + x) * 3, (y * got.w + x) * 3 + 3)];
    const BLACK = [0, 0, 0];
    for (let x = 0; x < got.w; ++x) {
        const dx = Math.floor(L + (x + 0.5) * (R - L) / got.w);
        for (let d = 1; d <= depth; ++d) {
            check(dx, T + d, canvas_rgb(x, 0));
            check(dx, B - 1 - d, canvas_rgb(x, got.h - 1));
        }
        for (let d = 2; d <= 3; ++d) {
            check(dx, T - d, BLACK);
            check(dx, B - 1 + d, BLACK);
        }
    }
    for (let y = 0; y < got.h; ++y) {
        const dy = Math.floor(T + (y + 0.5) * (B - T) / got.h);
        for (let d = 1; d <= depth; ++d) {
            check(L + d, dy, canvas_rgb(0, y));
            check(R - 1 - d, dy, canvas_rgb(got.w - 1, y));
        }
        for (let d = 2; d <= 3; ++d) {
            check(L - d, dy, BLACK);
            check(R - 1 + d, dy, BLACK);
        }
    }
    if (wrong > 0) fail(`${name}: ${wrong} pixels at the picture's border are not the picture's, ${first}`);
}

async function play(page, script, shots, masks_of) {
    let compared = 0;
    await page.run(script, async (name, got) => {
        const want = read_png(path.join(shots, name + '.png'));
        compare(name, got, want, masks_of(name, page));
        await check_edges(name, page, got);
        ++compared;
    });
    return compared;
}

// After a game: the worklet's own copy of the stand-ins rendered every
// frame the output played (its count posted now and then, so it may lag by
// REPORT_FRAMES), rarely none for want of the module, music was heard, and
// the effects were output from the data their calls carried (the game-start
// effect alone lasts 1.3 s; effects from bytes lost end at once). The
// worklet renders an output buffer ahead of the clock the page reads. The
// played count is the audio clock read a moment after the rendered count,
// so on a busy machine it runs ahead by what played in between (up to 6144
// frames seen); READ_SKEW_FRAMES allows a third of a second.
const REPORT_FRAMES = 8192, OUTPUT_FRAMES = 2600, READ_SKEW_FRAMES = 16384;
const SOUND_READ = '[Module.zeltoxAudioPath, Module.zeltoxAudio.currentTime * Module.zeltoxAudio.sampleRate, ' +
    'Module.zeltoxAudioFrames, Module.zeltoxAudioStarved, Module.zeltoxAudioHeard, Module.zeltoxAudioEffects, ' +
    'Module.zeltoxAudio.sampleRate]';
function check_sound([path, played, rendered, starved, heard, effects, rate]) {
    if (path !== 'worklet') fail(`the sound plays through "${path}", not the audio worklet`);
    const fed = played - starved;
    if (rendered < fed - REPORT_FRAMES - READ_SKEW_FRAMES || rendered > fed + OUTPUT_FRAMES)
        fail(`${rendered} frames rendered for ${fed} played`);
    if (starved > played / 4) fail(`${starved} of ${played} frames played as silence`);
    if (heard < played / 4) fail(`only ${heard} of ${played} frames had sound`);
    if (effects < rate || effects > rendered) fail(`effects output for ${effects} of ${rendered} frames at ${rate} Hz`);
    console.log(`ok sound: ${played.toFixed(0)} frames played, ${starved} short, ${heard} with sound, ` +
                `${effects} with an effect`);
}

// The worklet's module missing (a failed fetch): the first click still
// brings sound, through the script processor the main thread renders.
async function check_sound_fallback(browser) {
    const dir = path.join(work, 'no-synth');
    fs.cpSync(web_dir, dir, { recursive: true });
    for (const f of fs.readdirSync(dir)) if (f.startsWith('zeltox-synth.')) fs.rmSync(path.join(dir, f));
    const server = await serve(dir);
    try {
        await browser.navigate(server.url);
        await browser.until('typeof Module != "undefined" && Module.calledRun', 'the game to start without its worklet module');
        const [x, y] = await browser.eval('(() => { const r = Module.canvas.getBoundingClientRect(); ' +
                                          'return [r.left + r.width / 2, r.top + r.height / 2]; })()');
        await browser.mouse('mousePressed', x, y, 1);
        await browser.mouse('mouseReleased', x, y, 0);
        const heard = await browser.until('Module.zeltoxAudioPath == "script" && Module.zeltoxAudioHeard > 0 && ' +
                                          'Module.zeltoxAudioHeard', 'music from the script processor', 10000)
            .catch(() => 0);
        const [path_now, rate] = await browser.eval('[Module.zeltoxAudioPath, Module.zeltoxAudio && Module.zeltoxAudio.sampleRate]');
        if (!heard || rate !== 49716) fail(`without the worklet's module the sound plays through "${path_now}" at ${rate} Hz, ` +
                                           `${heard} frames heard`);
        else console.log(`ok sound fallback: ${heard} frames heard from the script processor at ${rate} Hz`);
    } finally {
        await server.close();
    }
}

// Before the game's script runs, where the canvas is and the layout
// shifts the page has seen.
const WATCH_LAYOUT = `
    window.zeltoxShift = 0;
    new PerformanceObserver(function(list) {
        for (var e of list.getEntries()) if (!e.hadRecentInput) window.zeltoxShift += e.value;
    }).observe({type: 'layout-shift', buffered: true});
    document.addEventListener('DOMContentLoaded', function() {
        var r = document.getElementById('screen').getBoundingClientRect();
        window.zeltoxFirstBox = [r.left, r.top, r.width, r.height];
    });`;

async function check_layout(browser, when) {
    const [first, now, shift] = await browser.eval('[window.zeltoxFirstBox, (() => { const r = Module.canvas.getBoundingClientRect(); ' +
                                                   'return [r.left, r.top, r.width, r.height]; })(), window.zeltoxShift]');
    // The game snaps the CSS's rectangle to whole device pixels: under one.
    if (!first || first.some((v, i) => Math.abs(v - now[i]) >= 1))
        fail(`${when}: the canvas was at ${first} before the game ran, then at ${now}`);
    if (shift !== 0) fail(`${when}: layout shift ${shift}`);
}

// The worker's caches: their names, and the URLs in each.
const CACHES = '(async () => { const out = {}; for (const k of await caches.keys()) ' +
               'out[k] = (await (await caches.open(k)).keys()).map((r) => r.url).sort(); return out; })()';

// What the build's worker caches: its version and its files' URLs.
function worker_of(dir, base) {
    const sw = fs.readFileSync(path.join(dir, 'sw.js'), 'utf8');
    const version = JSON.parse(sw.match(/var VERSION = (.*);/)[1]);
    const files = JSON.parse(sw.match(/var FILES = (.*);/)[1]).map((f) => new URL(f, base).href).sort();
    return { version, files };
}

async function check_cache(browser, dir, base, when) {
    const want = worker_of(dir, base), got = await browser.eval(CACHES);
    const names = Object.keys(got);
    if (names.length !== 1 || names[0] !== want.version)
        fail(`${when}: caches ${names.join(', ')}, not ${want.version} alone`);
    else if (JSON.stringify(got[names[0]]) !== JSON.stringify(want.files))
        fail(`${when}: the cache holds ${got[names[0]].join(' ')}, not ${want.files.join(' ')}`);
    else console.log(`ok ${when}: ${want.version} holds ${want.files.length} files`);
}

const WORKER_ACTIVE = '(async () => { const r = await navigator.serviceWorker.getRegistration(); ' +
                      'return !!(r && r.active && r.active.state == "activated"); })()';

// Another build of the same page: the page's sources with one byte more in
// index.html, made by the build's own step from the files of this one.
function another_build(dir) {
    const stage = path.join(work, 'stage'), sources = path.join(work, 'sources'), icons = path.join(work, 'icons');
    for (const d of [stage, sources, icons]) fs.mkdirSync(d);
    for (const f of fs.readdirSync(dir)) {
        const m = f.match(/^(zeltox(?:-synth)?)\.[0-9a-f]{12}\.(js|wasm|data)$/);
        if (m) fs.copyFileSync(path.join(dir, f), path.join(stage, m[1] + '.' + m[2]));
    }
    for (const f of fs.readdirSync(path.join(dir, 'icons'))) {
        const m = f.match(/^(zeltox-\d+)\.[0-9a-f]{12}\.png$/);
        if (m) fs.copyFileSync(path.join(dir, 'icons', f), path.join(icons, m[1] + '.png'));
    }
    for (const f of ['index.html', 'sw.js', 'zeltox.webmanifest'])
        fs.copyFileSync(path.join(page_sources, f), path.join(sources, f));
    fs.appendFileSync(path.join(sources, 'index.html'), '\n');
    const out = path.join(work, 'web2');
    execFileSync(process.execPath, [page_step, stage, sources, icons, out]);
    return out;
}

const trim = (text) => text.split('\n').map((l) => l.trimEnd()).join('\n').trim();

// The player's two files downloaded from the page: the levels are the data
// set's (nobody edited them), the scores those the runner saved after the
// same game. The journal of ?record replays in zeltox-headless to the same
// end: status 0 and the page's farewell text.
async function check_downloads(browser, data_dir, scores, farewell) {
    const got = {};
    for (const [id, name] of [['save-levels', 'VIDUVI.LEV'], ['save-scores', 'QUENDA.DAT'], ['save-journal', 'zrec']]) {
        await browser.until(`!document.getElementById('${id}').disabled`, `the ${name} button`, 5000);
        got[name] = await browser.download(work, () => browser.eval(`document.getElementById('${id}').click()`));
    }
    if (!fs.readFileSync(got['VIDUVI.LEV']).equals(fs.readFileSync(path.join(data_dir, 'VIDUVI.LEV'))))
        fail('the VIDUVI.LEV downloaded is not the data set\'s');
    if (!fs.readFileSync(got['QUENDA.DAT']).equals(scores)) fail('the QUENDA.DAT downloaded is not the one the runner saved');
    const replay_console = path.join(work, 'replay.console');
    try {
        // In the work directory: the replay writes the files the game wrote.
        execFileSync(headless_bin, ['--replay', got.zrec, '--console', replay_console],
                     { cwd: work, stdio: ['ignore', 'ignore', 'pipe'] });
        const text = fs.readFileSync(replay_console, 'utf8');
        if (trim(text) !== trim(farewell)) fail(`the journal replays to "${text}", the page ended with "${farewell}"`);
        else console.log('ok downloads: VIDUVI.LEV, QUENDA.DAT, and the journal replays to the same end');
    } catch (e) {
        fail(`zeltox-headless --replay of the page's journal ended with ${e.status}: ${e.stderr}`);
    }
}

const LEVEL_RECORD = 135, LEVEL_CODE_AT = 0, LEVEL_GOAL_AT = 7;

// Level sets given to the page's picker or dropped onto it. What is not a
// level set, as zeltox-levels check sees it, is refused with a message, and
// the page neither stores it nor starts again; a good one replaces the
// player's copy, the page starts again on it, and its level is played from
// its pass code as the runner plays it from the same file.

async function check_level_upload(browser, data_dir) {
    const set = fs.readFileSync(path.join(data_dir, 'VIDUVI.LEV'));
    const with_bad_tile = Buffer.from(set);
    with_bad_tile[LEVEL_GOAL_AT + 9] = 200;  // level 1's goal cell 1 1: no tile
    const refused = [
        ['the high scores', fs.readFileSync(path.join(data_dir, 'QUENDA.DAT'))],
        ['a level set cut short', set.subarray(0, set.length - 1)],
        ['a level with a cell that is no tile', with_bad_tile],
        ['a set of empty levels', Buffer.alloc(set.length)],
    ];
    for (const [what, bytes] of refused) {
        const file = path.join(work, 'refused.lev');
        fs.writeFileSync(file, bytes);
        await browser.eval('window.zeltoxSameLoad = true; document.getElementById("note").textContent = ""');
        await browser.upload('#levels-file', file);
        const note = await browser.until('document.getElementById("note").textContent', `the answer to ${what}`, 5000);
        await sleep(300);
        const [same_load, stored] = await browser.eval('[window.zeltoxSameLoad === true, ' +
                                                       'FS.analyzePath("/play/VIDUVI.LEV").exists]');
        if (!note.startsWith('Keine Levels geladen') || !same_load || stored)
            fail(`${what}: "${note}", ${same_load ? '' : 'the page started again, '}${stored ? 'stored' : 'not stored'}`);
    }
    // Levels 1 and 3 change places through the picker: level 3's pass code
    // now leads to the first level; then levels 1 and 2 through a file
    // dropped onto the picture.
    const n = await play_offered(browser, data_dir, swap_first(set, 2), 'uploaded',
                                 (file) => browser.upload('#levels-file', file));
    return n + await play_offered(browser, data_dir, swap_first(set, 1), 'dropped', (file) => drop(browser, file));
}

// The level set with its first level and level other + 1 changed places.
function swap_first(set, other) {
    const swapped = Buffer.from(set);
    set.copy(swapped, 0, other * LEVEL_RECORD, (other + 1) * LEVEL_RECORD);
    set.copy(swapped, other * LEVEL_RECORD, 0, LEVEL_RECORD);
    return swapped;
}

// A file dropped onto the picture, as a player drags one there.
async function drop(browser, file) {
    const base64 = fs.readFileSync(file).toString('base64');
    await browser.eval(`(() => {
        const bytes = Uint8Array.from(atob('${base64}'), (c) => c.charCodeAt(0));
        const dragged = new DataTransfer();
        dragged.items.add(new File([bytes], ${JSON.stringify(path.basename(file))}));
        Module.canvas.dispatchEvent(new DragEvent('drop', { dataTransfer: dragged, bubbles: true, cancelable: true }));
    })()`);
}

// A level set given to the page by give(file): the page starts again on
// it, has stored it, and its first level, started by its pass code, plays
// as the runner plays it on that set.
async function play_offered(browser, data_dir, levels, name, give) {
    const code = [...levels.subarray(LEVEL_CODE_AT, LEVEL_CODE_AT + 5)].filter((s) => s > 0);
    if (code.length === 0) throw new Error(`the first level of the ${name} set has no pass code`);
    const file = path.join(work, `${name}.lev`);
    fs.writeFileSync(file, levels);
    const loaded = browser.loaded();
    await give(file);
    let timer;
    const late = new Promise((_, reject) => {
        timer = setTimeout(() => reject(new Error(`the page did not start again on the ${name} levels`)), 20000);
    });
    try {
        await Promise.race([loaded, late]);
    } finally {
        clearTimeout(timer);
    }
    await browser.until('typeof Module != "undefined" && Module.calledRun', `the game to start on the ${name} levels`);
    const stored = Buffer.from(await browser.eval('Array.from(FS.readFile("/play/VIDUVI.LEV"))'));
    if (!stored.equals(levels)) fail(`the level set stored is not the ${name} one`);
    const dir = path.join(work, `${name}-data`);
    fs.cpSync(data_dir, dir, { recursive: true });
    fs.copyFileSync(file, path.join(dir, 'VIDUVI.LEV'));
    const script = 'move 30 30\nclick 150 165\n' + code.map((s) => `click ${64 * (s - 1) + 32} 32\n`).join('') +
                   `click 200 180\nshot ${name}_task\nclick 1 1\nshot ${name}_play\n` +
                   'click 300 190\nclick 100 100\nclick 200 180\nclick 1 1\n';  // quit, yes, the table, farewell
    const native = run_headless(dir, script, name);
    return play(new Page(browser), script, native.shots, (name, p) => [[p.x, p.y, 11, 16]]);
}

// The canvas's box in CSS pixels: [left, top, width, height].
const canvas_box = (b) => b.eval('(() => { const r = Module.canvas.getBoundingClientRect(); ' +
                                 'return [r.left, r.top, r.width, r.height]; })()');

// The picture fills a w x h viewport at 4:3, centred, within a CSS pixel.
async function check_fills(b, w, h) {
    const box = await canvas_box(b);
    const pw = Math.min(w, h * 4 / 3), ph = pw * 3 / 4;
    if ([box[0] - (w - pw) / 2, box[1] - (h - ph) / 2, box[2] - pw, box[3] - ph].some((d) => Math.abs(d) > 1))
        fail(`canvas at ${box} in a ${w}x${h} viewport, not ${pw}x${ph} centred`);
}

const PORTRAIT = { width: 390, height: 844, deviceScaleFactor: 3, mobile: true,
                   screenOrientation: { type: 'portraitPrimary', angle: 0 } };
const LANDSCAPE = { width: 844, height: 390, deviceScaleFactor: 3, mobile: true,
                    screenOrientation: { type: 'landscapePrimary', angle: 90 } };

// On a phone, by touch alone: the first game upright, the phone turned
// while the farewell shows, the second session on its side.
async function main_touch(first, native1, native2) {
    let server = await serve(web_dir);
    const browser = await Browser.launch({ width: PORTRAIT.width, height: PORTRAIT.height });
    const started = Date.now();
    try {
        await browser.send('Emulation.setDeviceMetricsOverride', PORTRAIT);
        await browser.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
        await browser.navigate(server.url);
        await browser.until('typeof Module != "undefined" && Module.calledRun', 'the game to start');
        // The sound worklet's module comes with the game's files, but may
        // arrive just after the game has started.
        await browser.until('performance.getEntriesByType("resource").some((e) => ' +
                            'e.name.includes("/zeltox-synth.") && e.responseEnd > 0)', 'the sound worklet\'s module');
        await server.close();
        await check_fills(browser, PORTRAIT.width, PORTRAIT.height);
        const page = new Page(browser, true);
        const pointer = (name, p) => [[p.x, p.y, 11, 16], ...(name === 'title' ? TITLE_MASKS : [])];
        let n = await play(page, first, native1.shots, pointer);
        await browser.until('document.getElementById("again").style.display == "inline"', 'the end of the game');
        await browser.until('Module.zeltoxSyncs > 0', 'the files to be stored');
        // The first tap let the sound run.
        check_sound(await browser.eval(SOUND_READ));

        // Two fingers spread over the picture zoom nothing, and a long
        // press opens no menu.
        await browser.eval('window.zeltoxMenus = 0; window.addEventListener("contextmenu", ' +
                           '(e) => { if (!e.defaultPrevented) ++window.zeltoxMenus; })');
        await browser.send('Input.synthesizePinchGesture', { x: 195, y: 422, scaleFactor: 2, gestureSourceType: 'touch' });
        await browser.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: 195, y: 422 }] });
        await sleep(1500);
        await browser.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
        const [scale, scroll_y, opened] = await browser.eval('[visualViewport.scale, scrollY, window.zeltoxMenus]');
        if (scale !== 1 || scroll_y !== 0 || opened !== 0) fail(`after a pinch and a long press: zoom ${scale}, ` +
                                                                    `scrolled ${scroll_y}, ${opened} menus`);

        await browser.send('Emulation.setDeviceMetricsOverride', LANDSCAPE);
        await browser.until(`innerWidth == ${LANDSCAPE.width}`, 'the page to turn', 3000);
        await sleep(100);
        await check_fills(browser, LANDSCAPE.width, LANDSCAPE.height);
        server = await serve(web_dir, server.port);
        await browser.reload();
        await browser.until('typeof Module != "undefined" && Module.calledRun', 'the game to start again');
        await check_fills(browser, LANDSCAPE.width, LANDSCAPE.height);
        n += await play(new Page(browser, true), SECOND_SESSION, native2.shots, (name, p) => [[p.x, p.y, 11, 16]]);
        if (browser.exceptions.length > 0) fail('exceptions on the page: ' + browser.exceptions.join('; '));
        console.log(`${n} screens compared by touch in ${((Date.now() - started) / 1000).toFixed(1)} s`);
    } finally {
        await browser.close();
        await server.close();
    }
}

async function main() {
    const dir = path.join(work, 'data');
    fs.cpSync(data_dir, dir, { recursive: true });
    const first = first_session(data_dir), native1 = run_headless(dir, first, 'first');
    const scores = fs.readFileSync(path.join(dir, 'QUENDA.DAT'));
    const native2 = run_headless(dir, SECOND_SESSION, 'second');
    if (mode === '--touch') {
        await main_touch(first, native1, native2);
        if (failures.length === 0) fs.rmSync(work, { recursive: true, force: true });
        process.exit(failures.length === 0 ? 0 : 1);
    }
    let server = await serve(web_dir);
    // Wide: bars left and right, at one device pixel per CSS pixel.
    const browser = await Browser.launch({ width: 1280, height: 800 });
    const started = Date.now();
    try {
        await browser.send('Page.addScriptToEvaluateOnNewDocument', { source: WATCH_LAYOUT });
        await browser.navigate(server.url + '?record');
        await browser.until('typeof Module != "undefined" && Module.calledRun', 'the game to start');
        await check_layout(browser, 'first load');
        await browser.until(WORKER_ACTIVE, 'the service worker');
        await check_cache(browser, web_dir, server.url, 'offline copy');
        await server.close();
        // The sound waits for the first click or key (the page opens its
        // audio context then), and nothing is rendered for it meanwhile.
        const held = await browser.eval('[Module.zeltoxAudio ? Module.zeltoxAudio.state : "not open", Module.zeltoxAudioFrames]');
        if (held[0] === 'running' || held[1] !== 0) fail(`before any input the sound is ${held[0]}, ${held[1]} frames`);
        const page = new Page(browser);
        const pointer = (name, p) => [[p.x, p.y, 11, 16], ...(name === 'title' ? TITLE_MASKS : [])];
        // The page's script also hides the page in the first bonus game,
        // before the click that ends it.
        const first_page = first.replace('click 250 190\n', 'hide\nclick 250 190\n');
        let n = await play(page, first_page, native1.shots, pointer);
        if (page.bar_presses === 0) fail('no press on the bars beside the picture was made');
        await browser.until('document.getElementById("again").style.display == "inline"', 'the end of the game');
        const farewell = browser.console.join('\n');
        if (trim(farewell) !== trim(native1.console)) fail(`farewell text: "${farewell}", runner: "${native1.console}"`);
        const end = await page.canvas();
        if (end.w !== 640 || end.h !== 400) fail(`the text screen is ${end.w}x${end.h} on the canvas`);
        await browser.until('Module.zeltoxSyncs > 0', 'the files to be stored');
        check_sound(await browser.eval(SOUND_READ));
        if (browser.exceptions.length > 0) fail('exceptions on the page: ' + browser.exceptions.join('; '));
        await check_downloads(browser, data_dir, scores, farewell);

        // Tall, at two device pixels per CSS pixel: bars above and below.
        await browser.send('Emulation.setDeviceMetricsOverride',
                           { width: 700, height: 900, deviceScaleFactor: 2, mobile: false });
        // No server: the worker's copy plays.
        await browser.reload(false);
        await browser.until('typeof Module != "undefined" && Module.calledRun', 'the game to start again offline');
        await check_layout(browser, 'offline reload');
        const box = await browser.eval('(() => { const r = Module.canvas.getBoundingClientRect(); ' +
                                       'return [r.left, r.top, r.width, r.height]; })()');
        if (Math.abs(box[2] - 700) > 0.5 || Math.abs(box[3] - 525) > 0.5 || Math.abs(box[1] - 187.5) > 0.5)
            fail(`canvas at ${box} in a 700x900 window, not 4:3 centred`);
        const again = new Page(browser);
        n += await play(again, SECOND_SESSION, native2.shots, (name, p) => [[p.x, p.y, 11, 16]]);
        if (again.bar_presses === 0) fail('no press on the bars above and below the picture was made');
        console.log(`ok bars: ${page.bar_presses + again.bar_presses} presses on the bars changed nothing`);

        // Fullscreen from the page's button (a browser grants it only in a
        // click's handler), and F11 back, as in the window.
        const [bx, by] = await browser.eval('(() => { const r = document.getElementById("full").getBoundingClientRect(); ' +
                                            'return [r.left + r.width / 2, r.top + r.height / 2]; })()');
        await browser.mouse('mouseMoved', bx, by, 0);
        await browser.mouse('mousePressed', bx, by, 1);
        await browser.mouse('mouseReleased', bx, by, 0);
        await browser.until('!!document.fullscreenElement', 'fullscreen from the button', 3000);
        await browser.key('F11', 'F11');
        await browser.until('!document.fullscreenElement', 'F11 to leave fullscreen', 3000);
        n += await check_level_upload(browser, data_dir);

        // A new build at the same address: its worker takes over and its
        // cache replaces the old one.
        const web2 = another_build(web_dir);
        server = await serve(web2, server.port);
        await browser.reload(false);
        await browser.until('typeof Module != "undefined" && Module.calledRun', 'the new build to start');
        await browser.until(`(async () => (await caches.keys()).join() == ${JSON.stringify(worker_of(web2, server.url).version)})()`,
                            'the new build\'s cache alone', 20000).catch(() => {});
        await check_cache(browser, web2, server.url, 'new build');
        await check_sound_fallback(browser);
        if (browser.exceptions.length > 0) fail('exceptions on the page: ' + browser.exceptions.join('; '));
        console.log(`${n} screens compared in ${((Date.now() - started) / 1000).toFixed(1)} s`);
    } finally {
        await browser.close();
        await server.close();
    }
    if (failures.length === 0) fs.rmSync(work, { recursive: true, force: true });
    process.exit(failures.length === 0 ? 0 : 1);
}

main().catch((e) => {
    console.error(e.stack || String(e));
    console.error('work directory: ' + work);
    process.exit(1);
});
