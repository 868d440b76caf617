'use strict';
// The browser build end to end: Debian's Chromium (headless, phone-sized, touch) opens the page
// the dev server serves, and the page's automation door (window.lettrovexAutomation) drives the
// client as the desktop end-to-end tests drive theirs: a guest signs in, reaches the lobby,
// plays a turn the server scores, and after a reload of the page is the same player again; the
// page's player and a desktop client's (build/lettrovex, see desktop.js) become friends and
// chat, the page typing through its hidden input element as a phone's keyboard does; a player
// signs in with Facebook in a window of the page (the dev server's stand-in), an answer without
// the sign-in's state is refused, and after a reload the page signs in by itself.
// Screenshots: build/artefacts/web/ (LETTROVEX_WEB_ARTEFACTS moves them).
//
//   LETTROVEX_WEB_DIR  the built page (default build-web/web)
//   LETTROVEX_DESKTOP  the desktop client (default build/lettrovex)
const { test, before, after } = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawn, execFileSync } = require('child_process');
const { chromium } = require('playwright-core');
const { DesktopClient } = require('./desktop');

const ROOT = path.resolve(__dirname, '..', '..');
const WEB_DIR = process.env.LETTROVEX_WEB_DIR || path.join(ROOT, 'build-web', 'web');
const ARTEFACTS = process.env.LETTROVEX_WEB_ARTEFACTS || path.join(ROOT, 'build', 'artefacts', 'web');
const PLAY = 'Panel/Screens/PanelMainMenu/Panel/PanelMiddle/ButtonPlay';
const SEND = 'PanelBoard/PanelBottom/ButtonPlay';
const INTRO = 'RaundIntro/Panel';
const SCORE = 'ScoreScreen/Panel';
const SCORE_POINTS = 'ScoreScreen/Panel/Card/textPointPlayer';
const GUEST = 'Panel/ButtonGuest';
const FLAG = 'Panel/Screens/PanelMainMenu/Panel/PanelProfile/ButtonFlag';
const LANGUAGE = 'PanelHandlerLanguageSelect/Panel';
const INVITES_BUTTON = 'Panel/PanelBottom/ButtonInvites';
const FRIENDS_TAB = 'Panel/Screens/PanelHandlerInvites/Panel/ButtonFriends';
const INVITE_ROW = 'Panel/Screens/PanelHandlerInvites/Panel/Card/Scroll/panelInviteScroll/InviteRow';
const FRIENDS_BUTTON = 'Panel/PanelBottom/ButtonFriends';
const FRIEND_ROW = 'Panel/Screens/PanelHandlerFriends/Panel/Card/Scroll/panelFriendsScroll/FriendRow';
const CHAT = 'Panel/Screens/PanelHandlerChat/Panel';
const CHAT_INPUT = 'Panel/Screens/PanelHandlerChat/Panel/chatMessage';
const ADMIN_TOKEN = 'web-e2e';
const CHROMIUM_FLAGS = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];

let server;
let port;
let profile;
let context;
let page;

function startServer() {
  return new Promise((resolve, reject) => {
    const child = spawn(process.execPath, [path.join(ROOT, 'devserver', 'server.js'), '--host', '127.0.0.1',
      '--port', '0', '--seed', '7', '--admin-token', ADMIN_TOKEN, '--web-dir', WEB_DIR], { stdio: ['ignore', 'pipe', 'pipe'] });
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

// The steps below take the door they drive: the page's (door) or a desktop client's (its run).

// Taps a control once it takes touches (shown, interactable).
async function tapOn(run, p, seconds = 20) {
  const end = Date.now() + seconds * 1000;
  while (Date.now() < end) {
    const t = await run(`tree ${p}`);
    if (t.ok && t.tree.active && t.tree.interactable !== false && (await run(`tap ${p}`)).ok) return;
    await run('wait 0.1');
  }
  assert.fail(`${p} never took a tap`);
}

async function stateOf(run) {
  const s = await run('state');
  return s.ok ? s.state : {};
}

async function untilOn(run, what, predicate, seconds = 30) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const s = await stateOf(run);
    if (predicate(s)) return s;
    if (Date.now() > end) assert.fail(`${what}: ${JSON.stringify(s).slice(0, 400)}`);
    await run('wait 0.1');
  }
}

async function okOn(run, line) {
  const answer = await run(line);
  assert.ok(answer.ok, `${line}: ${JSON.stringify(answer)}`);
  return answer;
}

const tap = (p, seconds) => tapOn(door, p, seconds);
const state = () => stateOf(door);
const until = (what, predicate, seconds) => untilOn(door, what, predicate, seconds);

// Signs in as a guest and waits for the lobby with its word list loaded.
async function signInAsGuest(run) {
  await okOn(run, `waitfor ${GUEST} visible 30`);
  await tapOn(run, GUEST);
  await okOn(run, `waitfor ${PLAY} visible 40`);
  return untilOn(run, 'the word list loads', (s) => s.words && s.words.loading === false && s.words.linesRead > 0, 60);
}

// A finger's tap in the page on the middle of an element (its rect is in the canvas's pixels,
// the canvas fitted into the page with its proportions kept).
async function touch(p) {
  const { rect } = (await ok(`tree ${p}`)).tree;
  const point = await page.evaluate(([x, y, w, h]) => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    const k = Math.min(r.width / c.width, r.height / c.height);
    const left = r.left + (r.width - c.width * k) / 2;
    const top = r.top + (r.height - c.height * k) / 2;
    return { x: left + (x + w / 2) * k, y: top + (y + h / 2) * k };
  }, rect);
  await page.touchscreen.tap(point.x, point.y);
}

// The same, once the element takes touches.
async function touchWhenReady(p, seconds = 20) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const t = await door(`tree ${p}`);
    if (t.ok && t.tree.active && t.tree.interactable !== false) return touch(p);
    if (Date.now() > end) assert.fail(`${p} never took a touch`);
    await door('wait 0.1');
  }
}

const keyboardFocused = () => page.evaluate(() => document.activeElement === document.getElementById('keyboard'));

// The admin API's reports (GET).
async function adminGet(query) {
  const res = await fetch(`http://127.0.0.1:${port}/admin/${query}`, { headers: { Authorization: `Bearer ${ADMIN_TOKEN}` } });
  const answer = await res.json();
  assert.ok(answer.ok, `admin ${query}: ${JSON.stringify(answer)}`);
  return answer;
}

async function admin(command, body) {
  const res = await fetch(`http://127.0.0.1:${port}/admin/${command}`, {
    method: 'POST',
    headers: { Authorization: `Bearer ${ADMIN_TOKEN}`, 'Content-Type': 'application/json' },
    body: JSON.stringify(body),
  });
  const answer = await res.json();
  assert.ok(answer.ok, `admin ${command}: ${JSON.stringify(answer)}`);
  return answer;
}

// Whether a text of the element or one below it reads `text`.
function holdsText(tree, text) {
  return tree.text === text || (tree.children || []).some((c) => holdsText(c, text));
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
  // The best-play search runs on the page's main thread (no worker there): the turn's answer comes.
  const best = (await until('the turn\'s best play', (s) => s.board && s.board.bestPlay && s.board.bestPlay.turn, 30)).board.bestPlay.turn;
  assert.ok(best.found && best.points > 0 && best.word, JSON.stringify(best));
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

test('the page and a desktop player become friends and chat, the page typing on the phone keyboard', async () => {
  const desktop = new DesktopClient(`http://127.0.0.1:${port}`);
  const d = (line, seconds) => desktop.run(line, seconds);
  let passed = false;
  try {
    await openPage();
    const me = (await signInAsGuest(door)).player;
    const friend = (await signInAsGuest(d)).player;
    assert.ok(me.pid && friend.pid && me.pid !== friend.pid, `${JSON.stringify(me)} / ${JSON.stringify(friend)}`);

    // The desktop's player asks for friendship; the page's accepts in Invitations.
    await admin('invite', { inviter: friend.pid, guest: me.pid, kind: 'friend', lang: 'en' });
    await until('the request arrives', (s) => s.social && s.social.friendRequests === 1);
    await tap(INVITES_BUTTON);
    await tap(FRIENDS_TAB);
    await ok(`waitfor ${INVITE_ROW}/Card/textTitle text=${friend.name} 20`);
    await tap(`${INVITE_ROW}/Card/buttonAccept`);
    await tap(FRIENDS_BUTTON);
    await ok(`waitfor ${FRIEND_ROW}/TextName text=${friend.name} 20`);
    await tap(`${FRIEND_ROW}/ButtonChat`);
    await ok(`waitfor ${CHAT} visible 20`);

    // A finger on the message field gives the page's input element the focus; what the phone's
    // keyboard does there (letters, a backspace, an autocorrection of a word) is the field's text.
    assert.strictEqual(await keyboardFocused(), false, 'no keyboard before a field is chosen');
    await touch(CHAT_INPUT);
    await page.waitForFunction(() => document.activeElement === document.getElementById('keyboard'), null, { timeout: 10000 });
    await page.keyboard.insertText('Helo from the phonex');
    await page.keyboard.press('Backspace');
    await page.evaluate(() => {
      const k = document.getElementById('keyboard');
      k.setRangeText('Hello', 0, 4, 'end');
      k.dispatchEvent(new InputEvent('input', { inputType: 'insertReplacementText', bubbles: true }));
    });
    await until('the field holds what was typed', (s) => s.social && s.social.chat && s.social.chat.input === 'Hello from the phone', 15);
    await shot('chat_typing.png');
    // Enter sends it; the field stops taking text and the element lets the keyboard go.
    await page.keyboard.press('Enter');
    await until('the message is sent', (s) => s.social.chat.rows === 1 && s.social.chat.input === '', 15);
    await page.waitForFunction(() => document.activeElement !== document.getElementById('keyboard'), null, { timeout: 10000 });

    // The desktop player reads it and answers; the answer reaches the page's chat.
    await tapOn(d, FRIENDS_BUTTON);
    await okOn(d, `waitfor ${FRIEND_ROW}/TextLastMessage text=Hello from the phone 30`);
    await tapOn(d, `${FRIEND_ROW}/ButtonChat`);
    await okOn(d, `waitfor ${CHAT} visible 20`);
    await untilOn(d, 'the desktop shows the message', (s) => s.social && s.social.chat && s.social.chat.rows === 1);
    await okOn(d, `type ${CHAT_INPUT} "Hi from the desktop"`);
    await okOn(d, `endedit ${CHAT_INPUT}`);
    await until('the answer arrives', (s) => s.social.chat.rows === 2, 30);
    await door('wait 1');
    assert.ok(holdsText((await ok(`tree --all ${CHAT}`)).tree, 'Hi from the desktop'), 'the page shows the answer');
    fs.mkdirSync(ARTEFACTS, { recursive: true });
    await okOn(d, `screenshot ${path.join(ARTEFACTS, 'desktop_chat.png')}`);
    await shot('chat.png');
    passed = true;
  } finally {
    await desktop.quit();
    if (passed) desktop.remove();
    else process.stderr.write(`web e2e: the desktop client's folder is kept: ${desktop.home}\n`);
  }
});

// The push stream is a long HTTP answer the page reads as it arrives (the browser's fetch): a
// notification published to the player's topic reaches the client while it runs.
test('a push notification reaches the page', async () => {
  await openPage();
  const pid = (await signInAsGuest(door)).player.pid;
  const before = (await until('the push stream opens', (s) => s.push && s.push.connected === true, 30)).push;
  const { topic } = await adminGet(`push?pid=${encodeURIComponent(pid)}`);
  assert.ok(topic, `no push id registered for ${pid}`);
  await admin('push-message', { topic, title: 'Lettrovex', message: 'a push to the page', tags: ['message'] });
  const after = (await until('the push arrives', (s) => s.push && s.push.messages > before.messages, 20)).push;
  assert.strictEqual(after.messages, before.messages + 1);
  assert.strictEqual(after.connected, true, 'the stream stays open after a message');
});

// The page's data holds no word list: the current language's is fetched when it is first asked
// for, and the other language's only when the player switches to it.
test('the page fetches only the word list of the language played', async () => {
  const fetched = [];
  const listen = (r) => { const m = /\/(words_[a-z]+_lte12)\.txt$/.exec(r.url()); if (m) fetched.push(m[1]); };
  page.on('request', listen);
  try {
    await openPage();
    const first = await signInAsGuest(door);
    const lang = first.language;
    const other = lang === 'tr' ? 'en' : 'tr';
    assert.deepStrictEqual(fetched, [`words_${lang}_lte12`]);

    const switchTo = async (code, play) => {
      await tap(FLAG);
      await ok(`waitfor ${LANGUAGE} visible 10`);
      await door('wait 0.7');
      await tap(`${LANGUAGE}/Card/Toggle_${code}`);
      await tap(`${LANGUAGE}/Card/ButtonSave`);
      await ok(`waitfor ${PLAY}/Text text=${play} 20`);
      return until(`the ${code} word list loads`, (s) => s.language === code && s.words && s.words.loading === false, 60);
    };
    const playText = { en: 'PLAY', tr: 'OYNA' };
    const switched = await switchTo(other, playText[other]);
    assert.ok(switched.words.linesRead > 0);
    assert.deepStrictEqual(fetched, [`words_${lang}_lte12`, `words_${other}_lte12`]);
    // Back again: the list fetched before is still in the page's files.
    await switchTo(lang, playText[lang]);
    assert.deepStrictEqual(fetched, [`words_${lang}_lte12`, `words_${other}_lte12`]);
  } finally {
    page.off('request', listen);
  }
});

test('a player signs in with Facebook in a window of the page, and is signed in again after a reload', async () => {
  await openPage();
  await ok(`waitfor ${GUEST} visible 30`);
  const origin = `http://127.0.0.1:${port}`;

  // An answer that does not carry the sign-in's state (another site's, a replayed one) is
  // refused: the player stays on the sign-in screen without a session.
  await context.route('**/dialog/oauth**', (route) => route.fulfill({
    status: 302, headers: { Location: `${origin}/signin.html?code=forged&state=0123456789abcdef` } }));
  let popup = context.waitForEvent('page', { timeout: 20000 });
  await touchWhenReady('Panel/ButtonFacebook');
  await (await popup).waitForEvent('close', { timeout: 20000 });
  await door('wait 1');
  await ok('waitfor PopupLoading/Panel hidden 20');
  let s = await state();
  assert.strictEqual(s.profile && s.profile.facebookSession, false, JSON.stringify(s.profile));
  assert.strictEqual((await ok('scene')).scene, 'Login');
  await context.unroute('**/dialog/oauth**');

  // The stand-in's own answer: the window closes, the code (with the PKCE verifier) becomes a
  // token, and the player is in the lobby.
  popup = context.waitForEvent('page', { timeout: 20000 });
  await touchWhenReady('Panel/ButtonFacebook');
  const window_ = await popup;
  await window_.waitForEvent('close', { timeout: 20000 });
  await ok(`waitfor ${PLAY} visible 40`);
  s = await state();
  assert.strictEqual(s.profile.facebookSession, true, JSON.stringify(s.profile));
  const player = s.player;
  await door('wait 1');
  await shot('facebook_lobby.png');

  // The session is kept (IndexedDB): the page signs in by itself after a reload.
  await new Promise((r) => setTimeout(r, 1500));
  await openPage();
  await ok(`waitfor ${PLAY} visible 40`);
  const again = (await state()).player;
  assert.ok(again && again.pid === player.pid, `${JSON.stringify(player)} / ${JSON.stringify(again)}`);
});

// Downloads are the browser's fetch, decoded in the page: the lobby's pictures (the players'
// photos from the graph address) and the rewarded video's clip (a PNG sheet from the ads address).
test('the lobby\'s pictures and the advertising clip arrive through the browser', async () => {
  await openPage();
  // The player of the test before is signed in again by itself; its Login screen may show the
  // guest button meanwhile (on a busy machine for seconds), and the sign-in may take the page to
  // the lobby between a look at the button and a tap. Either way leads to the lobby.
  let inLobby = false;
  for (const end = Date.now() + 60000; !inLobby && Date.now() < end;) {
    if ((await door(`waitfor ${PLAY} visible 0.5`)).ok) {
      inLobby = true;
    } else {
      const t = await door(`tree ${GUEST}`);
      if (t.ok && t.tree.active && t.tree.interactable !== false) await door(`tap ${GUEST}`);
    }
  }
  assert.ok(inLobby, 'neither the login nor the lobby showed');
  const s = await until('the pictures and the clip arrive', (st) => st.pictures && st.economy && st.economy.video &&
    st.pictures.downloads + st.pictures.diskHits > 0 && st.pictures.queued === 0 && st.economy.video.ready === true, 30);
  assert.strictEqual(s.pictures.failed, 0, JSON.stringify(s.pictures));
  await shot('lobby_pictures.png');
});
