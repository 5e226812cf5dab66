// A static web server for the page in build-web/, on this machine only, as a static web host serves
// it: each file with its type, the page's text and WebAssembly compressed with gzip for a browser
// that takes it. The browser tests and the measurements use it too.
//   node scripts/serve_web.mjs [DIR [PORT]]      (scripts/serve_web.sh runs it)
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
};
// What hosts compress; the pack is compressed already.
const COMPRESSED = new Set(['.html', '.js', '.mjs', '.wasm']);

// Serves `dir` on `port` of 127.0.0.1 (0: a free one). `replace` maps a path of the page
// ('/velmor-game.pack') to the bytes served in its place; it may change while the server runs.
// Counts the bytes of every response body sent.
export async function servePage(dir, { port = 0, replace = {} } = {}) {
  const root = path.resolve(dir);
  const served = { bytes: 0, requests: [] };
  const gzipped = new Map();
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    let body = replace[name];
    if (body === undefined) {
      const file = path.resolve(root, '.' + (name.endsWith('/') ? name + 'velmor.html' : name));
      if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
        response.writeHead(404, { 'Content-Type': 'text/plain; charset=utf-8' });
        response.end('not found');
        return;
      }
      body = fs.readFileSync(file);
    }
    const extension = path.extname(name);
    const headers = { 'Content-Type': TYPES[extension] || 'application/octet-stream', 'Cache-Control': 'no-cache' };
    if (COMPRESSED.has(extension) && /\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
      const key = `${name}:${body.length}`;
      if (!gzipped.has(key)) gzipped.set(key, gzipSync(body, { level: 6 }));
      body = gzipped.get(key);
      headers['Content-Encoding'] = 'gzip';
      headers.Vary = 'Accept-Encoding';
    }
    headers['Content-Length'] = body.length;
    served.bytes += body.length;
    served.requests.push({ path: name, bytes: body.length });
    response.writeHead(200, headers);
    response.end(request.method === 'HEAD' ? undefined : body);
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', resolve);
  });
  const address = server.address();
  return {
    url: `http://127.0.0.1:${address.port}/velmor.html`,
    served,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const dir = process.argv[2] || path.join(path.dirname(fileURLToPath(import.meta.url)), '..', 'build-web');
  const port = Number(process.argv[3] || 8000);
  try {
    const { url } = await servePage(dir, { port });
    console.log(`Velmor: ${url}   (Ctrl+C stops the server)`);
  } catch (error) {
    console.error(`serve_web: cannot serve on 127.0.0.1:${port}: ${error.message}`);
    process.exit(1);
  }
}
