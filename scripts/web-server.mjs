// The page's directory served as a static host should serve it: the
// pre-compressed copy the browser accepts (.br, else .gz, else the file),
// the MIME type of each kind (a browser compiles wasm while it downloads
// only when it comes as application/wasm), a year's cache for the files
// whose names carry their content's hash and revalidation for the rest.
//
//   node scripts/web-server.mjs DIR [PORT]     (make serve-web)
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const TYPES = {
    '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
    '.data': 'application/octet-stream', '.png': 'image/png', '.webmanifest': 'application/manifest+json',
};
// zeltox.0123456789ab.wasm, icons/zeltox-32.0123456789ab.png: a new build
// names a changed file anew, so a cached copy can never be stale.
const HASHED = /\.[0-9a-f]{12}\.[a-z]+$/;

// The encodings the request accepts, best first.
function encodings(req) {
    const accepted = new Set();
    for (const part of String(req.headers['accept-encoding'] || '').split(',')) {
        const [name, ...params] = part.trim().split(';');
        if (!params.some((p) => /^\s*q=0(\.0*)?\s*$/.test(p))) accepted.add(name.trim().toLowerCase());
    }
    return [['br', '.br'], ['gzip', '.gz']].filter(([name]) => accepted.has(name));
}

function is_file(file) {
    try {
        return fs.statSync(file).isFile();
    } catch (e) {
        return false;
    }
}

export function handler(dir) {
    dir = path.resolve(dir);
    return (req, res) => {
        let name;
        try {
            name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
        } catch (e) {
            name = '';
        }
        const file = path.join(dir, name === '/' ? 'index.html' : path.normalize(name).replace(/^([/\\])+/, ''));
        const ext = path.extname(file);
        if (!file.startsWith(dir + path.sep) || !is_file(file) || ext === '.gz' || ext === '.br' ||
            (req.method !== 'GET' && req.method !== 'HEAD')) {
            res.writeHead(404, { 'Content-Type': 'text/plain' });
            res.end('not found\n');
            return;
        }
        const headers = {
            'Content-Type': TYPES[ext] || 'application/octet-stream',
            'Cache-Control': HASHED.test(file) ? 'public, max-age=31536000, immutable' : 'no-cache',
            'Vary': 'Accept-Encoding',
            'X-Content-Type-Options': 'nosniff',
        };
        let body = file;
        for (const [encoding, suffix] of encodings(req)) {
            if (is_file(file + suffix)) {
                body = file + suffix;
                headers['Content-Encoding'] = encoding;
                break;
            }
        }
        headers['Content-Length'] = fs.statSync(body).size;
        res.writeHead(200, headers);
        if (req.method === 'HEAD') res.end();
        else fs.createReadStream(body).pipe(res);
    };
}

// Serves dir on port (0: any free one); resolves to { url, port, close }.
export function serve(dir, port = 0, host = '127.0.0.1') {
    const server = http.createServer(handler(dir));
    return new Promise((resolve, reject) => {
        server.on('error', reject);
        server.listen(port, host, () => resolve({
            url: `http://${host}:${server.address().port}/`,
            port: server.address().port,
            close: () => new Promise((r) => { server.closeAllConnections(); server.close(r); }),
        }));
    });
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
    const [dir, port = '8000'] = process.argv.slice(2);
    if (!dir || !is_file(path.join(dir, 'index.html'))) {
        console.error('usage: node scripts/web-server.mjs DIR [PORT]  (DIR: the page of make web)');
        process.exit(2);
    }
    const s = await serve(dir, Number(port));
    console.log(`Zeltox at ${s.url}`);
}
