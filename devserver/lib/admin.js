'use strict';
// The admin API: fault injection and pushes for tests. Loopback callers only, and only
// with the token the server was started with.
const { isLoopbackAddress, safeEqual, sendJSON, readBody } = require('./http-util');
const { ENTRIES } = require('./catalogue');
const { UserError } = require('./values');
const rules = require('./rules');

const PUSH_EVENTS = ['OA_MSG', 'OA_DUL', 'OA_FRN', 'OA_NOT', 'OA_HPA', 'OA_HPR', 'OA_HPL', 'OA_NFU', 'SR_SC', '_RCA_'];

class HttpError extends Error {
  constructor(status, message) {
    super(message);
    this.status = status;
  }
}

const nonNegative = (v, name) => {
  const n = v === undefined ? 0 : Number(v);
  if (!Number.isFinite(n) || n < 0) throw new HttpError(400, `${name} must be a number >= 0`);
  return Math.floor(n);
};

function createAdmin(ctx) {
  const { game, faults, clock, probe } = ctx;

  // The sockets a command is aimed at: {socket: id} | {pid} | {all: true}.
  function targets(body) {
    const all = [...ctx.sockets().values()];
    if (body.all === true) return all;
    if (typeof body.socket === 'string') return all.filter((s) => s.id === body.socket);
    if (typeof body.pid === 'string') return [...(ctx.playerSockets.get(body.pid) || [])];
    throw new HttpError(400, 'name a target: "socket", "pid" or "all": true');
  }

  // A payload of the right shape for each push, so tests need not build one.
  function samplePush(event, body) {
    const p = game.player(body.pid) || [...game.players.values()].find((x) => x.bot);
    const from = [...game.players.values()].find((x) => x.bot && x !== p) || p;
    const request = () => game.meeting.requestJSON({ id: game.id(), guest: p.pid, inviter: from.pid, time: Math.floor(clock.now()), lang: p.lang });
    switch (event) {
      case 'OA_MSG': {
        const message = { mid: game.id(), time: clock.now(), sender: from.pid, type: 1, content: 'Hello!', pn: from.pn };
        if (from.fbid) message.fbid = from.fbid;
        return { data: { message } };
      }
      case 'OA_DUL':
      case 'OA_FRN':
        return { data: { request: request() } };
      case 'OA_NOT':
        return { data: { notification: { type: 'info', title: 'Lettrovex', content: 'A message from the server.' } } };
      case 'OA_HPA':
        return { data: { hot: game.hotJSON(from) } };
      case 'OA_HPL':
        return { data: game.hotLists(p) };
      case 'OA_HPR':
        return { data: { pid: from.pid } };
      case 'OA_NFU':
        return { data: {} };
      default:
        throw new HttpError(400, `${event} needs a "payload"`);
    }
  }

  const commands = {
    'GET clients': () => ({
      clients: [...ctx.sockets().values()].map((s) => ({ socket: s.id, pid: ctx.sessions.get(s.id) || null })),
    }),
    'GET reports': () => ({ reports: (game.reports || []).map((r) => ({ ...r })) }),
    'GET players': () => ({
      players: [...game.players.values()].map((p) => ({ pid: p.pid, pn: p.pn, lang: p.lang, bot: p.bot, fbid: p.fbid || null, bio: p.bio ?? null })),
    }),
    'POST drop-acks': (b) => {
      faults.dropAcks = { count: nonNegative(b.count ?? 1, 'count'), code: b.code || null };
      return { dropAcks: faults.dropAcks };
    },
    'POST drop-requests': (b) => {
      faults.dropRequests = { count: nonNegative(b.count ?? 1, 'count'), code: b.code || null };
      return { dropRequests: faults.dropRequests };
    },
    'POST drop-replies': (b) => {
      faults.dropReplies = { count: nonNegative(b.count ?? 1, 'count'), code: b.code || null };
      return { dropReplies: faults.dropReplies };
    },
    'POST repeat-replies': (b) => {
      faults.repeatReplies = { count: nonNegative(b.count ?? 1, 'count'), code: b.code || null };
      return { repeatReplies: faults.repeatReplies };
    },
    'POST delay': (b) => {
      faults.delay = {
        ack: nonNegative(b.ack, 'ack'), reply: nonNegative(b.reply, 'reply'),
        count: b.count === undefined || b.count === null ? null : nonNegative(b.count, 'count'),
      };
      return { delay: faults.delay };
    },
    'POST fail-next': (b) => {
      if (!ENTRIES.has(b.code)) throw new HttpError(400, 'unknown request code');
      const error = typeof b.error === 'string' && b.error ? b.error : 'Injected failure.';
      faults.failNext.set(b.code, { count: nonNegative(b.count ?? 1, 'count'), error });
      return { code: b.code, error };
    },
    'POST pings': (b) => {
      if (typeof b.enabled !== 'boolean') throw new HttpError(400, '"enabled" must be true or false');
      faults.pingsStopped = !b.enabled;
      if (b.enabled) ctx.resumePings();
      return { pings: b.enabled };
    },
    'POST clear': () => {
      faults.clear();
      faults.pingsStopped = false;
      ctx.resumePings();
      probe.mode = 'ok';
      return {};
    },
    'POST close-socket': (b) => {
      const list = targets(b);
      const mode = b.mode || 'transport';
      if (!['transport', 'disconnect'].includes(mode)) throw new HttpError(400, 'mode is "transport" or "disconnect"');
      for (const s of list) {
        // "transport" drops the connection underneath, as a network failure would;
        // "disconnect" is the server's orderly Socket.IO disconnect.
        if (mode === 'transport') s.conn.close();
        else s.disconnect(true);
      }
      return { closed: list.map((s) => s.id) };
    },
    'POST close-session': (b) => {
      const list = targets(b);
      for (const s of list) {
        ctx.unbind(s);
        s.data.pid = undefined; // nor does a recovered connection find it again
      }
      return { closed: list.map((s) => s.id) };
    },
    'POST push': (b) => {
      if (typeof b.event !== 'string' || !b.event) throw new HttpError(400, '"event" is required');
      const list = targets(b);
      let payload = b.payload;
      if (payload === undefined && b.data !== undefined) payload = { data: b.data };
      if (payload === undefined) {
        if (!PUSH_EVENTS.includes(b.event)) throw new HttpError(400, `unknown push ${b.event}; give a "payload"`);
        payload = samplePush(b.event, b);
      }
      if (b.pad !== undefined) {
        // Makes a large push without a large request: "pad" bytes of filler in "data"."pad".
        const pad = Number(b.pad);
        if (!Number.isInteger(pad) || pad < 0 || pad > 64 * 1024 * 1024) throw new HttpError(400, '"pad" is a byte count up to 64 MiB');
        payload = { ...payload, data: { ...(payload.data || {}), pad: 'x'.repeat(pad) } };
      }
      const repeat = b.repeat === undefined ? 1 : Number(b.repeat);
      if (!Number.isInteger(repeat) || repeat < 1 || repeat > 100000) throw new HttpError(400, '"repeat" is a whole number from 1 to 100000');
      // Repeats stream out in rounds of 50 (fewer for large pushes: about 16 MiB a round), so that
      // they keep arriving while the test acts; the first round of a repeat waits for this reply
      // to be on its way, which a loaded machine would otherwise hold back past the caller's patience.
      let left = repeat;
      const perRound = Math.max(1, Math.min(50, Math.floor((16 * 1024 * 1024) / Math.max(1, Number(b.pad) || 0))));
      const round = () => {
        for (let i = 0; i < perRound && left > 0; i++, left--) for (const s of list) if (s.connected) s.emit(b.event, payload);
        if (left > 0) setImmediate(round);
      };
      if (repeat > 1) setImmediate(round);
      else round();
      return { sent: list.map((s) => s.id), payload: repeat > 1 ? undefined : payload, repeat };
    },
    'POST duel': (b) => {
      const size = b.size === undefined ? undefined : Number(b.size);
      const board = game.createDuelBoard(b.inviter, b.guest, b.lang, size);
      return { board: game.boardJSON(board) };
    },
    // A new guest player, as a sign-in from a new device makes one (for tests that need people).
    'POST guest': (b) => {
      const p = game.signIn({ deviceid: '', lang: rules.LANGUAGES.includes(b.lang) ? b.lang : 'en' });
      if (typeof b.pn === 'string' && b.pn.trim()) p.pn = b.pn.trim().slice(0, 40);
      if (typeof b.bio === 'string') {
        try {
          p.bio = require('./profiles').checkBio(b.bio);
        } catch (e) {
          throw new HttpError(400, e.message);
        }
      }
      return { player: game.playerJSON(p) };
    },
    // A chat message from one player to another, stored and pushed as if it had been sent.
    'POST message': (b) => {
      const from = game.player(b.from);
      const to = game.player(b.to);
      if (!from || !to || from === to) throw new HttpError(404, 'name two players: "from" and "to"');
      if (typeof b.content !== 'string' || !b.content.trim()) throw new HttpError(400, '"content" is required');
      return { message: game.meeting.messageJSON(game.meeting.deliver(from, to, b.content)) };
    },
    // A real, stored request from one player to another (not charged), pushed to the guest.
    'POST invite': (b) => {
      const inviter = game.player(b.inviter);
      const guest = game.player(b.guest);
      if (!inviter || !guest) throw new HttpError(404, 'unknown player');
      if (inviter === guest) throw new HttpError(400, 'a player cannot invite himself');
      if (!['duel', 'friend'].includes(b.kind)) throw new HttpError(400, '"kind" is "duel" or "friend"');
      const req = game.meeting.invite(b.kind, inviter, guest, b.lang);
      return { request: game.meeting.requestJSON(req) };
    },
    // Hands a player a board to play next (as if the server had chosen it).
    'POST hand': (b) => {
      const p = game.player(b.pid);
      const board = game.boards.get(b.bid);
      if (!p || !board) throw new HttpError(404, 'unknown player or board');
      if (board.finished) throw new HttpError(400, 'the board is finished');
      if (board.type === 1) {
        board.holder = p.pid;
        board.holderSince = game.now();
      }
      p.activeBoard.current = board.id;
      return { board: game.boardJSON(board) };
    },
    'POST player': (b) => {
      const p = game.player(b.pid);
      if (!p) throw new HttpError(404, 'unknown player');
      for (const k of ['energy', 'gold', 'gem', 'level', 'recycle']) {
        if (b[k] !== undefined) p[k] = nonNegative(b[k], k);
      }
      if (b.exp !== undefined) p.exp = nonNegative(b.exp, 'exp');
      if (b.energyupdatetime !== undefined) p.energyupdatetime = Number(b.energyupdatetime);
      if (b.lang !== undefined) {
        if (!rules.LANGUAGES.includes(b.lang)) throw new HttpError(400, 'unknown language');
        p.lang = b.lang;
      }
      if (b.letters !== undefined) {
        const lang = rules.LANGUAGES.includes(b.rackLang) ? b.rackLang : p.lang;
        const values = rules.letterValues(lang);
        if (!Array.isArray(b.letters) || b.letters.length !== rules.RACK_SIZE || !b.letters.every((l) => l in values)) {
          throw new HttpError(400, `letters must be ${rules.RACK_SIZE} letters of ${lang}`);
        }
        p.racks[lang] = b.letters.slice();
      }
      return { player: game.playerJSON(p), letters: p.racks, activeBoard: p.activeBoard.current || null };
    },
    'GET board': (b, url) => {
      const board = game.boards.get(url.searchParams.get('id') || '');
      if (!board) throw new HttpError(404, 'unknown board');
      return { board: game.boardJSON(board) };
    },
    'POST clock': (b) => {
      const advance = Number(b.advance);
      if (!Number.isFinite(advance) || advance < 0) throw new HttpError(400, '"advance" must be seconds >= 0');
      const now = clock.advance(advance);
      if (ctx.hot) ctx.hot.tick(); // periods that ended meanwhile are announced now
      return { now };
    },
    'POST hot': (b) => {
      const p = game.player(b.pid);
      if (!p) throw new HttpError(404, 'unknown player');
      const seconds = Number(b.seconds);
      if (!Number.isFinite(seconds) || seconds <= 0) throw new HttpError(400, '"seconds" must be a number > 0');
      ctx.hot.makeHot(p, Math.floor(seconds));
      return { hot: game.hotJSON(p) };
    },
    'POST pictures': (b) => ctx.pictures.configure(b),
    'POST probe': (b) => {
      if (!['ok', 'nomarker', 'empty', 'error'].includes(b.mode)) throw new HttpError(400, 'mode is ok, nomarker, empty or error');
      probe.mode = b.mode;
      return { mode: probe.mode };
    },
    'POST present': (b) => {
      const p = game.player(b.pid);
      if (!p) throw new HttpError(404, 'unknown player');
      const present = require('./economy').addPresent(game, p, {
        title: b.title, gold: nonNegative(b.gold, 'gold'), gem: nonNegative(b.gem, 'gem'),
      });
      return { present }; // with its title in every language ("titles")
    },
    'GET ads': () => ctx.ads.configure({}),
    'POST ads': (b) => ctx.ads.configure(b),
    // The requests a player's connections made, by code.
    'GET requests': (b, url) => {
      const pid = url.searchParams.get('pid') || '';
      if (!game.player(pid)) throw new HttpError(404, 'unknown player');
      return { counts: { ...(ctx.requestCounts.get(pid) || {}) } };
    },
    // A player's push id and what the push-notification service keeps and sends for a topic.
    'GET push': (b, url) => {
      const p = game.player(url.searchParams.get('pid') || '');
      const topic = url.searchParams.get('topic') || (p ? p.onesignal : '') || '';
      return {
        topic,
        registrations: p ? p.pushRegistrations || 0 : undefined,
        subscribers: ctx.push.subscribers(topic),
        streams: ctx.push.streams(topic),
        messages: ctx.push.messages(topic),
      };
    },
    // A notification published straight to a topic, and the topic's open streams cut (as a
    // network failure would), for tests of the client's subscription.
    'POST push-message': (b) => {
      const m = ctx.push.publish(b.topic, { title: b.title, message: b.message, tags: b.tags });
      if (!m) throw new HttpError(400, '"topic" is 1 to 64 of A-Z a-z 0-9 - _');
      return { message: m };
    },
    'POST push-drop': (b) => ({ dropped: ctx.push.drop(String(b.topic || '')) }),
    'POST push-fault': (b) => {
      if (!ctx.push.setFault(String(b.topic || ''), String(b.fault || ''))) {
        throw new HttpError(400, '"fault" is "", "close", "long-line" or "deep"');
      }
      return { ok: true };
    },
    'POST social': (b) => {
      if (!ctx.social) throw new HttpError(404, 'social endpoints are not available');
      return ctx.social.configure(b);
    },
  };

  function authorised(req) {
    if (!ctx.token) return { status: 403, error: 'the admin API is disabled: start the server with --admin-token' };
    const header = req.headers.authorization || '';
    const given = header.startsWith('Bearer ') ? header.slice(7) : req.headers['x-admin-token'] || '';
    if (!given || !safeEqual(given, ctx.token)) return { status: 401, error: 'bad admin token' };
    return null;
  }

  async function handle(req, res, url) {
    if (!isLoopbackAddress(req.socket.remoteAddress)) return sendJSON(res, 403, { error: 'loopback only' });
    const refusal = authorised(req);
    if (refusal) return sendJSON(res, refusal.status, { error: refusal.error });
    const command = commands[`${req.method} ${url.pathname.slice('/admin/'.length)}`];
    if (!command) return sendJSON(res, 404, { error: 'unknown admin command' });
    try {
      let body = {};
      if (req.method === 'POST') {
        const text = await readBody(req);
        if (text.trim()) body = JSON.parse(text);
        if (!body || typeof body !== 'object' || Array.isArray(body)) throw new HttpError(400, 'the body must be a JSON object');
      }
      return sendJSON(res, 200, { ok: true, ...command(body, url) });
    } catch (e) {
      const status = e instanceof SyntaxError ? 400 : e instanceof UserError ? 400 : e.status || 500;
      if (status === 500) process.stderr.write(`devserver: admin failed: ${e.stack}\n`);
      return sendJSON(res, status, { error: e.message });
    }
  }

  return { handle };
}

module.exports = { createAdmin, PUSH_EVENTS };
