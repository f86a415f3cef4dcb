// zeltox-headless built for wasm (make web) against the native runner, on
// one forged data set and the same scripts: exit status, trace, console and
// the rendered audio (the OPL emulator built for wasm from Debian's source
// against the system's library) byte for byte, every shot's pixels and
// palette, and the files the game wrote. The wasm build writes its PNG shots without zlib, so the files
// differ in size; what they show may not.
//
// node wasm_runner_test.mjs NATIVE_RUNNER WASM_RUNNER_JS DATA_DIR
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { SECOND_SESSION, first_session } from './level_script.mjs';

const [native_bin, wasm_js, data_dir] = process.argv.slice(2);
if (!data_dir) {
    console.error('usage: node wasm_runner_test.mjs NATIVE_RUNNER WASM_RUNNER_JS DATA_DIR');
    process.exit(2);
}
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'zeltox-wasm-runner-'));
let failures = 0;
const fail = (what) => {
    ++failures;
    console.error('FAIL ' + what);
};

// Palette and index rows of an 8-bit indexed PNG, whatever its deflate.
function png_picture(file) {
    const data = fs.readFileSync(file);
    const chunks = { IDAT: [] };
    for (let pos = 8; pos < data.length;) {
        const len = data.readUInt32BE(pos), type = data.toString('ascii', pos + 4, pos + 8);
        const body = data.subarray(pos + 8, pos + 8 + len);
        if (type === 'IDAT') chunks.IDAT.push(body);
        else chunks[type] = body;
        pos += 12 + len;
    }
    return Buffer.concat([chunks.IHDR, chunks.PLTE, zlib.inflateSync(Buffer.concat(chunks.IDAT))]);
}

function run(runner, dir, script, env) {
    const out = path.join(dir, 'out');
    fs.mkdirSync(path.join(out, 'shots'), { recursive: true });
    fs.writeFileSync(path.join(out, 'script'), script);
    const args = ['--dir', path.join(dir, 'data'), '--script', path.join(out, 'script'), '--shots',
                  path.join(out, 'shots'), '--trace', path.join(out, 'trace'), '--console', path.join(out, 'console'),
                  '--audio-out', path.join(out, 'audio.wav'), '--time', '2001-02-03T04:05:06', ...env];
    const r = runner === 'native' ? spawnSync(native_bin, args)
                                  : spawnSync(process.execPath, ['--no-experimental-fetch', wasm_js, ...args]);
    return { status: r.status, out, stderr: String(r.stderr) };
}

function same_file(what, a, b) {
    const x = fs.existsSync(a) ? fs.readFileSync(a) : null, y = fs.existsSync(b) ? fs.readFileSync(b) : null;
    if (x === null && y === null) return;
    if (x === null || y === null || !x.equals(y)) fail(`${what}: differs (${a} / ${b})`);
}

// Each case runs in a fresh copy of the data set; a case may start from
// the files the previous one left (a second session after the first).
const cases = [
    { name: 'whole game', script: (d) => first_session(d), env: [], audible: true },
    { name: 'the saved table', script: () => SECOND_SESSION, env: [], keep: true },
    { name: 'driver notice, no FM driver', script: () => 'shot notice\nkey 27\nwait 500\nshot title\nclick 250 165\nclick 200 180\nclick 1 1\n',
      env: ['--fm-driver', 'off', '--env', 'BLASTER=A220 I5 D1'] },
    { name: 'script used up at the pass code', script: () => 'click 150 165\nshot code\nclick 40 100\nclick 70 100\nshot typed\n',
      env: ['--free-memory', '100'] },
];

const dirs = { native: path.join(work, 'native'), wasm: path.join(work, 'wasm') };
for (const c of cases) {
    for (const d of Object.values(dirs)) {
        if (!c.keep) {
            fs.rmSync(d, { recursive: true, force: true });
            fs.cpSync(data_dir, path.join(d, 'data'), { recursive: true });
        }
        fs.rmSync(path.join(d, 'out'), { recursive: true, force: true });
    }
    const script = c.script(data_dir);
    const n = run('native', dirs.native, script, c.env), w = run('wasm', dirs.wasm, script, c.env);
    if (n.status !== w.status) fail(`${c.name}: exit ${n.status} natively, ${w.status} in wasm (${w.stderr})`);
    same_file(`${c.name}: trace`, path.join(n.out, 'trace'), path.join(w.out, 'trace'));
    same_file(`${c.name}: console`, path.join(n.out, 'console'), path.join(w.out, 'console'));
    same_file(`${c.name}: audio`, path.join(n.out, 'audio.wav'), path.join(w.out, 'audio.wav'));
    const audio = path.join(n.out, 'audio.wav');
    if (c.audible && !(fs.existsSync(audio) && fs.readFileSync(audio).subarray(44).some((b) => b !== 0)))
        fail(`${c.name}: the native runner rendered no sound`);
    const shots = fs.readdirSync(path.join(n.out, 'shots')).sort();
    const wasm_shots = fs.readdirSync(path.join(w.out, 'shots')).sort();
    if (shots.join() !== wasm_shots.join()) fail(`${c.name}: shots ${shots} natively, ${wasm_shots} in wasm`);
    for (const s of shots.filter((s) => wasm_shots.includes(s))) {
        const a = path.join(n.out, 'shots', s), b = path.join(w.out, 'shots', s);
        if (s.endsWith('.png') ? !png_picture(a).equals(png_picture(b)) : !fs.readFileSync(a).equals(fs.readFileSync(b)))
            fail(`${c.name}: shot ${s} differs`);
    }
    for (const f of fs.readdirSync(path.join(dirs.native, 'data')).filter(
             (f) => fs.statSync(path.join(dirs.native, 'data', f)).isFile()))
        same_file(`${c.name}: ${f} after the run`, path.join(dirs.native, 'data', f), path.join(dirs.wasm, 'data', f));
    if (shots.length === 0) fail(`${c.name}: no shots at all`);
    console.log(`${failures ? 'checked' : 'ok'} ${c.name}: exit ${n.status}, ${shots.length} shots`);
}
if (failures === 0) fs.rmSync(work, { recursive: true, force: true });
else console.error('work directory: ' + work);
process.exit(failures === 0 ? 0 : 1);
