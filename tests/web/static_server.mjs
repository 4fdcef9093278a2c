// A small static file server for the web build, on 127.0.0.1 and a free port, as a web host serves
// it: a file's precompressed twin (.br, else .gz, made by the build) goes out when the browser
// takes that encoding. It counts the bytes it sends, which is what a player downloads to start
// the game, and the bytes those stand for before compression.
import { createReadStream } from 'node:fs';
import { realpath, stat } from 'node:fs/promises';
import { createServer } from 'node:http';
import { extname, resolve, sep } from 'node:path';

const Types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  // without it the browser cannot compile the module while it streams in
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.png': 'image/png',
  '.ttf': 'font/ttf',
  '.txt': 'text/plain; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.ico': 'image/x-icon',
  '.webmanifest': 'application/manifest+json',
};

// Encodings in the order they are preferred, with the suffix of their precompressed files.
const Encodings = [['br', '.br'], ['gzip', '.gz']];

// The precompressed twin of `found` that the request accepts, if the build made one.
async function twinFor(found, acceptEncoding) {
  const accepted = new Set((acceptEncoding || '').split(',').map((e) => e.split(';')[0].trim()));
  for (const [encoding, suffix] of Encodings) {
    if (!accepted.has(encoding)) continue;
    try {
      const info = await stat(found.file + suffix);
      if (info.isFile()) return { encoding, file: found.file + suffix, size: info.size };
    } catch {
      // not made for this file
    }
  }
  return null;
}

// The file under `root` that a request path names, or null when it names nothing there: the
// path is decoded and resolved first, so ".." or a link cannot reach outside the folder.
export async function fileFor(root, urlPath) {
  let path;
  try {
    path = decodeURIComponent(new URL(urlPath, 'http://x').pathname);
  } catch {
    return null;
  }
  if (path.includes('\0')) return null;
  if (path.endsWith('/')) path += 'index.html';
  const realRoot = await realpath(root);
  try {
    const file = await realpath(resolve(realRoot, '.' + path));
    if (file !== realRoot && !file.startsWith(realRoot + sep)) return null;
    const info = await stat(file);
    return info.isFile() ? { file, size: info.size, mtimeMs: info.mtimeMs } : null;
  } catch {
    return null;
  }
}

// Serves `root`; resolves to { url, bytesSent(), rawBytesSent(), requests, hidden, close() }.
// Paths put in `hidden` (as '/index.data') answer 404, as a file missing from a broken upload.
export function serveFolder(root) {
  let bytes = 0;
  let rawBytes = 0;
  const requests = [];
  const hidden = new Set();
  const server = createServer(async (req, res) => {
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405).end();
      return;
    }
    const path = req.url.split('?')[0];
    const found = hidden.has(path) ? null : await fileFor(root, req.url);
    requests.push({ path: req.url, status: found ? 200 : 404 });
    if (!found) {
      res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
      return;
    }
    // a copy the browser already holds is confirmed, not sent again (the offline worker's)
    const tag = `"${found.size}-${Math.floor(found.mtimeMs)}"`;
    if (req.headers['if-none-match'] === tag) {
      res.writeHead(304, { ETag: tag }).end();
      return;
    }
    const twin = await twinFor(found, req.headers['accept-encoding']);
    const sent = twin || found;
    res.writeHead(200, {
      ETag: tag,
      'Content-Type': Types[extname(found.file)] || 'application/octet-stream',
      'Content-Length': sent.size,
      ...(twin ? { 'Content-Encoding': twin.encoding } : {}),
      Vary: 'Accept-Encoding',
      'Cache-Control': 'no-cache',
    });
    if (req.method === 'HEAD') {
      res.end();
      return;
    }
    bytes += sent.size;
    rawBytes += found.size;
    createReadStream(sent.file).pipe(res);
  });
  return new Promise((ok, fail) => {
    server.once('error', fail);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      ok({
        url: `http://127.0.0.1:${port}/`,
        bytesSent: () => bytes,
        rawBytesSent: () => rawBytes,
        resetBytes: () => { bytes = 0; rawBytes = 0; },
        requests,
        hidden,
        close: () => new Promise((done) => { server.closeAllConnections(); server.close(done); }),
      });
    });
  });
}
