// Drives the web build in headless Chromium over the DevTools protocol
// (its pipe transport: no network port, no packages beyond Node), serves
// build/web from 127.0.0.1, and reads indexed PNG shots of zeltox-headless.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The test serves the page as make serve-web does (compressed copies,
// MIME types, cache headers).
export { serve } from '../../scripts/web-server.mjs';

export class Browser {
    // Starts Chromium with its own profile directory (IndexedDB lives there,
    // so a reload keeps the player's files) and opens one page.
    static async launch({ width, height, chromium = 'chromium' }) {
        const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zeltox-chromium-'));
        // Chromium will not start as root inside its sandbox.
        const root = process.getuid?.() === 0 ? ['--no-sandbox'] : [];
        const proc = spawn(chromium, [
            '--headless=new', ...root, '--disable-gpu', '--no-first-run', '--no-default-browser-check',
            '--disable-extensions', '--disable-background-networking', '--disable-sync', '--mute-audio',
            '--remote-debugging-pipe', `--user-data-dir=${profile}`, `--window-size=${width},${height}`, 'about:blank',
        ], { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
        const b = new Browser(proc, profile);
        await b.open(width, height);
        return b;
    }

    constructor(proc, profile) {
        this.proc = proc;
        this.profile = profile;
        this.next = 1;
        this.waiting = new Map();
        this.listeners = [];
        this.console = [];
        this.exceptions = [];
        this.stderr = '';
        proc.stderr.on('data', (d) => { this.stderr += d; });
        let buffer = Buffer.alloc(0);
        proc.stdio[4].on('data', (chunk) => {
            buffer = Buffer.concat([buffer, chunk]);
            for (let end; (end = buffer.indexOf(0)) >= 0;) {
                const msg = JSON.parse(buffer.subarray(0, end).toString());
                buffer = buffer.subarray(end + 1);
                this.dispatch(msg);
            }
        });
        this.exited = new Promise((r) => proc.on('exit', r));
    }

    dispatch(msg) {
        if (msg.id && this.waiting.has(msg.id)) {
            const { resolve, reject, method } = this.waiting.get(msg.id);
            this.waiting.delete(msg.id);
            if (msg.error) reject(new Error(`${method}: ${msg.error.message}`));
            else resolve(msg.result);
            return;
        }
        if (msg.method === 'Runtime.consoleAPICalled')
            this.console.push(msg.params.args.map((a) => a.value).join(' '));
        if (msg.method === 'Runtime.exceptionThrown')
            this.exceptions.push(msg.params.exceptionDetails.text + ' ' +
                                 (msg.params.exceptionDetails.exception?.description || ''));
        for (const l of this.listeners) l(msg);
    }

    send(method, params = {}, session = this.session) {
        const id = this.next++;
        const msg = { id, method, params };
        if (session) msg.sessionId = session;
        this.proc.stdio[3].write(JSON.stringify(msg) + '\0');
        return new Promise((resolve, reject) => this.waiting.set(id, { resolve, reject, method }));
    }

    async open(width, height) {
        const { targetInfos } = await this.send('Target.getTargets', {}, null);
        const page = targetInfos.find((t) => t.type === 'page');
        const { sessionId } = await this.send('Target.attachToTarget', { targetId: page.targetId, flatten: true }, null);
        this.session = sessionId;
        await this.send('Page.enable');
        await this.send('Runtime.enable');
        // The window size alone leaves the viewport smaller; set it.
        await this.send('Emulation.setDeviceMetricsOverride',
                        { width, height, deviceScaleFactor: 1, mobile: false });
    }

    async navigate(url) {
        const loaded = new Promise((resolve) => {
            const l = (msg) => {
                if (msg.method === 'Page.loadEventFired') {
                    this.listeners = this.listeners.filter((x) => x !== l);
                    resolve();
                }
            };
            this.listeners.push(l);
        });
        await this.send('Page.navigate', { url });
        await loaded;
    }

    // ignoreCache also passes by the page's service worker.
    // Resolves at the page's next load event.
    loaded() {
        return new Promise((resolve) => {
            const l = (msg) => {
                if (msg.method === 'Page.loadEventFired') {
                    this.listeners = this.listeners.filter((x) => x !== l);
                    resolve();
                }
            };
            this.listeners.push(l);
        });
    }

    async reload(ignoreCache = true) {
        this.console = [];
        const loaded = new Promise((resolve) => {
            const l = (msg) => {
                if (msg.method === 'Page.loadEventFired') {
                    this.listeners = this.listeners.filter((x) => x !== l);
                    resolve();
                }
            };
            this.listeners.push(l);
        });
        await this.send('Page.reload', { ignoreCache });
        await loaded;
    }

    async eval(expression) {
        const r = await this.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
        if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.exception?.description}`);
        return r.result.value;
    }

    async until(expression, what, timeout_ms = 20000) {
        const end = Date.now() + timeout_ms;
        for (;;) {
            const v = await this.eval(expression);
            if (v) return v;
            if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
            await sleep(20);
        }
    }

    mouse(type, x, y, buttons) {
        const button = type === 'mouseMoved' ? 'none' : 'left';
        return this.send('Input.dispatchMouseEvent', { type, x, y, button, buttons, clickCount: 1 });
    }

    // One key: key is the browser's key value, text what it types.
    async key(key, code, text) {
        const params = { key, code };
        if (text) params.text = text;
        await this.send('Input.dispatchKeyEvent', { type: text ? 'keyDown' : 'rawKeyDown', ...params });
        await this.send('Input.dispatchKeyEvent', { type: 'keyUp', key, code });
    }

    // The viewport as the screen shows it, in device pixels: w, h, RGB.
    async screenshot() {
        const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
        return read_png(Buffer.from(data, 'base64'));
    }

    // Puts a file into the page's file input (the picker's choice).
    async upload(selector, file) {
        const { result } = await this.send('Runtime.evaluate', { expression: `document.querySelector('${selector}')` });
        await this.send('DOM.setFileInputFiles', { files: [file], objectId: result.objectId });
    }

    // Runs act (which makes the page download one file) and resolves to
    // the downloaded file's path in dir.
    async download(dir, act) {
        await this.send('Browser.setDownloadBehavior', { behavior: 'allowAndName', downloadPath: dir, eventsEnabled: true },
                        null);
        const done = new Promise((resolve, reject) => {
            const l = (msg) => {
                if (msg.method !== 'Browser.downloadProgress' || msg.params.state === 'inProgress') return;
                this.listeners = this.listeners.filter((x) => x !== l);
                if (msg.params.state === 'completed') resolve(path.join(dir, msg.params.guid));
                else reject(new Error('the download was ' + msg.params.state));
            };
            this.listeners.push(l);
        });
        await act();
        return Promise.race([done, sleep(10000).then(() => { throw new Error('no download came'); })]);
    }

    async close() {
        try {
            await Promise.race([this.send('Browser.close', {}, null), sleep(2000)]);
        } catch (e) { /* already gone */ }
        await Promise.race([this.exited, sleep(3000)]);
        if (this.proc.exitCode === null) this.proc.kill('SIGKILL');
        fs.rmSync(this.profile, { recursive: true, force: true });
    }
}

// An 8-bit PNG, indexed (as zeltox-headless writes shots), RGB or RGBA (as
// the browser's screenshots come), as RGB bytes.
export function read_png(file_or_bytes) {
    const data = Buffer.isBuffer(file_or_bytes) ? file_or_bytes : fs.readFileSync(file_or_bytes);
    let pos = 8, w = 0, h = 0, channels = 0, palette = null;
    const idat = [];
    while (pos < data.length) {
        const len = data.readUInt32BE(pos);
        const type = data.toString('ascii', pos + 4, pos + 8);
        const body = data.subarray(pos + 8, pos + 8 + len);
        if (type === 'IHDR') {
            w = body.readUInt32BE(0);
            h = body.readUInt32BE(4);
            channels = { 3: 1, 2: 3, 6: 4 }[body[9]];
            if (body[8] !== 8 || !channels || body[12] !== 0) throw new Error('not an 8-bit indexed, RGB or RGBA PNG');
        } else if (type === 'PLTE') palette = body;
        else if (type === 'IDAT') idat.push(body);
        pos += 12 + len;
    }
    const raw = zlib.inflateSync(Buffer.concat(idat));
    const stride = w * channels, px = Buffer.alloc(stride * h);
    for (let y = 0; y < h; ++y) {
        const filter = raw[y * (stride + 1)], row = y * stride;
        for (let x = 0; x < stride; ++x) {
            const v = raw[y * (stride + 1) + 1 + x];
            const a = x >= channels ? px[row + x - channels] : 0;
            const b = y > 0 ? px[row - stride + x] : 0;
            const c = x >= channels && y > 0 ? px[row - stride + x - channels] : 0;
            let p = 0;
            if (filter === 1) p = a;
            else if (filter === 2) p = b;
            else if (filter === 3) p = (a + b) >> 1;
            else if (filter === 4) {
                const e = a + b - c, pa = Math.abs(e - a), pb = Math.abs(e - b), pc = Math.abs(e - c);
                p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            }
            px[row + x] = (v + p) & 255;
        }
    }
    const rgb = Buffer.alloc(w * h * 3);
    for (let i = 0; i < w * h; ++i) {
        if (palette) palette.copy(rgb, i * 3, px[i] * 3, px[i] * 3 + 3);
        else px.copy(rgb, i * 3, i * channels, i * channels + 3);
    }
    return { w, h, rgb };
}
