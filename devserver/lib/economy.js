'use strict';
// The economy's server side: gold packs bought with gems, energy refills, video rewards, and
// the advertising endpoint that serves the rewarded clip and records which views were watched
// to the end. A video reward names no view: it is paid for a view that the ad endpoint served
// to that player and that was watched to the end, once per view (the oldest unpaid one first).
const crypto = require('crypto');
const fs = require('fs');
const os = require('os');
const path = require('path');
const rules = require('./rules');
const { UserError, str } = require('./values');
const { encodePNG } = require('./images');
const { sendJSON } = require('./http-util');

const PLACEMENT = 'rewardedVideo';
// The clip: a sprite sheet of frames, row by row. 30 frames at 6 per second play 5 s.
const CLIP = { width: 200, height: 320, frames: 30, columns: 6, fps: 6 };
const CLIP_SECONDS = CLIP.frames / CLIP.fps;
// Allowed between the client's end of the clip and the server's, for the way over the network.
const FINISH_SLACK = 0.5;
const MAX_VIEWS = 2000;
const VIEW_ID = /^[0-9a-f]{32}$/;

// ---- rules of the paid actions ---------------------------------------------------------

function purchaseWithGem(g, p, d) {
  const key = str(d.itemtype);
  const pack = Object.prototype.hasOwnProperty.call(rules.GOLD_PACKS, key) ? rules.GOLD_PACKS[key] : null;
  if (!pack) throw new UserError('There is no such item in the shop.');
  if (p.gem < pack.gem) throw new UserError(`You need ${pack.gem} crystals for this pack; you have ${p.gem}.`);
  p.gem -= pack.gem;
  p.gold += pack.gold;
  return { player: g.playerJSON(p) };
}

function refillEnergy(g, p) {
  p.energy = rules.ENERGY.max;
  p.energyupdatetime = Math.floor(g.now());
}

function fillEnergyWithGem(g, p) {
  g.refreshEnergy(p);
  if (p.energy >= rules.ENERGY.max) throw new UserError('Your energy is already full.');
  const price = rules.ENERGY.fillGem;
  if (p.gem < price) throw new UserError(`You need ${price} crystals to refill your energy; you have ${p.gem}.`);
  p.gem -= price;
  refillEnergy(g, p);
  return { player: g.playerJSON(p) };
}

// After a rewarded video watched from the refill popup.
function videoFillEnergy(g, p) {
  g.refreshEnergy(p);
  if (p.energy >= rules.ENERGY.max) throw new UserError('Your energy is already full.');
  g.ads.redeem(p.pid);
  refillEnergy(g, p);
  return { player: g.playerJSON(p) };
}

// After a rewarded video watched from the lobby's reward button.
function videoReward(g, p) {
  if (g.now() < p.videoNext) throw new UserError('No video reward is available yet.');
  g.ads.redeem(p.pid);
  p.gem += rules.VIDEO_REWARD_GEM;
  p.videoNext = g.now() + rules.VIDEO_COOLDOWN;
  return { gained: { gem: rules.VIDEO_REWARD_GEM } };
}

const videoRemainingTime = (g, p) => ({ time: Math.max(0, p.videoNext - g.now()) });

// ---- presents ----------------------------------------------------------------------------

// With --welcome-present a new player finds a welcome present; more come from the admin API.
// A present's title is kept in every language of the game, and a player reads it in the
// language he plays in (the one of his sign-in or of his last language change).
const WELCOME = { title: { en: 'Welcome to Lettrovex!', tr: "Letroviks'e hoş geldin!" }, gold: 200, gem: 10 };
const UNTITLED = { en: 'A present', tr: 'Bir hediye' };
let presentCounter = 0;

// One text serves every language; titles by language fall back to English for a missing one.
function titlesOf(title) {
  if (title && typeof title === 'object' && !Array.isArray(title)) {
    const given = Object.fromEntries(rules.LANGUAGES.filter((l) => str(title[l])).map((l) => [l, str(title[l])]));
    if (Object.keys(given).length === 0) return { ...UNTITLED };
    const fallback = given.en || Object.values(given)[0];
    return Object.fromEntries(rules.LANGUAGES.map((l) => [l, given[l] || fallback]));
  }
  if (str(title)) return Object.fromEntries(rules.LANGUAGES.map((l) => [l, str(title)]));
  return { ...UNTITLED };
}

function makePresent(g, { title, gold = 0, gem = 0 }) {
  presentCounter += 1;
  const items = [];
  if (gold > 0) items.push({ type: 'gold', amount: gold });
  if (gem > 0) items.push({ type: 'gem', amount: gem });
  return { _id: `present${presentCounter}`, titles: titlesOf(title), time: Math.floor(g.now()), items };
}

// A present as the player receives it: its title in the player's language.
function presentFor(p, present) {
  const title = present.titles[p.lang] || present.titles.en;
  return { _id: present._id, title, time: present.time, items: present.items.map((x) => ({ ...x })) };
}

function presentsOf(g, p) {
  if (!p.presents) p.presents = g.welcomePresent && !p.bot ? [makePresent(g, WELCOME)] : [];
  return p.presents;
}

function addPresent(g, p, spec) {
  const present = makePresent(g, spec);
  presentsOf(g, p).push(present);
  return present;
}

function getPresents(g, p, d) {
  const n = Number.parseInt(str(d.count), 10);
  const count = Number.isFinite(n) && n > 0 ? Math.min(n, 200) : 20;
  return { presents: presentsOf(g, p).slice(0, count).map((x) => presentFor(p, x)) };
}

function openPresent(g, p, d) {
  const list = presentsOf(g, p);
  const at = list.findIndex((x) => x._id === str(d.presentid));
  if (at < 0) throw new UserError('There is no such present.');
  const [present] = list.splice(at, 1);
  const gained = { gold: 0, gem: 0 };
  for (const item of present.items) gained[item.type] += item.amount;
  p.gold += gained.gold;
  p.gem += gained.gem;
  return { player: g.playerJSON(p), gained, present: presentFor(p, present) };
}

// ---- the clip ------------------------------------------------------------------------

const clamp01 = (v) => (v < 0 ? 0 : v > 1 ? 1 : v);
const mix = (a, b, t) => a + (b - a) * t;

// The angle of every pixel around the centre of the rays, the same in every frame.
let rayAngles = null;
function angles() {
  if (rayAngles) return rayAngles;
  const { width: w, height: h } = CLIP;
  rayAngles = new Float32Array(w * h);
  for (let y = 0; y < h; y++) for (let x = 0; x < w; x++) rayAngles[y * w + x] = Math.atan2(y - h * 0.44, x - w / 2);
  return rayAngles;
}

// One frame into `rgb` (the sheet) at cell (ox, oy): a gem turning and bobbing under rays of
// light, coins falling and sparkles circling it, on a gradient whose colours drift.
function drawFrame(rgb, stride, ox, oy, f) {
  const rays = angles();
  const { width: w, height: h, frames } = CLIP;
  const t = f / frames;
  const turn = t * Math.PI * 2;
  const top = [mix(46, 88, t), mix(16, 24, t), mix(96, 120, t)];
  const bottom = [mix(14, 10, t), mix(150, 110, t), mix(140, 170, t)];
  const cx = w / 2;
  const cy = h * 0.44 + Math.sin(turn * 2) * 6;
  const gemA = 52 * (0.35 + 0.65 * Math.abs(Math.cos(turn))); // half width, narrows as it turns
  const gemB = 70; // half height
  const gemEdge = (gemA * gemB) / Math.hypot(gemA, gemB);
  const coins = [0, 1, 2, 3, 4].map((i) => ({
    x: 24 + i * 38,
    y: ((t * (1.4 + i * 0.23) + i * 0.37) % 1) * (h + 40) - 20,
    r: 9 + (i % 3) * 2,
  }));
  const sparkles = [0, 1, 2, 3, 4, 5].map((i) => {
    const a = turn + (i * Math.PI) / 3;
    return { x: cx + Math.cos(a) * 78, y: cy + Math.sin(a) * 92, s: 3 + 3 * Math.abs(Math.sin(turn * 3 + i)) };
  });
  for (let y = 0; y < h; y++) {
    const v = y / (h - 1);
    for (let x = 0; x < w; x++) {
      let r = mix(top[0], bottom[0], v);
      let g = mix(top[1], bottom[1], v);
      let b = mix(top[2], bottom[2], v);
      // Rays turning round the gem.
      const ray = Math.sin(rays[y * w + x] * 8 + turn) > 0.55 ? 0.1 : 0;
      const r2 = (x - cx) ** 2 + (y - cy) ** 2;
      const glow = r2 < 60000 ? 0.45 * Math.exp(-r2 / 5200) : 0;
      const light = clamp01(ray + glow);
      r = mix(r, 255, light);
      g = mix(g, 240, light);
      b = mix(b, 200, light);
      for (const c of coins) {
        if (Math.abs(x - c.x) > c.r + 1 || Math.abs(y - c.y) > c.r + 1) continue;
        const d = Math.hypot(x - c.x, y - c.y) - c.r;
        const cover = clamp01(0.5 - d);
        if (cover > 0) {
          const shine = clamp01(1 - Math.hypot(x - c.x + c.r / 3, y - c.y + c.r / 3) / c.r);
          r = mix(r, mix(214, 255, shine), cover);
          g = mix(g, mix(160, 236, shine), cover);
          b = mix(b, mix(30, 140, shine), cover);
        }
      }
      // The gem: a rhombus with four facets, lighter on the left and at the top.
      const dx = x - cx;
      const dy = y - cy;
      const d = (Math.abs(dx) / gemA + Math.abs(dy) / gemB - 1) * gemEdge;
      const cover = clamp01(0.5 - d);
      if (cover > 0) {
        const facet = (dx < 0 ? 0.25 : 0) + (dy < 0 ? 0.35 : 0) + 0.3 * Math.cos(turn) * Math.sign(dx || 1);
        const k = clamp01(0.35 + facet);
        r = mix(r, mix(30, 170, k), cover);
        g = mix(g, mix(150, 250, k), cover);
        b = mix(b, mix(220, 255, k), cover);
      }
      for (const s of sparkles) {
        const ax = Math.abs(x - s.x);
        const ay = Math.abs(y - s.y);
        if (ax > s.s * 1.3 || ay > s.s * 1.3) continue;
        const star = clamp01(1.2 - (Math.min(ax, ay) * 2.2 + Math.max(ax, ay) / s.s));
        if (star > 0) {
          r = mix(r, 255, star);
          g = mix(g, 255, star);
          b = mix(b, 255, star);
        }
      }
      const o = ((oy + y) * stride + ox + x) * 3;
      rgb[o] = r;
      rgb[o + 1] = g;
      rgb[o + 2] = b;
    }
  }
}

// Drawing the sheet takes most of a second, so it is kept in the system's temporary folder for
// every dev server started later (tests start many), under a name that changes with this file.
let sheet = null;
function cachedSheetPath() {
  const source = fs.readFileSync(__filename);
  const digest = crypto.createHash('sha256').update(source).digest('hex').slice(0, 16);
  return path.join(os.tmpdir(), `lettrovex-devserver-clip-${digest}.png`);
}

function clipSheet() {
  if (sheet) return sheet;
  const file = cachedSheetPath();
  try {
    sheet = fs.readFileSync(file);
    return sheet;
  } catch {
    // not drawn yet
  }
  sheet = drawSheet();
  try {
    const temp = `${file}.${process.pid}`;
    fs.writeFileSync(temp, sheet);
    fs.renameSync(temp, file);
  } catch {
    // a read-only temporary folder only costs the drawing next time
  }
  return sheet;
}

function drawSheet() {
  const rows = Math.ceil(CLIP.frames / CLIP.columns);
  const stride = CLIP.width * CLIP.columns;
  const rgb = Buffer.alloc(stride * CLIP.height * rows * 3);
  for (let f = 0; f < CLIP.frames; f++) {
    drawFrame(rgb, stride, (f % CLIP.columns) * CLIP.width, Math.floor(f / CLIP.columns) * CLIP.height, f);
  }
  return encodePNG(stride, CLIP.height * rows, rgb);
}

// ---- the advertising endpoint ---------------------------------------------------------

// Views: issued with the clip's description (a fill), started when the client shows the clip
// (for the signed-in player it names), finished when the client reports the end no sooner
// than the clip's length after the start, and paid once by the game server.
function createAds({ clock }) {
  const views = new Map(); // id -> { id, issued, user, started, finished, paid, closed }
  const config = { mode: 'ok' }; // ok | nofill (no clip to offer) | broken (the clip fails)
  const now = () => clock.now();

  function issue() {
    const id = crypto.randomBytes(16).toString('hex');
    views.set(id, { id, issued: now(), user: null, started: null, finished: null, paid: false, closed: false });
    while (views.size > MAX_VIEWS) views.delete(views.keys().next().value);
    return id;
  }

  function view(id) {
    return typeof id === 'string' && VIEW_ID.test(id) ? views.get(id) : undefined;
  }

  // The game server's check before it pays: takes the player's oldest view that was watched to
  // the end and not paid yet, or throws the refusal the player reads.
  function redeem(pid) {
    let watchedPart = false;
    for (const v of views.values()) {
      if (v.user !== pid || v.paid) continue;
      if (v.finished !== null) {
        v.paid = true;
        return v.id;
      }
      watchedPart = true;
    }
    throw new UserError(watchedPart ? 'This video was not watched to the end.' : 'There is no video to reward.');
  }

  const json = (v) => ({ ...v });

  // Answers GET /ads/...; false for paths that are not the endpoint's.
  function handle(req, res, url) {
    if (!url.pathname.startsWith('/ads/')) return false;
    if (req.method !== 'GET') {
      sendJSON(res, 405, { error: 'GET only' });
      return true;
    }
    const parts = url.pathname.slice('/ads/'.length).split('/');
    if (parts.length === 1 && parts[0] === PLACEMENT) {
      if (config.mode === 'nofill') sendJSON(res, 404, { error: 'no clip to offer' });
      else {
        sendJSON(res, 200, {
          view: issue(), placement: PLACEMENT, sheet: 'clip.png', duration: CLIP_SECONDS, ...CLIP,
        });
        // The clip is drawn once, before the first client asks for it.
        if (!sheet) setImmediate(clipSheet);
      }
      return true;
    }
    if (parts.length === 1 && parts[0] === 'clip.png') {
      if (config.mode === 'broken') sendJSON(res, 503, { error: 'the clip is not available' });
      else {
        const body = clipSheet();
        res.writeHead(200, { 'Content-Type': 'image/png', 'Content-Length': body.length, 'Cache-Control': 'no-store' });
        res.end(body);
      }
      return true;
    }
    const v = parts.length === 3 && parts[0] === 'view' ? view(parts[1]) : undefined;
    if (!v) {
      sendJSON(res, 404, { error: 'unknown view' });
      return true;
    }
    switch (parts[2]) {
      case 'start': {
        const user = url.searchParams.get('user') || '';
        if (v.started !== null) sendJSON(res, 409, { error: 'this view has already started' });
        else if (!user) sendJSON(res, 400, { error: 'name the viewer: ?user=' });
        else {
          v.started = now();
          v.user = user;
          sendJSON(res, 200, { ok: true, duration: CLIP_SECONDS });
        }
        return true;
      }
      case 'finish': {
        const watched = v.started === null ? 0 : now() - v.started;
        if (v.started === null) sendJSON(res, 409, { error: 'this view has not started' });
        else if (v.closed) sendJSON(res, 409, { error: 'this view was closed early' });
        else if (watched + FINISH_SLACK < CLIP_SECONDS) {
          v.closed = true;
          sendJSON(res, 409, { error: 'the clip was closed before its end' });
        } else {
          if (v.finished === null) v.finished = now();
          sendJSON(res, 200, { ok: true, finished: true });
        }
        return true;
      }
      case 'close':
        if (v.finished === null) v.closed = true;
        sendJSON(res, 200, { ok: true });
        return true;
      default:
        sendJSON(res, 404, { error: 'unknown view action' });
        return true;
    }
  }

  function configure(body) {
    if (body.mode !== undefined) {
      if (!['ok', 'nofill', 'broken'].includes(body.mode)) throw new UserError('mode is ok, nofill or broken');
      config.mode = body.mode;
    }
    return { mode: config.mode, views: [...views.values()].map(json) };
  }

  return { handle, redeem, configure, issue, views, clipSheet, PLACEMENT, CLIP, CLIP_SECONDS };
}

module.exports = {
  createAds, purchaseWithGem, fillEnergyWithGem, videoFillEnergy, videoReward, videoRemainingTime,
  refillEnergy, getPresents, openPresent, addPresent, WELCOME, PLACEMENT, CLIP, CLIP_SECONDS,
};
