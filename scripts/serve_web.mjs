// A static web server for the page in build-web/, on this machine only, as a static web host serves
// it: each file with its type, the page's text and WebAssembly compressed with Brotli or gzip for
// a browser that takes it, the folder's address giving the page, validators on every file (an ETag of its
// contents and its time) so that a browser asks again at no cost, and a long cache life for the
// files whose names carry their contents' hash. The browser tests and the measurements use it too.
//   node scripts/serve_web.mjs [DIR [PORT]]      (scripts/serve_web.sh runs it)
import crypto from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, constants as zlibConstants, gzipSync } from 'node:zlib';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.json': 'application/json; charset=utf-8',
  '.webmanifest': 'application/manifest+json; charset=utf-8',
  '.txt': 'text/plain; charset=utf-8',
};
// What hosts compress; the packs are compressed already.
const COMPRESSED = new Set(['.html', '.js', '.mjs', '.wasm', '.json', '.webmanifest']);
// A name with a hash of its contents (velmor-0123456789ab.wasm) never names other contents.
const HASHED = /-[0-9a-f]{12}\.[a-z]+$/;

// Serves `dir` on `port` of 127.0.0.1 (0: a free one). `replace` maps a path of the page
// ('/velmor-game.pack') to the bytes served in its place; it may change while the server runs.
// Counts the bytes of every response body sent.
export async function servePage(dir, { port = 0, replace = {} } = {}) {
  const root = path.resolve(dir);
  const served = { bytes: 0, requests: [] };
  // Each file's compressed versions, made once.
  const compressed = new Map();
  const server = http.createServer((request, response) => {
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    } catch (error) {
      response.writeHead(400, { 'Content-Type': 'text/plain; charset=utf-8' });
      response.end('bad address');
      return;
    }
    // The folder's address is the page.
    if (name.endsWith('/')) name += 'velmor.html';
    let body = replace[name];
    let modified = null;
    if (body === undefined) {
      const file = path.resolve(root, '.' + name);
      if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
        response.writeHead(404, { 'Content-Type': 'text/plain; charset=utf-8' });
        response.end('not found');
        return;
      }
      body = fs.readFileSync(file);
      modified = fs.statSync(file).mtime;
    }
    const extension = path.extname(name);
    // Brotli where the browser takes it, as static hosts send it, else gzip.
    const accepted = request.headers['accept-encoding'] || '';
    const encoding = !COMPRESSED.has(extension) ? '' : /\bbr\b/.test(accepted) ? 'br' : /\bgzip\b/.test(accepted) ? 'gzip' : '';
    // The compressed and the plain file are versions of it, each with a tag of its own.
    const tag = `"${crypto.createHash('sha1').update(body).digest('base64url')}${encoding ? `-${encoding}` : ''}"`;
    const headers = {
      'Content-Type': TYPES[extension] || 'application/octet-stream',
      'Cache-Control': HASHED.test(name) ? 'public, max-age=31536000, immutable' : 'no-cache',
      ETag: tag,
    };
    if (modified) headers['Last-Modified'] = modified.toUTCString();
    if ((request.headers['if-none-match'] || '').split(/\s*,\s*/).includes(tag)) {
      served.requests.push({ path: name, bytes: 0, status: 304 });
      response.writeHead(304, headers);
      response.end();
      return;
    }
    if (COMPRESSED.has(extension)) headers.Vary = 'Accept-Encoding';
    if (encoding) {
      const key = `${encoding}:${tag}`;
      if (!compressed.has(key)) {
        compressed.set(key, encoding === 'br'
          ? brotliCompressSync(body, { params: { [zlibConstants.BROTLI_PARAM_QUALITY]: 11, [zlibConstants.BROTLI_PARAM_SIZE_HINT]: body.length } })
          : gzipSync(body, { level: 6 }));
      }
      body = compressed.get(key);
      headers['Content-Encoding'] = encoding;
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
    url: `http://127.0.0.1:${address.port}/`,
    served,
    // Every open connection ends with the server, as when a host goes away.
    close: () => new Promise((resolve) => {
      server.close(resolve);
      if (server.closeAllConnections) server.closeAllConnections();
    }),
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
