// Makes the page's directory from what emcc linked: every file but
// index.html and sw.js is named by its content's hash (so a host may cache
// it for a year and a new build is always fetched), the names go into
// index.html, the manifest and the service worker, whose cache is named by
// the hash of them all, and a .gz and a .br copy sit beside each file that
// compresses. The directory is built beside OUT and then put in its place.
//
//   node scripts/web-page.mjs STAGE PAGE_SOURCES ICONS OUT
// STAGE: zeltox.js, .wasm, .data and the sound worklet's zeltox-synth.wasm
// of emcc; PAGE_SOURCES: index.html, sw.js
// and zeltox.webmanifest; ICONS: the forge's zeltox-SIZE.png.
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const [stage, sources, icons, out] = process.argv.slice(2);
if (!out) {
    console.error('usage: node scripts/web-page.mjs STAGE PAGE_SOURCES ICONS OUT');
    process.exit(2);
}

const hash = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex').slice(0, 12);
const fill = (text, values) => text.replace(/@([A-Z0-9_]+)@/g, (all, key) => {
    if (!(key in values)) throw new Error(`no value for ${all}`);
    return values[key];
});

const next = out + '.new';
fs.rmSync(next, { recursive: true, force: true });
fs.mkdirSync(path.join(next, 'icons'), { recursive: true });
const files = [];  // every file the page needs, as its URL relative to the page

// Writes bytes under name, the hash inserted before the extension; returns
// the name written.
function put_hashed(name, bytes) {
    const ext = path.extname(name);
    const hashed = `${name.slice(0, -ext.length)}.${hash(bytes)}${ext}`;
    fs.writeFileSync(path.join(next, hashed), bytes);
    files.push(hashed);
    return hashed;
}

function put(name, text) {
    fs.writeFileSync(path.join(next, name), text);
    files.push(name);
}

const wasm = put_hashed('zeltox.wasm', fs.readFileSync(path.join(stage, 'zeltox.wasm')));
const synth = put_hashed('zeltox-synth.wasm', fs.readFileSync(path.join(stage, 'zeltox-synth.wasm')));
const data = put_hashed('zeltox.data', fs.readFileSync(path.join(stage, 'zeltox.data')));
const js = put_hashed('zeltox.js', fs.readFileSync(path.join(stage, 'zeltox.js')));

const sizes = fs.readdirSync(icons).map((f) => f.match(/^zeltox-(\d+)\.png$/)).filter(Boolean)
    .map((m) => Number(m[1])).sort((a, b) => a - b);
if (sizes.length === 0) throw new Error(`no zeltox-SIZE.png in ${icons}`);
const icon = new Map(sizes.map((s) => [s, put_hashed(`icons/zeltox-${s}.png`,
                                                       fs.readFileSync(path.join(icons, `zeltox-${s}.png`)))]));
const nearest = (want) => icon.get(sizes.find((s) => s >= want) || sizes[sizes.length - 1]);

const manifest = put_hashed('zeltox.webmanifest', fill(fs.readFileSync(path.join(sources, 'zeltox.webmanifest'), 'utf8'), {
    ICONS: JSON.stringify(sizes.map((s) => ({ src: icon.get(s), sizes: `${s}x${s}`, type: 'image/png' }))),
}));

const names = { JS: js, WASM: wasm, DATA: data, SYNTH: synth, MANIFEST: manifest, ICON_16: nearest(16), ICON_32: nearest(32),
                ICON_TOUCH: nearest(180), FILES: JSON.stringify({ 'zeltox.wasm': wasm, 'zeltox.data': data, 'zeltox-synth.wasm': synth }) };
const index = fill(fs.readFileSync(path.join(sources, 'index.html'), 'utf8'), names);
put('index.html', index);

// The worker caches the page under './' (how a visit asks for it) and
// every other file; its version changes whenever any of them does.
const cached = ['./', ...files.filter((f) => f !== 'index.html')];
const version = hash(index + '\0' + cached.join('\0'));
fs.writeFileSync(path.join(next, 'sw.js'), fill(fs.readFileSync(path.join(sources, 'sw.js'), 'utf8'), {
    VERSION: JSON.stringify('zeltox-' + version), FILES: JSON.stringify(cached),
}));
files.push('sw.js');

// Compressed copies where they save something (the PNGs are compressed).
for (const name of files) {
    const bytes = fs.readFileSync(path.join(next, name));
    const gz = zlib.gzipSync(bytes, { level: 9 });
    const br = zlib.brotliCompressSync(bytes, { params: {
        [zlib.constants.BROTLI_PARAM_QUALITY]: zlib.constants.BROTLI_MAX_QUALITY,
        [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
    } });
    if (gz.length < bytes.length * 0.9) fs.writeFileSync(path.join(next, name + '.gz'), gz);
    if (br.length < bytes.length * 0.9) fs.writeFileSync(path.join(next, name + '.br'), br);
}

fs.rmSync(out, { recursive: true, force: true });
fs.renameSync(next, out);
console.log(`page in ${out}: version ${version}, ${files.length} files`);
