'use strict';
// The browser build's page (--web-dir DIR, the build's web/ folder): its files at / on the
// game's own port, so that the page and its Socket.IO connection share one origin. Not
// cross-origin isolated (the page has no threads, so it needs no shared memory, and a page
// embedding other origins' pictures keeps working); gzip-compressed when the browser takes it. Only the folder's own files are served, by plain name.
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
  '.txt': 'text/plain; charset=utf-8',
};
const NAME = /^[A-Za-z0-9][A-Za-z0-9._-]*$/;

function createWebPages(dir) {
  const root = path.resolve(dir);
  const compressed = new Map(); // name -> { mtimeMs, gz }

  function handle(req, res, url) {
    if (req.method !== 'GET' && req.method !== 'HEAD') return false;
    const name = url.pathname === '/' ? 'index.html' : url.pathname.slice(1);
    if (!NAME.test(name) || !TYPES[path.extname(name)]) return false;
    const file = path.join(root, name);
    let stat;
    try {
      stat = fs.statSync(file);
    } catch {
      return false;
    }
    if (!stat.isFile()) return false;
    const headers = {
      'Content-Type': TYPES[path.extname(name)],
      'Cache-Control': 'no-cache',
      'Cross-Origin-Resource-Policy': 'same-origin',
    };
    let body = fs.readFileSync(file);
    if (/\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
      let entry = compressed.get(name);
      if (!entry || entry.mtimeMs !== stat.mtimeMs) {
        entry = { mtimeMs: stat.mtimeMs, gz: zlib.gzipSync(body, { level: 9 }) };
        compressed.set(name, entry);
      }
      body = entry.gz;
      headers['Content-Encoding'] = 'gzip';
      headers.Vary = 'Accept-Encoding';
    }
    headers['Content-Length'] = body.length;
    res.writeHead(200, headers);
    res.end(req.method === 'HEAD' ? undefined : body);
    return true;
  }

  return { handle };
}

module.exports = { createWebPages };
