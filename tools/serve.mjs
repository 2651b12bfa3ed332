// Serves one folder on 127.0.0.1 only (a page opened from file:// cannot load
// its WebAssembly). Nothing outside the folder is served.
//   node serve.mjs DIR [PORT]   says the address; PORT 0 picks a free one (default 8000).
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
};

// An address as long as a browser sends (2 MiB, Chromium's most), with room
// for the other headers: the page itself says when its words are too many.
const MAX_HEADERS = 2 * 1024 * 1024 + 64 * 1024;

export function serve(root, port = 0) {
  const base = normalize(root + sep);
  const server = createServer({ maxHeaderSize: MAX_HEADERS }, async (request, response) => {
    let file;
    try {
      const path = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
      file = normalize(join(base, path.endsWith('/') ? path + 'index.html' : path));
    } catch {
      response.writeHead(400).end();
      return;
    }
    if (!file.startsWith(base)) {
      response.writeHead(403).end();
      return;
    }
    try {
      const body = await readFile(file);
      // Never cached: a rebuilt page is the one shown.
      response.writeHead(200, { 'Content-Type': TYPES[extname(file)] ?? 'application/octet-stream', 'Cache-Control': 'no-store' });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [dir, port = '8000'] = process.argv.slice(2);
  if (!dir) {
    console.error('usage: node serve.mjs DIR [PORT]');
    process.exit(2);
  }
  let server;
  try {
    server = await serve(dir, Number(port));
  } catch (error) {
    if (error.code !== 'EADDRINUSE' && error.code !== 'EACCES') throw error;
    const why = error.code === 'EADDRINUSE' ? 'is taken (another server runs there?)' : 'is not open to this user';
    console.error(`Vorlix: port ${port} ${why}; pick another: tools/web.sh 8001, or tools/web.sh 0 for a free one`);
    process.exit(1);
  }
  console.log(`Vorlix: the page is at http://127.0.0.1:${server.address().port}/ (Ctrl+C stops the server)`);
}
