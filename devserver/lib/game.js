'use strict';
// The in-memory game: players, boards, racks, scoring, currencies, energy and hot players;
// requests, friends and chat live in meeting.js.
const rules = require('./rules');
const B = require('./board');
const { definitionsFor, GLOSSARY } = require('./glossary');
const { Meeting } = require('./meeting');
const { UserError, toInt, str } = require('./values');

const WEEK = 7 * 24 * 3600;
const HOLD_SECONDS = 600;

const BOT_NAMES = {
  en: ['Alice', 'Oliver', 'Emma', 'Harry'],
  tr: ['Ayşe', 'Mehmet', 'Zeynep', 'Emre'],
};

// Whole years from a birthday written MM/DD/YYYY to `now` (seconds); undefined when unreadable.
function ageOn(birthday, now) {
  const m = /^(\d{2})\/(\d{2})\/(\d{4})$/.exec(typeof birthday === 'string' ? birthday : '');
  if (!m) return undefined;
  const today = new Date(now * 1000);
  const [month, day, year] = [Number(m[1]), Number(m[2]), Number(m[3])];
  let age = today.getUTCFullYear() - year;
  if (today.getUTCMonth() + 1 < month || (today.getUTCMonth() + 1 === month && today.getUTCDate() < day)) age -= 1;
  return age >= 0 && age < 150 ? age : undefined;
}

class Game {
  constructor({ rng, clock, words, social }) {
    this.rng = rng;
    this.clock = clock;
    this.words = words; // { lang: { words: Set } }
    this.social = social || null; // token check for social sign-in
    this.players = new Map();
    this.byDevice = new Map();
    this.byFb = new Map();
    this.boards = new Map();
    this.randomBoards = Object.fromEntries(rules.LANGUAGES.map((l) => [l, []]));
    this.relations = new Map();
    this.reports = []; // { reporter, reported, time, reason }
    this.guestCounter = 0;
    this.pushes = null; // (pid, event, payload) => void, set by the server
    // Requests, friends and chat.
    this.meeting = new Meeting(this);
    this.seedWorld();
  }

  now() {
    return this.clock.now();
  }

  id() {
    return this.rng.hex(24);
  }

  // ---- players ---------------------------------------------------------------------

  createPlayer({ pn, lang, deviceid, fbid, bot = false, gender }) {
    const pid = this.id();
    const now = Math.floor(this.now());
    const p = {
      pid, pn, gender: gender || this.rng.pick(['m', 'f']), lang: rules.LANGUAGES.includes(lang) ? lang : 'en',
      fbid: fbid || undefined, deviceid: deviceid || undefined, bot,
      level: rules.START.level, exp: 0, gold: rules.START.gold, gem: rules.START.gem,
      energy: rules.START.energy, energyupdatetime: now, recycle: 0, bio: undefined,
      hot: { start: 0, end: 0 }, stats: { played: 0, total: 0 }, age: undefined, location: undefined,
      racks: {}, bags: {}, cards: {}, fblikes: {}, photos: {}, onesignal: '',
      activeBoard: {}, lastPlayedBoard: '', skipBoard: '', videoNext: 0,
      blocked: new Set(), reported: new Set(),
    };
    for (const l of rules.LANGUAGES) {
      p.bags[l] = [];
      p.racks[l] = [];
      this.refillRack(p, l);
      p.cards[l] = {};
      for (const [letter] of rules.LETTERS[l]) p.cards[l][letter] = { L: 1, C: this.rng.int(0, 9) };
    }
    this.players.set(pid, p);
    if (deviceid) this.byDevice.set(deviceid, pid);
    if (fbid) this.byFb.set(fbid, pid);
    return p;
  }

  player(pid) {
    return this.players.get(pid);
  }

  refreshEnergy(p) {
    const { max, charge } = rules.ENERGY;
    const now = this.now();
    while (p.energy < max && now - p.energyupdatetime >= charge) {
      p.energy += 1;
      p.energyupdatetime += charge;
    }
  }

  spendEnergy(p, amount) {
    if (p.energy >= rules.ENERGY.max) p.energyupdatetime = Math.floor(this.now());
    p.energy -= amount;
  }

  playerJSON(p) {
    this.refreshEnergy(p);
    const out = { pid: p.pid, pn: p.pn, gender: p.gender, lang: p.lang };
    if (p.fbid) out.fbid = p.fbid;
    Object.assign(out, { level: p.level, gold: p.gold, gem: p.gem });
    if (p.bio !== undefined) out.bio = p.bio;
    Object.assign(out, {
      hot: { start: p.hot.start, end: p.hot.end },
      energy: p.energy,
      energyupdatetime: Math.floor(p.energyupdatetime),
      stats: {
        played: p.stats.played, total: p.stats.total,
        avg: p.stats.played ? Math.round((p.stats.total / p.stats.played) * 100) / 100 : 0,
      },
      exp: { current: p.exp, limit: rules.expLimit(p.level) },
      recycle: p.recycle,
    });
    if (p.age !== undefined) out.age = p.age;
    if (p.location !== undefined) out.location = p.location;
    return out;
  }

  // Sign-in by social-network id (with a token the social endpoints issued) or by device.
  signIn(data) {
    const lang = rules.LANGUAGES.includes(data.lang) ? data.lang : undefined;
    const facebook = str(data.facebook);
    let p;
    if (facebook) {
      const user = this.social ? this.social.verifyToken(str(data.access_token), facebook) : null;
      if (!user) throw new UserError('Facebook sign-in failed: the access token is not valid.');
      const pid = this.byFb.get(facebook);
      if (pid) {
        p = this.players.get(pid);
      } else {
        p = this.createPlayer({ pn: user.name, lang, fbid: facebook, gender: user.gender === 'male' ? 'm' : user.gender === 'female' ? 'f' : user.gender });
        // What the social network tells of the user starts the profile.
        const age = ageOn(user.birthday, this.now());
        if (age !== undefined) p.age = age;
        if (user.location) p.location = str(user.location);
      }
      const deviceid = str(data.deviceid);
      if (deviceid && !this.byDevice.has(deviceid)) this.byDevice.set(deviceid, p.pid);
    } else {
      const deviceid = str(data.deviceid);
      const pid = deviceid ? this.byDevice.get(deviceid) : undefined;
      if (pid && this.players.get(pid).fbid === undefined) {
        p = this.players.get(pid);
      } else {
        this.guestCounter += 1;
        p = this.createPlayer({ pn: `Guest${1000 + this.guestCounter}`, lang, deviceid: deviceid || undefined });
      }
    }
    if (lang) p.lang = lang;
    return p;
  }

  addExperience(p, gained) {
    let levelup = false;
    if (p.level >= rules.MAX_LEVEL) return levelup;
    p.exp += gained;
    while (p.level < rules.MAX_LEVEL && p.exp >= rules.expLimit(p.level)) {
      p.exp -= rules.expLimit(p.level);
      p.level += 1;
      levelup = true;
    }
    if (p.level >= rules.MAX_LEVEL) p.exp = Math.min(p.exp, rules.expLimit(p.level));
    return levelup;
  }

  // ---- letters -----------------------------------------------------------------------

  drawLetter(p, lang, avoid) {
    const bag = p.bags[lang];
    if (bag.length === 0) {
      for (const [l, , c] of rules.LETTERS[lang]) for (let i = 0; i < c; i++) bag.push(l);
    }
    let candidates = [];
    if (avoid) bag.forEach((l, i) => { if (!avoid.has(l)) candidates.push(i); });
    if (candidates.length === 0) candidates = bag.map((_, i) => i);
    const index = this.rng.pick(candidates);
    return bag.splice(index, 1)[0];
  }

  refillRack(p, lang) {
    const rack = p.racks[lang];
    while (rack.length < rules.RACK_SIZE) rack.push(this.drawLetter(p, lang));
  }

  // ---- boards ------------------------------------------------------------------------

  isWord(lang, word) {
    return this.words[lang].words.has(word);
  }

  seedWord(lang, size) {
    const fits = (w) => Array.from(w).length >= 3 && Array.from(w).length <= Math.min(7, size - 2);
    let pool = Object.keys(GLOSSARY[lang] || {}).filter((w) => fits(w) && this.isWord(lang, w));
    if (pool.length === 0) pool = [...this.words[lang].words].filter(fits).slice(0, 500);
    if (pool.length === 0) throw new Error(`no word of 3..7 letters for ${lang}`);
    return this.rng.pick(pool);
  }

  createBoard({ lang, type, size }) {
    const board = B.newBoard({ id: this.id(), size: size || this.rng.int(rules.MIN_SIZE, rules.MAX_SIZE), lang, type });
    const word = this.seedWord(lang, board.size);
    const letters = B.placeSeedWord(board, word);
    board.updated = this.now();
    this.boards.set(board.id, board);
    if (type === 1) this.randomBoards[lang].push(board.id);
    return { board, word, letters };
  }

  createDuelBoard(inviterPid, guestPid, lang, size) {
    const inviter = this.player(inviterPid);
    const guest = this.player(guestPid);
    if (!inviter || !guest) throw new UserError('Unknown player.');
    if (inviterPid === guestPid) throw new UserError('A duel needs two different players.');
    const language = rules.LANGUAGES.includes(lang) ? lang : inviter.lang;
    if (size !== undefined && (!Number.isInteger(size) || size < rules.MIN_SIZE || size > rules.MAX_SIZE)) {
      throw new UserError(`The board size must be ${rules.MIN_SIZE} to ${rules.MAX_SIZE}.`);
    }
    const { board } = this.createBoard({ lang: language, type: 2, size });
    board.duel = { inviter: inviterPid, guest: guestPid, points: { [inviterPid]: 0, [guestPid]: 0 }, turn: inviterPid };
    this.relation(inviterPid, guestPid).duelactive = true;
    return board;
  }

  seedWorld() {
    for (const lang of rules.LANGUAGES) {
      const bots = BOT_NAMES[lang].map((pn, i) => {
        const bot = this.createPlayer({ pn, lang, bot: true, fbid: i === 0 ? String(100000000000 + this.rng.int(0, 899999999)) : undefined });
        // Two more bots with a photo (taken from the id, so the random sequence stays as it was);
        // the last one keeps the avatar.
        if (i === 1 || i === 2) {
          bot.fbid = String(100000000000 + (parseInt(bot.pid.slice(-8), 16) % 899999999));
          this.byFb.set(bot.fbid, bot.pid);
        }
        bot.level = this.rng.int(2, 20);
        bot.bio = i === 1 ? undefined : `${pn} plays every day.`;
        if (i < 2) bot.hot = { start: Math.floor(this.now()), end: Math.floor(this.now()) + rules.HOT_SECONDS * (i + 1) };
        return bot;
      });
      // Boards on which a bot made the first move, so a new player meets an opponent.
      for (const bot of bots.slice(0, 3)) {
        const { board, word, letters } = this.createBoard({ lang, type: 1 });
        const values = rules.letterValues(lang);
        const point = Array.from(word).reduce((s, l) => s + (values[l] || 0), 0);
        board.raund = 2;
        board.lastmove = {
          letterlist: letters.map((t, i) => ({ x: t.x, y: t.y, p: i, L: t.L })),
          bio: bot.bio || '', fbid: bot.fbid || '', pn: bot.pn, level: bot.level, point, pid: bot.pid,
          wdefs: definitionsFor(lang, [word]),
        };
      }
    }
  }

  holdsBoard(p, board) {
    if (!board || board.finished) return false;
    if (board.type === 2) return board.duel.turn === p.pid;
    // A random board of another language is let go once the player changes language.
    if (board.lang !== p.lang) {
      if (board.holder === p.pid) board.holder = null;
      return false;
    }
    return board.holder === p.pid;
  }

  canTakeRandom(p, board) {
    if (board.finished) return false;
    if (board.lastmove && board.lastmove.pid === p.pid) return false;
    return !board.holder || board.holder === p.pid || this.now() - board.holderSince > HOLD_SECONDS;
  }

  duelBoardsWaiting(p) {
    return [...this.boards.values()]
      .filter((b) => b.type === 2 && !b.finished && b.duel.turn === p.pid)
      .sort((a, b) => a.updated - b.updated);
  }

  randomBoardsWaiting(p, lang) {
    return this.randomBoards[lang]
      .map((id) => this.boards.get(id))
      .filter((b) => this.canTakeRandom(p, b))
      .sort((a, b) => a.updated - b.updated);
  }

  // The board the player plays next; the same one until the player moves or passes on it.
  activeBoard(p) {
    const lang = p.lang;
    const current = this.boards.get(p.activeBoard.current);
    if (this.holdsBoard(p, current)) return current;
    let board = this.duelBoardsWaiting(p)[0];
    if (!board) {
      const waiting = this.randomBoardsWaiting(p, lang);
      board = waiting.find((b) => b.id !== p.skipBoard) || waiting[0];
      if (!board) board = this.createBoard({ lang, type: 1 }).board;
      board.holder = p.pid;
      board.holderSince = this.now();
    }
    p.activeBoard.current = board.id;
    return board;
  }

  opponentOf(p, board) {
    if (board.type === 2) return board.duel.inviter === p.pid ? board.duel.guest : board.duel.inviter;
    if (board.lastmove && board.lastmove.pid && board.lastmove.pid !== p.pid) return board.lastmove.pid;
    return null;
  }

  boardJSON(board) {
    return B.boardJSON(board, (pid) => this.player(pid));
  }

  // ---- relations ---------------------------------------------------------------------

  relation(a, b) {
    const [p1, p2] = a < b ? [a, b] : [b, a];
    const key = `${p1}|${p2}`;
    let rel = this.relations.get(key);
    if (!rel) {
      const side = () => ({
        game: { draw: 0, lost: 0, win: 0 },
        stats: { total: { point: 0, score: 0 }, monthly: { point: 0, score: 0 }, weekly: { point: 0, score: 0 } },
        duel: 0, unread: 0,
      });
      rel = { id: this.id(), p1, p2, friend: false, duelactive: false, sides: { [p1]: side(), [p2]: side() }, messages: [] };
      this.relations.set(key, rel);
    }
    return rel;
  }

  relationsOf(pid) {
    return [...this.relations.values()].filter((r) => r.p1 === pid || r.p2 === pid);
  }

  period() {
    const now = this.now();
    const d = new Date(now * 1000);
    return { week: Math.floor(now / WEEK), month: d.getUTCFullYear() * 12 + d.getUTCMonth() };
  }

  challengeJSON(rel) {
    const side = (pid) => {
      const p = this.player(pid) || {};
      const s = rel.sides[pid];
      return {
        game: { ...s.game },
        stats: { total: { ...s.stats.total }, monthly: { ...s.stats.monthly }, weekly: { ...s.stats.weekly } },
        level: p.level || 0, fbid: p.fbid || '', bio: p.bio || '', pn: p.pn || '', pid, duel: s.duel, unread: s.unread,
      };
    };
    const { week, month } = this.period();
    return { _id: rel.id, friend: rel.friend, duelactive: rel.duelactive, week, month, p1: side(rel.p1), p2: side(rel.p2) };
  }

  // Head-to-head record: the move is compared with the previous move on the board.
  recordResult(moverPid, otherPid, points, otherPoints) {
    if (!otherPid || otherPid === moverPid || !this.player(otherPid)) return;
    const rel = this.relation(moverPid, otherPid);
    const me = rel.sides[moverPid];
    const them = rel.sides[otherPid];
    for (const k of ['total', 'monthly', 'weekly']) me.stats[k].point += points;
    if (points > otherPoints) {
      me.game.win += 1; them.game.lost += 1;
      for (const k of ['total', 'monthly', 'weekly']) me.stats[k].score += 1;
    } else if (points < otherPoints) {
      me.game.lost += 1; them.game.win += 1;
      for (const k of ['total', 'monthly', 'weekly']) them.stats[k].score += 1;
    } else {
      me.game.draw += 1; them.game.draw += 1;
    }
  }

  // ---- turns -------------------------------------------------------------------------

  // Shared by moves and passes: a pass is a move without letters.
  finishTurn(p, board, placed, points, words) {
    this.refreshEnergy(p);
    const prev = board.lastmove;
    const hadPrevious = !!(prev && prev.letterlist);
    const previousPoints = hadPrevious ? prev.point : 0;
    this.spendEnergy(p, rules.ENERGY.perMove);

    const gold = placed.length ? rules.goldForMove(points, previousPoints, hadPrevious) : 0;
    const gained = placed.length ? points : 0;
    p.gold += gold;
    const levelup = this.addExperience(p, gained);
    p.stats.played += 1;
    p.stats.total += points;
    if (p.recycle > 1) p.recycle -= 1;

    if (hadPrevious) this.recordResult(p.pid, prev.pid, points, previousPoints);
    board.previousMover = prev && prev.pid ? prev.pid : null;
    for (const t of placed) board.letters[t.x][t.y] = t.L;
    board.raund += 1;
    board.lastmove = {
      letterlist: placed.map((t) => ({ x: t.x, y: t.y, p: t.p, L: t.L })),
      bio: p.bio || '', fbid: p.fbid || '', pn: p.pn, level: p.level, point: points, pid: p.pid,
      wdefs: definitionsFor(board.lang, words),
    };
    board.updated = this.now();
    board.holder = null;
    if (board.type === 2) {
      board.duel.points[p.pid] = (board.duel.points[p.pid] || 0) + points;
      board.duel.turn = board.duel.inviter === p.pid ? board.duel.guest : board.duel.inviter;
    }
    if (B.remaining(board) <= 0) this.finishBoard(board);

    p.lastPlayedBoard = board.id;
    p.skipBoard = board.id;
    p.activeBoard.current = '';
    if (!p.bot) this.activeBoard(p);
    if (this.onTurn) this.onTurn(p, board);

    return {
      point: points,
      gold,
      expdata: { levelup, level: p.level, gained, exp: { current: p.exp, limit: rules.expLimit(p.level) } },
    };
  }

  finishBoard(board) {
    board.finished = true;
    if (board.type === 1) {
      this.randomBoards[board.lang] = this.randomBoards[board.lang].filter((id) => id !== board.id);
    } else {
      const { inviter, guest, points } = board.duel;
      const rel = this.relation(inviter, guest);
      rel.duelactive = [...this.boards.values()].some((b) => b.type === 2 && !b.finished && b !== board &&
        ((b.duel.inviter === inviter && b.duel.guest === guest) || (b.duel.inviter === guest && b.duel.guest === inviter)));
      const a = points[inviter] || 0, b = points[guest] || 0;
      if (a > b) rel.sides[inviter].duel += 1;
      else if (b > a) rel.sides[guest].duel += 1;
    }
  }

  parsePlacement(p, board, letters) {
    if (!Array.isArray(letters) || letters.length === 0 || letters.length > rules.RACK_SIZE) return null;
    const rack = p.racks[board.lang];
    const slots = new Set();
    const cells = new Set();
    const placed = [];
    for (const item of letters) {
      if (!item || typeof item !== 'object') return null;
      const slot = toInt(item.p), x = toInt(item.x), y = toInt(item.y);
      const L = item.L;
      if (!Number.isInteger(slot) || slot < 0 || slot >= rack.length || slots.has(slot)) return null;
      if (typeof L !== 'string' || rack[slot] !== L) return null;
      if (!Number.isInteger(x) || !Number.isInteger(y) || x < 0 || y < 0 || x >= board.size || y >= board.size) return null;
      if (board.letters[x][y] || cells.has(`${x},${y}`)) return null;
      slots.add(slot);
      cells.add(`${x},${y}`);
      placed.push({ x, y, p: slot, L });
    }
    return placed;
  }

  playMove(p, data) {
    const board = this.activeBoard(p);
    this.refreshEnergy(p);
    if (p.energy < rules.ENERGY.perMove) return { error: 'ERROR_TEXT.INSUFFICIENT_ENERGY' };
    const placed = this.parsePlacement(p, board, data.letters);
    if (!placed) return { error: B.MOVE_ERRORS.BAD_LETTERS };
    if (placed.length > B.remaining(board)) return { error: B.MOVE_ERRORS.TOO_MANY };
    const result = B.evaluateMove(board, placed, rules.letterValues(board.lang), (w) => this.isWord(board.lang, w));
    if (!result.ok) {
      const out = { error: result.error };
      if (result.wrongWords) out.wrongwords = result.wrongWords;
      return out;
    }
    const score = this.finishTurn(p, board, placed, result.points, result.words.map((w) => w.word));
    // The used slots are emptied and the rack is topped up from the bag.
    const used = new Set(placed.map((t) => t.p));
    p.racks[board.lang] = p.racks[board.lang].filter((_, i) => !used.has(i));
    this.refillRack(p, board.lang);
    return score;
  }

  passMove(p) {
    const board = this.activeBoard(p);
    this.refreshEnergy(p);
    if (p.energy < rules.ENERGY.perMove) return { error: 'ERROR_TEXT.INSUFFICIENT_ENERGY' };
    return this.finishTurn(p, board, [], 0, []);
  }

  changeLetter(p, data) {
    const board = this.boards.get(str(data.bid));
    if (!board) throw new UserError('Unknown board.');
    const rack = p.racks[board.lang];
    const place = toInt(data.place);
    if (!Number.isInteger(place) || place < 0 || place >= rack.length || rack[place] !== data.letter) {
      throw new UserError('That letter is not on your rack.');
    }
    const price = rules.letterChangePrice(p.recycle);
    if (p.gold < price) throw new UserError('Insufficient gold.');
    const old = rack[place];
    const fresh = this.drawLetter(p, board.lang, new Set([...rack]));
    p.bags[board.lang].push(old);
    p.racks[board.lang] = rack.filter((_, i) => i !== place).concat([fresh]);
    p.gold -= price;
    p.recycle += 1;
    board.changed += 1;
    return { letters: p.racks[board.lang].slice() };
  }

  // ---- players met, hot players -----------------------------------------------------

  other(p, data, key = 'opponentid') {
    const pid = str(data[key]);
    const o = this.player(pid);
    if (!o) throw new UserError('Unknown player.');
    if (o.pid === p.pid) throw new UserError('That is you.');
    return o;
  }

  hotJSON(h) {
    const out = { pid: h.pid, pn: h.pn, gender: h.gender, start: h.hot.start, end: h.hot.end };
    if (h.fbid) out.fbid = h.fbid;
    if (h.bio !== undefined) out.bio = h.bio;
    return out;
  }

  hotLists(p) {
    const now = this.now();
    const hot = [...this.players.values()].filter((x) => x.hot.end > now).sort((a, b) => b.hot.end - a.hot.end);
    return {
      list: hot.filter((x) => x.lang === p.lang).map((x) => this.hotJSON(x)),
      extra: hot.filter((x) => x.lang !== p.lang).map((x) => this.hotJSON(x)),
    };
  }

  socialJSON(p) {
    const fblikes = {};
    for (const [id, l] of Object.entries(p.fblikes)) fblikes[id] = { name: l.name, path: l.path };
    const photos = {};
    for (const [id, ph] of Object.entries(p.photos)) photos[id] = { fb: ph.fb, path: ph.path, icon: ph.icon };
    return { fblikes, photos };
  }

  waitingBoardJSON(p, b) {
    const out = { _id: b.id, lang: b.lang, type: b.type, raund: b.raund };
    if (b.lastmove && b.lastmove.pid) {
      out.lastmove = { point: b.lastmove.point, pid: b.lastmove.pid, pn: b.lastmove.pn, fbid: b.lastmove.fbid || '' };
    }
    if (b.type === 2) {
      const side = (pid) => {
        const x = this.player(pid) || {};
        return { fbid: x.fbid || '', pid, pn: x.pn || '', point: b.duel.points[pid] || 0 };
      };
      out.duel = { guest: side(b.duel.guest), inviter: side(b.duel.inviter) };
    }
    return out;
  }

  waitingBoards(p, count) {
    const boards = [...this.duelBoardsWaiting(p), ...this.randomBoardsWaiting(p, p.lang)];
    return boards.slice(0, count > 0 ? count : 20).map((b) => this.waitingBoardJSON(p, b));
  }
}

module.exports = { Game };
