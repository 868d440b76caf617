'use strict';
// Pictures that go wrong, for the client's picture service: test addresses under /pictures/
// for each way a download can fail, and a mode in which every picture the server hands out
// (profile pictures, photo sources) fails in one of those ways.
const { image } = require('./images');

// Each kind of bad picture, as a picture service or a network in between might serve it.
const KINDS = ['broken', 'truncated', 'html', 'error', 'notfound', 'huge', 'slow', 'redirect'];
const MODES = ['ok', 'mixed', ...KINDS];
const SLOW_MS = 5 * 60 * 1000; // a silent answer is given up by the server after this

// A PNG header that claims width x height pixels, followed by a tiny valid-looking body.
function claimingPNG(width, height) {
  const png = Buffer.from(image(16, 16, 'png', 'huge'));
  png.writeUInt32BE(width, 16);
  png.writeUInt32BE(height, 20);
  return png;
}

function createPictures({ mode = 'ok' } = {}) {
  if (!MODES.includes(mode)) throw new Error(`picture mode must be one of ${MODES.join(', ')}`);
  const state = { mode, turn: 0, served: Object.fromEntries(KINDS.map((k) => [k, 0])) };
  const silent = new Set(); // responses of "slow" that are kept open

  function serve(res, kind) {
    state.served[kind] += 1;
    const send = (status, type, body) => {
      res.writeHead(status, { 'Content-Type': type, 'Content-Length': body.length, 'Cache-Control': 'no-store' });
      res.end(body);
    };
    switch (kind) {
      case 'broken': { // a PNG cut off in the middle, served as if complete
        const png = image(200, 200, 'png', 'broken');
        return send(200, 'image/png', png.subarray(0, Math.floor(png.length / 2)));
      }
      case 'truncated': { // the same for a JPEG
        const jpg = image(400, 300, 'jpeg', 'truncated');
        return send(200, 'image/jpeg', jpg.subarray(0, Math.floor(jpg.length / 2)));
      }
      case 'html': // a portal or proxy page where the picture should be
        return send(200, 'text/html; charset=utf-8', Buffer.from('<!DOCTYPE html><html><head><title>Sign in to the network</title></head><body><p>Please sign in.</p></body></html>\n'));
      case 'error':
        return send(503, 'text/html; charset=utf-8', Buffer.from('<!DOCTYPE html><html><body><h1>503 Service Unavailable</h1></body></html>\n'));
      case 'notfound':
        return send(404, 'application/json', Buffer.from('{"error":{"message":"Unsupported get request.","code":100}}'));
      case 'huge': // a header that claims 60000 x 60000 pixels (14 GB as a surface)
        return send(200, 'image/png', claimingPNG(60000, 60000));
      case 'slow': { // the headers, then nothing, until the client gives up
        res.writeHead(200, { 'Content-Type': 'image/png', 'Cache-Control': 'no-store' });
        res.flushHeaders();
        silent.add(res);
        const timer = setTimeout(() => res.destroy(), SLOW_MS);
        timer.unref();
        res.on('close', () => { clearTimeout(timer); silent.delete(res); });
        return undefined;
      }
      case 'redirect': // a loop
        res.writeHead(302, { Location: '/pictures/redirect.png', 'Cache-Control': 'no-store' });
        return res.end();
      default:
        return send(500, 'text/plain', Buffer.from('unknown kind'));
    }
  }

  // Called before a good picture is sent: true when the mode answered in its place.
  function intercept(res) {
    if (state.mode === 'ok') return false;
    const kind = state.mode === 'mixed' ? KINDS[state.turn++ % KINDS.length] : state.mode;
    serve(res, kind);
    return true;
  }

  // GET /pictures/KIND.png|jpg: one bad picture of that kind, whatever the mode.
  function handle(req, res, url) {
    const m = /^\/pictures\/([a-z]+)\.(png|jpg)$/.exec(url.pathname);
    if (req.method !== 'GET' || !m || !KINDS.includes(m[1])) return false;
    serve(res, m[1]);
    return true;
  }

  function configure(body) {
    if (body.mode !== undefined) {
      if (!MODES.includes(body.mode)) {
        throw Object.assign(new Error(`mode is one of ${MODES.join(', ')}`), { status: 400 });
      }
      state.mode = body.mode;
      state.turn = 0;
    }
    return { mode: state.mode, served: { ...state.served } };
  }

  function stop() {
    for (const res of silent) res.destroy();
    silent.clear();
  }

  return { handle, intercept, configure, stop, state };
}

module.exports = { createPictures, KINDS, MODES };
