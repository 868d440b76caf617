'use strict';
// The browser build end to end: Debian's Chromium (headless, phone-sized, touch) opens the page
// the dev server serves, and the page's automation door (window.lettrovexAutomation) drives the
// client as the desktop end-to-end tests drive theirs: a guest signs in, reaches the lobby,
// plays a turn the server scores, and after a reload of the page is the same player again.
// Screenshots: build/artefacts/web/ (LETTROVEX_WEB_ARTEFACTS moves them).
//
//   LETTROVEX_WEB_DIR  the built page (default build-web/web)
const { test, before, after } = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawn, execFileSync } = require('child_process');
const { chromium } = require('playwright-core');

const ROOT = path.resolve(__dirname, '..', '..');
const WEB_DIR = process.env.LETTROVEX_WEB_DIR || path.join(ROOT, 'build-web', 'web');
const ARTEFACTS = process.env.LETTROVEX_WEB_ARTEFACTS || path.join(ROOT, 'build', 'artefacts', 'web');
const PLAY = 'Panel/Screens/PanelMainMenu/Panel/PanelMiddle/ButtonPlay';
const SEND = 'PanelBoard/PanelBottom/ButtonPlay';
const INTRO = 'RaundIntro/Panel';
const SCORE = 'ScoreScreen/Panel';
const SCORE_POINTS = 'ScoreScreen/Panel/Card/textPointPlayer';
const CHROMIUM_FLAGS = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];

const ADMIN_TOKEN = 'web-e2e-admin';
let server;
let port;
let profile;
let context;
let page;

function startServer() {
  return new Promise((resolve, reject) => {
    const child = spawn(process.execPath, [path.join(ROOT, 'devserver', 'server.js'), '--host', '127.0.0.1',
      '--port', '0', '--seed', '7', '--web-dir', WEB_DIR],
    { stdio: ['ignore', 'pipe', 'pipe'], env: { ...process.env, LETTROVEX_ADMIN_TOKEN: ADMIN_TOKEN } });
    let out = '';
    let err = '';
    child.stderr.on('data', (d) => { err += d; });
    child.stdout.on('data', (d) => {
      out += d;
      const m = /^devserver listening on port (\d+)$/m.exec(out);
      if (m) resolve({ child, port: Number(m[1]) });
    });
    child.on('exit', (code) => reject(new Error(`the dev server exited (${code}): ${err}`)));
  });
}

async function door(line, timeoutMs = 60000) {
  const answer = await page.evaluate(([l, t]) => Promise.race([
    window.lettrovexAutomation(l),
    new Promise((resolve) => setTimeout(() => resolve('{"ok":false,"error":"no answer"}'), t)),
  ]), [line, timeoutMs]);
  return JSON.parse(answer);
}

async function ok(line) {
  const answer = await door(line);
  assert.ok(answer.ok, `${line}: ${JSON.stringify(answer)}`);
  return answer;
}

// Taps a control once it takes touches (shown, interactable).
async function tap(p, seconds = 20) {
  const end = Date.now() + seconds * 1000;
  while (Date.now() < end) {
    const t = await door(`tree ${p}`);
    if (t.ok && t.tree.active && t.tree.interactable !== false && (await door(`tap ${p}`)).ok) return;
    await door('wait 0.1');
  }
  assert.fail(`${p} never took a tap`);
}

async function state() {
  const s = await door('state');
  return s.ok ? s.state : {};
}

async function until(what, predicate, seconds = 30) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const s = await state();
    if (predicate(s)) return s;
    if (Date.now() > end) assert.fail(`${what}: ${JSON.stringify(s).slice(0, 400)}`);
    await door('wait 0.1');
  }
}

// The dev server's admin API (loopback, with the token it was started with).
async function admin(method, route, body) {
  const res = await fetch(`http://127.0.0.1:${port}/admin/${route}`, {
    method, headers: { Authorization: `Bearer ${ADMIN_TOKEN}`, 'Content-Type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const answer = await res.json();
  assert.ok(res.ok, `${method} /admin/${route}: ${JSON.stringify(answer)}`);
  return answer;
}

async function shot(name) {
  fs.mkdirSync(ARTEFACTS, { recursive: true });
  await page.screenshot({ path: path.join(ARTEFACTS, name) });
}

async function openPage() {
  await page.goto(`http://127.0.0.1:${port}/`);
  await page.waitForFunction(() => window.Module && window.Module.calledRun === true, null, { timeout: 60000 });
}

// A legal move of one or two tiles touching the board, every word it forms in the list.
function findMove(letters, rack, words) {
  const n = letters.length;
  const at = (placed, c, r) => {
    if (c < 0 || r < 0 || c >= n || r >= n) return '';
    const p = placed.find((q) => q.col === c && q.row === r);
    return p ? rack[p.slot] : letters[c][r];
  };
  const legal = (placed) => {
    let touches = false;
    const seen = new Set();
    for (const p of placed) {
      for (const [dc, dr] of [[1, 0], [0, 1]]) {
        let c = p.col;
        let r = p.row;
        while (at(placed, c - dc, r - dr)) { c -= dc; r -= dr; }
        const key = `${c},${r},${dc}`;
        if (seen.has(key)) continue;
        seen.add(key);
        let word = '';
        let old = false;
        for (; at(placed, c, r); c += dc, r += dr) {
          word += at(placed, c, r);
          if (letters[c][r]) old = true;
        }
        if (word.length < 2) continue;
        if (!words.has(word)) return false;
        touches = touches || old;
      }
    }
    return touches;
  };
  for (const tiles of [2, 1]) {
    for (let c = 0; c < n; c++) {
      for (let r = 0; r < n; r++) {
        for (const [dc, dr] of tiles === 2 ? [[1, 0], [0, 1]] : [[1, 0]]) {
          if (at([], c, r)) continue;
          if (tiles === 2 && (c + dc >= n || r + dr >= n || at([], c + dc, r + dr))) continue;
          for (let a = 0; a < rack.length; a++) {
            if (tiles === 1) {
              const move = [{ slot: a, col: c, row: r }];
              if (legal(move)) return move;
              continue;
            }
            for (let b = 0; b < rack.length; b++) {
              if (a === b) continue;
              const move = [{ slot: a, col: c, row: r }, { slot: b, col: c + dc, row: r + dr }];
              if (legal(move)) return move;
            }
          }
        }
      }
    }
  }
  return null;
}

before(async () => {
  assert.ok(fs.existsSync(path.join(WEB_DIR, 'lettrovex.wasm')), `no page built in ${WEB_DIR}`);
  ({ child: server, port } = await startServer());
  profile = fs.mkdtempSync(path.join(os.tmpdir(), 'lettrovex-chromium-'));
  const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  context = await chromium.launchPersistentContext(profile, {
    executablePath,
    headless: true,
    args: CHROMIUM_FLAGS,
    viewport: { width: 412, height: 915 },
    deviceScaleFactor: 2.625,
    hasTouch: true,
    isMobile: true,
  });
  page = context.pages()[0] || (await context.newPage());
  page.on('console', (m) => { if (process.env.LETTROVEX_WEB_VERBOSE) process.stderr.write(`page: ${m.text()}\n`); });
});

after(async () => {
  if (context) await context.close();
  if (server) server.kill('SIGTERM');
  if (profile) fs.rmSync(profile, { recursive: true, force: true });
});

test('a guest signs in, plays a scored turn and is the same player after a reload', async () => {
  const started = Date.now();
  await openPage();
  // The page has no threads: it runs, and the turn below plays, without cross-origin isolation.
  assert.deepStrictEqual(await page.evaluate(() => [window.crossOriginIsolated, typeof SharedArrayBuffer]),
    [false, 'undefined'], 'the page is not cross-origin isolated');
  await ok('waitfor Panel/ButtonGuest visible 30');
  process.stderr.write(`web e2e: Login after ${Date.now() - started} ms (page load included)\n`);
  await shot('login.png');
  await tap('Panel/ButtonGuest');
  await ok(`waitfor ${PLAY} visible 30`);
  await until('the word list loads', (s) => s.words && s.words.loading === false && s.words.linesRead > 0, 60);
  await shot('lobby.png');

  // A turn: a legal move dragged onto the board, sent, and scored by the server.
  await tap(PLAY);
  await ok('waitfor PanelBoard visible 30');
  const board = (await until('a board with a full rack', (s) => s.board && s.board.rack && s.board.rack.length === 7 &&
    s.board.rack.every((t) => t.col < 0 && t.letter) && s.board.letters && s.board.letters.length > 0, 60)).board;
  await ok(`waitfor ${INTRO} hidden 20`);
  const lang = board.lang || 'en';
  const words = new Set(fs.readFileSync(path.join(ROOT, 'resources', `words_${lang}_lte12`), 'utf8').split('\n').filter(Boolean));
  const rack = board.rack.map((t) => t.letter);
  const move = findMove(board.letters, rack, words);
  assert.ok(move, `no legal move on ${JSON.stringify(board.letters)}`);
  for (const p of move) await ok(`drag ${board.rack[p.slot].path} PanelBoard/BoardGridBase/BoardGrid/BT_${p.col}_${p.row}`);
  const preview = (await state()).board.preview;
  await shot('board.png');
  await tap(SEND);
  await ok(`waitfor ${SCORE} visible 30`);
  await door('wait 5');
  const shown = Number((await ok(`tree ${SCORE_POINTS}`)).tree.text);
  await shot('score.png');
  assert.ok(preview > 0, `preview ${preview}`);
  assert.strictEqual(shown, preview, 'the score screen shows the points the board previewed');

  // The page again. A guest is not signed in by itself (on the desktop neither): the guest
  // button brings back the same player, known by the device id the page kept in IndexedDB.
  const player = (await state()).player;
  await new Promise((r) => setTimeout(r, 1500)); // the files reach IndexedDB within a second
  await openPage();
  await ok('waitfor Panel/ButtonGuest visible 30');
  await tap('Panel/ButtonGuest');
  await ok(`waitfor ${PLAY} visible 40`);
  const again = (await state()).player;
  await shot('after_reload.png');
  assert.ok(player && again && player.pid && again.pid === player.pid && again.name === player.name, `${JSON.stringify(player)} / ${JSON.stringify(again)}`);
});

// The push stream is a long HTTP answer the page reads as it arrives (the browser's fetch): a
// notification published to the player's topic reaches the client while it runs.
test('a push notification reaches the page', async () => {
  await openPage();
  await tap('Panel/ButtonGuest');
  await ok(`waitfor ${PLAY} visible 40`);
  const pid = (await state()).player.pid;
  const before = (await until('the push stream opens', (s) => s.push && s.push.connected === true, 30)).push;
  const { topic } = await admin('GET', `push?pid=${encodeURIComponent(pid)}`);
  assert.ok(topic, `no push id registered for ${pid}`);
  await admin('POST', 'push-message', { topic, title: 'Lettrovex', message: 'a push to the page', tags: ['message'] });
  const after = (await until('the push arrives', (s) => s.push && s.push.messages > before.messages, 20)).push;
  assert.strictEqual(after.messages, before.messages + 1);
  assert.strictEqual(after.connected, true, 'the stream stays open after a message');
});
