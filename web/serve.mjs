// Serves the browser build's folder on 127.0.0.1 only, for a browser on this machine:
//   node web/serve.mjs --root build-web/game/site [--port 8080]
// Port 0 picks a free one. Files are served as they are, with the types a browser insists on
// (WebAssembly is compiled while it downloads only as application/wasm), and never cached, so
// that a rebuilt page is the page a reload gets.
import { createReadStream } from 'node:fs';
import { stat } from 'node:fs/promises';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json; charset=utf-8',
  '.jsonl': 'text/plain; charset=utf-8',
  '.png': 'image/png',
  '.css': 'text/css; charset=utf-8',
};

// Starts the server; resolves to {server, port, url}.
export function startServer(root, port = 0, log = () => {}) {
  const base = path.resolve(root);
  const server = http.createServer(async (req, res) => {
    const done = (code, text) => {
      res.writeHead(code, { 'Content-Type': 'text/plain; charset=utf-8' });
      res.end(text + '\n');
      log(`${code} ${req.method} ${req.url}`);
    };
    if (req.method !== 'GET' && req.method !== 'HEAD') return done(405, 'only GET and HEAD');
    let rel;
    try {
      rel = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
    } catch {
      return done(400, 'bad path');
    }
    if (rel.endsWith('/')) rel += 'index.html';
    const file = path.resolve(base, '.' + rel);
    if (file !== base && !file.startsWith(base + path.sep)) return done(403, 'outside the served folder');
    let info;
    try {
      info = await stat(file);
    } catch {
      return done(404, 'not found: ' + rel);
    }
    if (!info.isFile()) return done(404, 'not a file: ' + rel);
    res.writeHead(200, {
      'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
      'Content-Length': info.size,
      'Cache-Control': 'no-cache',
    });
    log(`200 ${req.method} ${req.url}`);
    if (req.method === 'HEAD') return res.end();
    createReadStream(file).pipe(res);
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      const actual = server.address().port;
      resolve({ server, port: actual, url: `http://127.0.0.1:${actual}/` });
    });
  });
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  let root = null;
  let port = 8080;
  for (let i = 0; i < args.length; ++i) {
    if (args[i] === '--root' && i + 1 < args.length) root = args[++i];
    else if (args[i] === '--port' && i + 1 < args.length) port = Number(args[++i]);
    else {
      console.error(`serve.mjs: unknown argument "${args[i]}" (expected --root DIR [--port N])`);
      process.exit(2);
    }
  }
  if (!root || !Number.isInteger(port) || port < 0 || port > 65535) {
    console.error('serve.mjs: usage: node web/serve.mjs --root DIR [--port N]');
    process.exit(2);
  }
  startServer(root, port)
    .then(({ url }) => {
      console.log(`Stickstack is served at ${url} (this machine only); Ctrl-C stops it.`);
      console.log(`A recorded play of the first level: ${url}?input=scripts/first_level.jsonl`);
    })
    .catch((e) => {
      console.error(`serve.mjs: cannot listen on 127.0.0.1:${port}: ${e.message}`);
      process.exit(1);
    });
}
