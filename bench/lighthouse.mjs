// The page's first load as Lighthouse sees it, and how long a throttled
// phone waits until it can play. Serves WEB_DIR as `make serve-web` does,
// installs Lighthouse (from npm, into build/lighthouse) on first use, runs
// it RUNS times per form factor and prints the four scores, the layout
// shift and the load metrics of each run; then opens the page RUNS times in
// Chromium with a phone's throttling (150 ms round trip, 1.6 Mbit/s down,
// CPU 4x slower, as Lighthouse's mobile preset) and measures the time from
// navigation to playable (the loading text gone). Exits 1 when a target is
// missed: mobile performance >= 98 in every run, accessibility, best
// practices and SEO 100 on both, layout shift 0, playable <= 1.8 s.
//
//   node bench/lighthouse.mjs [WEB_DIR] [RUNS]
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve } from '../scripts/web-server.mjs';
import { Browser, sleep } from '../tests/web/page_driver.mjs';

const LIGHTHOUSE = '12.8.2';
const here = path.dirname(fileURLToPath(import.meta.url));
const web_dir = process.argv[2] || path.join(here, '..', 'build', 'web');
const runs = Number(process.argv[3] || 3);
const tools = path.join(here, '..', 'build', 'lighthouse');
const cli = path.join(tools, 'node_modules', 'lighthouse', 'cli', 'index.js');
const chromium = process.env.CHROME_PATH || '/usr/bin/chromium';
// Chromium's sandbox cannot start as root.
const sandbox = process.getuid && process.getuid() === 0 ? ' --no-sandbox' : '';
const PLAYABLE_MAX_MS = 1800;
const PHONE = { width: 412, height: 823, deviceScaleFactor: 1.75, mobile: true };
const THROTTLE = { latency: 150, downloadThroughput: 1638.4 * 1024 / 8, uploadThroughput: 675 * 1024 / 8 };

function installed() {
    try {
        return JSON.parse(fs.readFileSync(path.join(tools, 'node_modules', 'lighthouse', 'package.json'))).version;
    } catch (e) {
        return '';
    }
}

if (installed() !== LIGHTHOUSE) {
    console.log(`installing Lighthouse ${LIGHTHOUSE} into ${tools}`);
    fs.mkdirSync(tools, { recursive: true });
    execFileSync('npm', ['install', '--prefix', tools, '--no-save', '--no-audit', '--no-fund', '--loglevel=error',
                         `lighthouse@${LIGHTHOUSE}`], { stdio: 'inherit' });
}

function lighthouse(url, form, out) {
    const args = [cli, url, '--output=json', `--output-path=${out}`, '--quiet',
                  '--only-categories=performance,accessibility,best-practices,seo',
                  `--chrome-flags=--headless=new${sandbox}`];
    if (form === 'desktop') args.push('--preset=desktop');
    return new Promise((resolve, reject) => {
        const p = spawn(process.execPath, args, { env: { ...process.env, CHROME_PATH: chromium }, stdio: 'inherit' });
        p.on('exit', (code) => code === 0 ? resolve(JSON.parse(fs.readFileSync(out, 'utf8')))
                                          : reject(new Error(`lighthouse ended with ${code}`)));
    });
}

// The scores, the metrics, and the audits that lost points.
function summary(report) {
    const score = (c) => Math.round(report.categories[c].score * 100);
    const value = (a) => report.audits[a]?.numericValue;
    const lost = [];
    for (const c of ['accessibility', 'best-practices', 'seo'])
        for (const ref of report.categories[c].auditRefs)
            if (ref.weight > 0 && report.audits[ref.id].score !== null && report.audits[ref.id].score < 1) lost.push(ref.id);
    return {
        performance: score('performance'), accessibility: score('accessibility'),
        best: score('best-practices'), seo: score('seo'), cls: value('cumulative-layout-shift'),
        fcp: value('first-contentful-paint'), lcp: value('largest-contentful-paint'),
        tbt: value('total-blocking-time'), si: value('speed-index'), lost,
    };
}

// From navigation to the loading text's removal, in a fresh browser with a
// phone's viewport, network and CPU.
async function playable(url) {
    const b = await Browser.launch({ width: PHONE.width, height: PHONE.height });
    try {
        await b.send('Emulation.setDeviceMetricsOverride', PHONE);
        await b.send('Network.enable');
        await b.send('Network.emulateNetworkConditions', { offline: false, ...THROTTLE });
        await b.send('Emulation.setCPUThrottlingRate', { rate: 4 });
        await b.send('Page.addScriptToEvaluateOnNewDocument', { source: `
            window.zeltoxLongTasks = [];
            new PerformanceObserver(function(list) {
                for (var e of list.getEntries()) window.zeltoxLongTasks.push(e.duration);
            }).observe({type: 'longtask', buffered: true});
            var shown = false;
            new MutationObserver(function(changes, self) {
                if (document.getElementById('status')) shown = true;
                else if (shown) {
                    window.zeltoxPlayableMs = performance.now();
                    self.disconnect();
                }
            }).observe(document, {childList: true, subtree: true});` });
        await b.send('Page.navigate', { url });
        const ms = await b.until('window.zeltoxPlayableMs', 'the page to become playable', 30000);
        const tasks = await b.eval('window.zeltoxLongTasks');
        return { ms, longest: Math.max(0, ...tasks), blocking: tasks.reduce((sum, d) => sum + Math.max(0, d - 50), 0) };
    } finally {
        await b.close();
    }
}

const ms = (v) => v === undefined ? '-' : `${(v / 1000).toFixed(2)} s`;
const load = () => fs.readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'zeltox-lighthouse-'));
const server = await serve(web_dir);
const missed = [];
try {
    console.log(`Lighthouse ${installed()}, ${chromium}, ${runs} runs per form factor, load average ${load()}`);
    console.log('| form | run | performance | accessibility | best practices | SEO | layout shift | FCP | LCP | TBT | speed index |');
    console.log('|---|---|---|---|---|---|---|---|---|---|---|');
    for (const form of ['mobile', 'desktop']) {
        for (let run = 1; run <= runs; ++run) {
            const s = summary(await lighthouse(server.url, form, path.join(work, `${form}-${run}.json`)));
            console.log(`| ${form} | ${run} | ${s.performance} | ${s.accessibility} | ${s.best} | ${s.seo} | ` +
                        `${s.cls.toFixed(3)} | ${ms(s.fcp)} | ${ms(s.lcp)} | ${Math.round(s.tbt)} ms | ${ms(s.si)} |`);
            if (form === 'mobile' && s.performance < 98) missed.push(`${form} run ${run}: performance ${s.performance}`);
            for (const [k, v] of [['accessibility', s.accessibility], ['best practices', s.best], ['SEO', s.seo]])
                if (v < 100) missed.push(`${form} run ${run}: ${k} ${v} (${s.lost.join(', ')})`);
            if (s.cls > 0.0005) missed.push(`${form} run ${run}: layout shift ${s.cls.toFixed(3)}`);
        }
    }
    // Lighthouse simulates the throttling from an unthrottled load; this
    // applies it, so its long tasks are the phone's.
    const phone = [];
    for (let run = 0; run < runs; ++run) phone.push(await playable(server.url));
    const median = (xs) => [...xs].sort((a, b) => a - b)[xs.length >> 1];
    console.log(`throttled phone: playable after median ${ms(median(phone.map((p) => p.ms)))} ` +
                `[runs: ${phone.map((p) => ms(p.ms)).join(', ')}]; longest task until then ` +
                `${phone.map((p) => Math.round(p.longest)).join(', ')} ms, blocking ` +
                `${phone.map((p) => Math.round(p.blocking)).join(', ')} ms; load average ${load()}`);
    for (const p of phone) if (p.ms > PLAYABLE_MAX_MS) missed.push(`time to playable ${ms(p.ms)}`);
} finally {
    await server.close();
    fs.rmSync(work, { recursive: true, force: true });
}
for (const m of missed) console.log('MISSED ' + m);
process.exit(missed.length === 0 ? 0 : 1);
