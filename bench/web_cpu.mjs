// CPU of the page in headless Chromium: a still screen (the pass-code
// screen waiting for a click) and the animated title, each as % of one
// core, from the utime + stime of every Chromium process and from the
// page's own main-thread task time.
//
//   node bench/web_cpu.mjs [WEB_DIR] [SECONDS]
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { Browser, serve, sleep } from '../tests/web/page_driver.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const web_dir = process.argv[2] || path.join(here, '..', 'build', 'web');
const seconds = Number(process.argv[3] || 10);
const TICKS = 100;  // USER_HZ on Linux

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

function cpu_ticks(root) {
    let total = 0;
    for (const pid of tree(root)) {
        try {
            const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
            const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
            total += Number(f[11]) + Number(f[12]);  // utime, stime
        } catch (e) { /* gone */ }
    }
    return total;
}

async function task_seconds(b) {
    const { metrics } = await b.send('Performance.getMetrics');
    return metrics.find((m) => m.name === 'TaskDuration').value;
}

async function measure(b, what) {
    const t0 = Date.now(), c0 = cpu_ticks(b.proc.pid), k0 = await task_seconds(b);
    await sleep(seconds * 1000);
    const wall = (Date.now() - t0) / 1000, c1 = cpu_ticks(b.proc.pid), k1 = await task_seconds(b);
    const all = ((c1 - c0) / TICKS / wall) * 100, page = ((k1 - k0) / wall) * 100;
    console.log(`${what}: ${all.toFixed(1)}% of a core (all Chromium processes), ` +
                `${page.toFixed(1)}% (the page's main thread), over ${wall.toFixed(1)} s`);
}

const server = await serve(web_dir);
const b = await Browser.launch({ width: 1280, height: 800 });
try {
    await b.send('Performance.enable');
    await b.navigate(server.url);
    await b.until('typeof Module != "undefined" && Module.calledRun', 'the game to start');
    await sleep(2000);  // past the title's dissolve
    await measure(b, 'title (animated)');
    // SPIELEN, then the pass-code screen's click-wait.
    const r = await b.eval('(() => { const r = Module.canvas.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; })()');
    const x = r[0] + 150.5 * r[2] / 320, y = r[1] + 165.5 * r[3] / 200;
    await b.mouse('mouseMoved', x, y, 0);
    await b.mouse('mousePressed', x, y, 1);
    await sleep(100);
    await b.mouse('mouseReleased', x, y, 0);
    await sleep(3000);
    await measure(b, 'pass-code screen (still)');
} finally {
    await b.close();
    await server.close();
}
