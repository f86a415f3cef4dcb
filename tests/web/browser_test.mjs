// The page in a real browser against the headless runner: one script plays
// title -> pass code -> task -> play -> pushes -> two levels -> quit -> the
// high-score table (a name typed) -> farewell, in headless Chromium and in
// zeltox-headless on the same data set; every still screen of the canvas
// must equal the runner's shot pixel for pixel (the driver's pointer, which
// the runner never draws, masked). The server is stopped once the page has
// loaded: the game must play offline. Then the page is reloaded, served
// again from the same address, at another size and pixel ratio, and must
// find the high score saved before; its button and F11 toggle fullscreen.
//
// node browser_test.mjs WEB_DIR ZELTOX_HEADLESS DATA_DIR
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { Browser, read_png, serve, sleep } from './page_driver.mjs';
import { SECOND_SESSION, first_session } from './level_script.mjs';

const [web_dir, headless_bin, data_dir] = process.argv.slice(2);
if (!data_dir) {
    console.error('usage: node browser_test.mjs WEB_DIR ZELTOX_HEADLESS DATA_DIR');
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
    constructor(browser) {
        this.b = browser;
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
        return this.b.key(ch, 'Key' + ch.toUpperCase(), ch);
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
            if (c.op === 'move') await this.move(+c.args[0], +c.args[1]);
            else if (c.op === 'click') {
                await this.settle();
                if (+c.args[0] < 8 || +c.args[1] < 8) await this.bar_press(+c.args[0], +c.args[1]);
                await this.move(+c.args[0], +c.args[1]);
                await this.button('mousePressed');
                await this.button('mouseReleased');
            } else if (c.op === 'type') {
                await this.settle();
                for (const ch of c.text) await this.key(ch);
            } else if (c.op === 'key') {
                await this.settle();
                await this.key(c.args[0]);
            } else if (c.op === 'shot') {
                await this.settle();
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

// What the screen shows at the picture's border: its outermost device
// pixels must be the canvas's own edge pixels, and the bars beside them
// black (a focus ring, an outline or a border would cover either).
async function check_edges(name, page, got) {
    const shot = await page.b.screenshot();
    const [left, top, width, height, css_w] = await page.b.eval(
        '(() => { const r = Module.canvas.getBoundingClientRect(); ' +
        'return [r.left, r.top, r.width, r.height, window.innerWidth]; })()');
    const scale = shot.w / css_w;
    const L = left * scale, T = top * scale, W = width * scale, H = height * scale;
    // Device pixels deep into the picture that still show its first pixel.
    const depth = Math.max(1, Math.min(3, Math.floor(Math.min(W / got.w, H / got.h)) - 1));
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
        const dx = Math.floor(L + (x + 0.5) * W / got.w);
        for (let d = 0; d < depth; ++d) {
            check(dx, Math.floor(T) + d, canvas_rgb(x, 0));
            check(dx, Math.ceil(T + H) - 1 - d, canvas_rgb(x, got.h - 1));
            check(dx, Math.floor(T) - 1 - d, BLACK);
            check(dx, Math.ceil(T + H) + d, BLACK);
        }
    }
    for (let y = 0; y < got.h; ++y) {
        const dy = Math.floor(T + (y + 0.5) * H / got.h);
        for (let d = 0; d < depth; ++d) {
            check(Math.floor(L) + d, dy, canvas_rgb(0, y));
            check(Math.ceil(L + W) - 1 - d, dy, canvas_rgb(got.w - 1, y));
            check(Math.floor(L) - 1 - d, dy, BLACK);
            check(Math.ceil(L + W) + d, dy, BLACK);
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

// After a game: the worklet kept the output fed (what it played plus at
// most its queue and an output buffer), rarely short, and music was heard.
const QUEUE_FRAMES = 4 * 1024, OUTPUT_FRAMES = 2600;
function check_sound([path, played, rendered, starved, heard]) {
    if (path !== 'worklet') fail(`the sound plays through "${path}", not the audio worklet`);
    const fed = played - starved;
    if (rendered < fed - OUTPUT_FRAMES || rendered > fed + QUEUE_FRAMES + OUTPUT_FRAMES)
        fail(`${rendered} frames rendered for ${fed} played`);
    if (starved > played / 4) fail(`${starved} of ${played} frames played as silence`);
    if (heard < played / 4) fail(`only ${heard} of ${played} frames had sound`);
    console.log(`ok sound: ${played.toFixed(0)} frames played, ${starved} short, ${heard} with sound`);
}

const trim = (text) => text.split('\n').map((l) => l.trimEnd()).join('\n').trim();

async function main() {
    const dir = path.join(work, 'data');
    fs.cpSync(data_dir, dir, { recursive: true });
    const first = first_session(data_dir), native1 = run_headless(dir, first, 'first');
    const native2 = run_headless(dir, SECOND_SESSION, 'second');
    let server = await serve(web_dir);
    // Wide: bars left and right, at one device pixel per CSS pixel.
    const browser = await Browser.launch({ width: 1280, height: 800 });
    const started = Date.now();
    try {
        await browser.navigate(server.url);
        await browser.until('typeof Module != "undefined" && Module.calledRun', 'the game to start');
        await server.close();
        // The browser holds the sound back until the first click or key,
        // and nothing is rendered for it meanwhile.
        const held = await browser.eval('[Module.zeltoxAudio.state, Module.zeltoxAudioFrames]');
        if (held[0] !== 'suspended' || held[1] !== 0) fail(`before any input the sound is ${held[0]}, ${held[1]} frames`);
        const page = new Page(browser);
        const pointer = (name, p) => [[p.x, p.y, 11, 16], ...(name === 'title' ? TITLE_MASKS : [])];
        let n = await play(page, first, native1.shots, pointer);
        if (page.bar_presses === 0) fail('no press on the bars beside the picture was made');
        await browser.until('document.getElementById("again").style.display == "inline"', 'the end of the game');
        const farewell = browser.console.join('\n');
        if (trim(farewell) !== trim(native1.console)) fail(`farewell text: "${farewell}", runner: "${native1.console}"`);
        const end = await page.canvas();
        if (end.w !== 640 || end.h !== 400) fail(`the text screen is ${end.w}x${end.h} on the canvas`);
        await browser.until('Module.zeltoxSyncs > 0', 'the files to be stored');
        check_sound(await browser.eval('[Module.zeltoxAudioPath, Module.zeltoxAudio.currentTime * ' +
                                       'Module.zeltoxAudio.sampleRate, Module.zeltoxAudioFrames, ' +
                                       'Module.zeltoxAudioStarved, Module.zeltoxAudioHeard]'));
        if (browser.exceptions.length > 0) fail('exceptions on the page: ' + browser.exceptions.join('; '));

        // Tall, at two device pixels per CSS pixel: bars above and below.
        await browser.send('Emulation.setDeviceMetricsOverride',
                           { width: 700, height: 900, deviceScaleFactor: 2, mobile: false });
        server = await serve(web_dir, server.port);
        await browser.reload();
        await browser.until('typeof Module != "undefined" && Module.calledRun', 'the game to start again');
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
