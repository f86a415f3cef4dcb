// The page in a second engine: Firefox (headless, a fresh profile) loads
// build/web and draws the title, which must equal zeltox-headless's title
// shot pixel for pixel (its animated parts and the pointer masked). Firefox's
// own --screenshot is taken at the load event, before the game has drawn, so
// the page runs in a frame of a small page of this test whose load waits for
// an image the test's server sends only once that frame shows the title
// (or 40 s have passed).
//
// node firefox_test.mjs WEB_DIR ZELTOX_HEADLESS DATA_DIR [FIREFOX]
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { read_png } from './page_driver.mjs';

const [web_dir, headless_bin, data_dir, firefox = 'firefox-esr'] = process.argv.slice(2);
if (!data_dir) {
    console.error('usage: node firefox_test.mjs WEB_DIR ZELTOX_HEADLESS DATA_DIR [FIREFOX]');
    process.exit(2);
}
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'zeltox-firefox-'));
// The picture twice across and 2.4 times down, between bars wide enough
// for the page's buttons.
const W = 840, H = 480, PX = 100, PW = 640;
// The title's animated strip and tile, and the pointer where the driver
// puts it at start (the centre): none of them stands still.
const MASKS = [[78, 100, 31, 25], [218, 100, 31, 24], [160, 100, 11, 16]];

// The frame shows the title once its canvas has held the same, mostly
// coloured picture (the moving parts left out) for half a second.
const HOLDER = `<!DOCTYPE html><html><body style="margin:0;background:#000">
<iframe src="/page/" style="border:0;width:${W}px;height:${H}px;display:block"></iframe>
<img src="/drawn.gif" style="position:fixed;width:1px;height:1px;opacity:0">
<script>
var MASKS = ${JSON.stringify(MASKS)}, last = '', since = 0;
var look = function() {
    try {
        var m = document.querySelector('iframe').contentWindow.Module;
        if (m && m.calledRun && m.canvas.width == 320) {
            var d = m.canvas.getContext('2d').getImageData(0, 0, 320, 200).data, lit = 0, sum = 0;
            for (var i = 0; i < d.length; i += 4) {
                var x = (i >> 2) % 320, y = (i >> 2) / 320 | 0;
                if (MASKS.some(function(m) { return x >= m[0] && x < m[0] + m[2] && y >= m[1] && y < m[1] + m[3]; }))
                    continue;
                if (d[i] + d[i + 1] + d[i + 2] > 0) ++lit;
                sum = (sum * 31 + d[i] + 2 * d[i + 1] + 3 * d[i + 2]) >>> 0;
            }
            var key = lit + ':' + sum;
            if (lit > 32000 && key == last) {
                if (performance.now() - since > 500) return fetch('/title-shown');
            } else {
                last = key;
                since = performance.now();
            }
        }
    } catch (e) {}
    setTimeout(look, 50);
};
look();
</script></body></html>`;

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };

function start_server() {
    let release = null;
    const held = new Promise((r) => { release = r; });
    const server = http.createServer((req, res) => {
        const url = new URL(req.url, 'http://x').pathname;
        if (url === '/') {
            res.writeHead(200, { 'Content-Type': 'text/html' });
            return res.end(HOLDER);
        }
        if (url === '/title-shown') {
            release('shown');
            res.writeHead(204);
            return res.end();
        }
        if (url === '/drawn.gif') {
            const timer = setTimeout(() => release('not shown within 40 s'), 40000);
            return held.then(() => {
                clearTimeout(timer);
                res.writeHead(200, { 'Content-Type': 'image/gif' });
                res.end(Buffer.from('R0lGODlhAQABAAAAACwAAAAAAQABAAA=', 'base64'));
            });
        }
        const rel = url.replace(/^\/page\/?/, '') || 'index.html';
        const file = path.join(web_dir, path.normalize(rel));
        if (!url.startsWith('/page/') || !file.startsWith(path.resolve(web_dir)) || !fs.existsSync(file) ||
            !fs.statSync(file).isFile()) {
            res.writeHead(404);
            return res.end();
        }
        res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
        fs.createReadStream(file).pipe(res);
    });
    return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({
        url: `http://127.0.0.1:${server.address().port}/`, held,
        close: () => new Promise((r) => { server.closeAllConnections(); server.close(r); }),
    })));
}

async function main() {
    const dir = path.join(work, 'data'), shots = path.join(work, 'shots');
    fs.cpSync(data_dir, dir, { recursive: true });
    fs.mkdirSync(shots);
    fs.writeFileSync(path.join(work, 'title.script'), 'shot title\n');
    try {
        execFileSync(headless_bin, ['--dir', dir, '--script', path.join(work, 'title.script'), '--shots', shots]);
    } catch (e) {
        if (e.status !== 3) throw new Error(`zeltox-headless ended with ${e.status}`);  // 3: the script used up
    }
    const want = read_png(path.join(shots, 'title.png'));
    const server = await start_server();
    const profile = path.join(work, 'profile'), shot = path.join(work, 'firefox.png');
    fs.mkdirSync(profile);
    const started = Date.now();
    const ff = spawn(firefox, ['--headless', '--no-remote', '--profile', profile, `--window-size=${W},${H}`,
                               '--screenshot', shot, server.url],
                     { env: { ...process.env, HOME: profile }, stdio: ['ignore', 'ignore', 'pipe'] });
    let stderr = '';
    ff.stderr.on('data', (d) => { stderr += d; });
    const status = await new Promise((resolve) => {
        const timer = setTimeout(() => ff.kill('SIGKILL'), 90000);
        ff.on('exit', (code) => { clearTimeout(timer); resolve(code); });
    });
    const shown = await Promise.race([server.held, Promise.resolve('no word from the page')]);
    await server.close();
    if (status !== 0 || !fs.existsSync(shot)) throw new Error(`firefox ended with ${status}: ${stderr}`);
    const got = read_png(shot);
    const failures = [];
    if (shown !== 'shown') failures.push('the title: ' + shown);
    const masked = (x, y) => MASKS.some(([mx, my, mw, mh]) => x >= mx && x < mx + mw && y >= my && y < my + mh);
    let differ = 0, first = null;
    for (let y = 0; y < 200; ++y)
        for (let x = 0; x < 320; ++x) {
            if (masked(x, y)) continue;
            const sx = PX + Math.floor((x + 0.5) * PW / 320), sy = Math.floor((y + 0.5) * H / 200);
            const i = (sy * got.w + sx) * 3, j = (y * 320 + x) * 3;
            if (got.rgb[i] !== want.rgb[j] || got.rgb[i + 1] !== want.rgb[j + 1] || got.rgb[i + 2] !== want.rgb[j + 2]) {
                if (!first) first = `(${x}, ${y}): ${[...got.rgb.subarray(i, i + 3)]}, not ${[...want.rgb.subarray(j, j + 3)]}`;
                ++differ;
            }
        }
    if (got.w !== W || got.h !== H) failures.push(`the screenshot is ${got.w}x${got.h}, not ${W}x${H}`);
    else if (differ > 0) failures.push(`the title: ${differ} pixels differ from the runner's, the first at ${first}`);
    for (const f of failures) console.error('FAIL ' + f);
    if (failures.length === 0) {
        console.log(`ok Firefox drew the title as the runner does, in ${((Date.now() - started) / 1000).toFixed(1)} s`);
        fs.rmSync(work, { recursive: true, force: true });
    } else {
        console.error('screenshot and data in ' + work);
    }
    process.exit(failures.length === 0 ? 0 : 1);
}

main().catch((e) => {
    console.error(e.stack || String(e));
    console.error('work directory: ' + work);
    process.exit(1);
});
