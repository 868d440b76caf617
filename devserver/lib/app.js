'use strict';
// The dev server: Socket.IO game protocol, admin API, probe page and (optionally) the
// social-network endpoints, all on one loopback port.
const fs = require('fs');
const http = require('http');
const https = require('https');
const path = require('path');
const { Server } = require('socket.io');
const { Rng } = require('./rng');
const { Clock } = require('./clock');
const { Game } = require('./game');
const { UserError } = require('./values');
const { ENTRIES } = require('./catalogue');
const { loadWordLists } = require('./words');
const { createAdmin } = require('./admin');
const { createPictures } = require('./pictures');
const { createHotWorld } = require('./hot');
const { createAds } = require('./economy');
const { createPush } = require('./push');
const { refusalIn } = require('./refusals');
const { isLoopbackHost, sendJSON } = require('./http-util');
const { saveState, loadState } = require('./state');
const { createWebPages } = require('./web');

const DEFAULTS = {
  port: 0,
  host: '127.0.0.1',
  seed: undefined,
  adminToken: '',
  probePath: '/probe',
  probeMarker: 'LETTROVEX-PROBE-OK',
  pingInterval: 25000,
  pingTimeout: 20000,
  maxPayload: 8 * 1024 * 1024,
  wordDirs: [path.join(__dirname, '..', '..', 'resources')],
  verbose: false,
  social: undefined,
  bots: false,
  botDelay: 1500,
  pushKeepalive: 30000,
  pictures: 'ok', // or a kind of bad picture every picture is served as (lib/pictures.js)
  hotRotation: undefined, // seconds between the bots' hot turns; default 120 with --bots, else off
  botInvites: 30,
  welcomePresent: false,
  // socket.io's connection state recovery: how long a dropped connection's session and the
  // packets sent meanwhile are kept for its return (0: off).
  recoveryMs: 120000,
  stateFile: undefined, // the world survives a restart in this file
};

const REPLY_CACHE_SIZE = 256;

class Faults {
  constructor() {
    this.clear();
    this.pingsStopped = false;
  }

  clear() {
    this.dropAcks = { count: 0, code: null };
    this.dropRequests = { count: 0, code: null };
    this.dropReplies = { count: 0, code: null };
    this.repeatReplies = { count: 0, code: null };
    this.delay = { ack: 0, reply: 0, count: null };
    this.failNext = new Map(); // code -> { count, error }
  }

  // Uses up one unit of a counted fault that applies to this code.
  take(fault, code) {
    if (fault.count > 0 && (!fault.code || fault.code === code)) {
      fault.count -= 1;
      return true;
    }
    return false;
  }

  takeDelay() {
    const { ack, reply, count } = this.delay;
    if (!ack && !reply) return { ack: 0, reply: 0 };
    if (count !== null) {
      if (count <= 0) return { ack: 0, reply: 0 };
      this.delay.count -= 1;
    }
    return { ack, reply };
  }

  takeFailure(code) {
    const f = this.failNext.get(code);
    if (!f || f.count <= 0) return null;
    f.count -= 1;
    if (f.count <= 0) this.failNext.delete(code);
    return f.error;
  }
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function createDevServer(options = {}) {
  const opts = { ...DEFAULTS, ...Object.fromEntries(Object.entries(options).filter(([, v]) => v !== undefined)) };
  if (!isLoopbackHost(opts.host)) throw new Error(`refusing to listen on ${opts.host}: loopback addresses only`);
  const log = opts.verbose ? (...a) => process.stderr.write(`${a.join(' ')}\n`) : () => {};

  const clock = opts.clock || new Clock();
  const rng = new Rng(opts.seed);
  const words = loadWordLists(opts.wordDirs);
  const faults = new Faults();
  const probe = { mode: 'ok' };
  const pictures = createPictures({ mode: opts.pictures });
  let social = null;
  try {
    // The social-network endpoints are optional so the protocol core stands on its own.
    const { createSocial } = require('./social');
    social = createSocial({ clock, pictures, ...(opts.social || {}) });
  } catch (e) {
    if (e.code !== 'MODULE_NOT_FOUND') throw e;
  }
  const game = new Game({ rng, clock, words, social });
  const hot = createHotWorld(game, { rotationSeconds: opts.hotRotation ?? (opts.bots ? 120 : 0) });
  game.hot = hot;
  game.ads = createAds({ clock });
  const push = createPush({ clock, keepalive: opts.pushKeepalive });
  // Requests and messages reach the addressee's push topic too, connected or not.
  game.meeting.on('request', (kind, req) =>
    push.notifyPlayer(game.player(req.guest), kind === 'duel' ? 'OA_DUL' : 'OA_FRN', game.player(req.inviter)));
  game.meeting.on('message', (m, from, to) => push.notifyPlayer(to, 'OA_MSG', from, m.content));
  game.welcomePresent = opts.welcomePresent;
  const bots = opts.bots ? require('./bots').startBots(game, { delay: opts.botDelay }) : null;

  const sessions = new Map(); // socket id -> pid
  const playerSockets = new Map(); // pid -> Set(socket)
  const replyCache = new Map(); // pid -> Map(code:hash -> reply)
  const owed = new Map(); // pid -> replies that found their connection closed
  const requestCounts = new Map(); // pid -> { code: requests answered }
  if (opts.stateFile) loadState(opts.stateFile, { game, clock, replyCache });
  const recovery = opts.recoveryMs > 0;

  const lastPlayerOf = new Map(); // socket id -> pid, kept after the socket closes
  const bind = (socket, pid) => {
    unbind(socket);
    lastPlayerOf.set(socket.id, pid);
    sessions.set(socket.id, pid);
    socket.data.pid = pid; // kept by connection state recovery
    if (!playerSockets.has(pid)) playerSockets.set(pid, new Set());
    playerSockets.get(pid).add(socket);
  };
  function unbind(socket) {
    const pid = sessions.get(socket.id);
    if (pid === undefined) return;
    sessions.delete(socket.id);
    const set = playerSockets.get(pid);
    if (set) {
      set.delete(socket);
      if (set.size === 0) playerSockets.delete(pid);
    }
  }

  game.pushes = (pid, event, payload) => {
    for (const s of playerSockets.get(pid) || []) s.emit(event, payload);
  };
  game.broadcast = (exceptPid, event, payload) => {
    for (const [pid, set] of playerSockets) if (pid !== exceptPid) for (const s of set) s.emit(event, payload);
  };
  // Every connected player of a language; the payload is built for each recipient.
  game.pushToLanguage = (lang, event, payloadFor) => {
    for (const [pid, set] of playerSockets) {
      const p = game.player(pid);
      if (p && p.lang === lang) for (const s of set) s.emit(event, payloadFor(p));
    }
  };
  const meetingBots = opts.bots
    ? require('./meeting-bots').startMeetingBots(game, { delay: opts.botDelay, inviteSeconds: opts.botInvites, online: () => [...playerSockets.keys()] })
    : null;

  const cached = (pid, key) => (replyCache.get(pid) || new Map()).get(key);
  const remember = (pid, key, reply) => {
    if (!replyCache.has(pid)) replyCache.set(pid, new Map());
    const m = replyCache.get(pid);
    m.set(key, reply);
    if (m.size > REPLY_CACHE_SIZE) m.delete(m.keys().next().value);
  };

  // Works out the reply body ({data} or {error}) or null when the session is missing.
  function answer(socket, code, envelope) {
    const entry = ENTRIES.get(code);
    const data = envelope.data && typeof envelope.data === 'object' && !Array.isArray(envelope.data) ? envelope.data : {};
    const pid = sessions.get(socket.id);
    if (entry.needsSession && (pid === undefined || !game.player(pid))) return null;
    const key = `${code}:${envelope.hash}`;
    if (pid !== undefined && entry.needsSession) {
      // A resent request (same hash) gets the first answer again instead of running twice.
      const previous = cached(pid, key);
      if (previous) return previous;
    }
    const failure = faults.takeFailure(code);
    let reply;
    if (failure !== null) reply = { error: failure };
    else {
      try {
        if (code === 'LG_LV') {
          const p = game.signIn(data);
          bind(socket, p.pid);
          reply = { data: { player: game.playerJSON(p) }, signedIn: p.pid };
        } else {
          reply = { data: entry.handler(game, game.player(pid), data) };
        }
      } catch (e) {
        // Refusals are read in the language the player plays in (a sign-in's own language first).
        const player = pid !== undefined ? game.player(pid) : undefined;
        const lang = code === 'LG_LV' && typeof data.lang === 'string' ? data.lang : player && player.lang;
        if (e instanceof UserError) reply = { error: refusalIn(lang, e.message) };
        else {
          process.stderr.write(`devserver: ${code} failed: ${e.stack}\n`);
          reply = { error: refusalIn(lang, 'The server could not handle this request.') };
        }
      }
    }
    if (pid !== undefined && entry.needsSession) remember(pid, key, reply);
    const counted = reply.signedIn || pid;
    if (counted !== undefined) {
      if (!requestCounts.has(counted)) requestCounts.set(counted, {});
      const c = requestCounts.get(counted);
      c[code] = (c[code] || 0) + 1;
    }
    return reply;
  }

  async function onRequest(socket, code, envelope) {
    if (!envelope || typeof envelope !== 'object' || typeof envelope.hash !== 'string') {
      log(`ignoring ${code} without a hash`);
      return;
    }
    if (faults.take(faults.dropRequests, code)) {
      log(`dropped request ${code} ${envelope.hash}`);
      return;
    }
    const delay = faults.takeDelay();
    const reply = answer(socket, code, envelope);
    if (reply && faults.take(faults.dropReplies, code)) {
      // Done, but the answer is lost on the way back: no acknowledgement and no reply.
      log(`${code} ${envelope.hash} done, answer dropped`);
      return;
    }
    const sendAck = !faults.take(faults.dropAcks, code);
    log(`${code} ${envelope.hash} ${reply ? (reply.error ? `error ${reply.error}` : 'ok') : 'no session'}`);
    if (delay.ack > 0) await sleep(delay.ack);
    const ackDelivered = sendAck && socket.connected;
    if (sendAck) socket.emit('_RCA_', { hash: envelope.hash });
    if (!reply) {
      socket.emit('SR_SC', { action: code, data: envelope });
      return;
    }
    if (delay.reply > 0) await sleep(delay.reply);
    const { signedIn, ...body } = reply;
    const payload = { hash: envelope.hash, servertime: clock.now(), ...body };
    const pid = sessions.get(socket.id);
    if (!socket.connected) {
      // With connection state recovery the reply is kept for the connection's return (and
      // reaches it at once if it is back already). A client that got the acknowledgement
      // will not resend this request: the reply is also kept for its next sign-in, in case
      // the connection never comes back. (Unacknowledged requests come again and meet the
      // reply cache.)
      if (recovery) socket.emit(code, payload);
      const owner = signedIn || pid || lastPlayerOf.get(socket.id);
      if ((ackDelivered || recovery) && owner && code !== 'LG_LV') {
        if (!owed.has(owner)) owed.set(owner, []);
        owed.get(owner).push({ code, payload, socketId: recovery ? socket.id : null });
        if (owed.get(owner).length > REPLY_CACHE_SIZE) owed.get(owner).shift();
      }
      return;
    }
    socket.emit(code, payload);
    if (faults.take(faults.repeatReplies, code)) socket.emit(code, payload);
    if (signedIn && owed.has(signedIn)) {
      const list = owed.get(signedIn);
      owed.delete(signedIn);
      for (const r of list) socket.emit(r.code, { ...r.payload, servertime: clock.now() });
    }
  }

  // Lets the admin API stop the server's pings; the connection then looks dead to the client.
  function patchPings(conn) {
    const sendPacket = conn.sendPacket.bind(conn);
    const resetPingTimeout = conn.resetPingTimeout.bind(conn);
    conn.sendPacket = (type, ...rest) => {
      if (type === 'ping' && faults.pingsStopped) {
        conn.lvPingSkipped = true;
        return;
      }
      return sendPacket(type, ...rest);
    };
    conn.resetPingTimeout = () => {
      if (conn.lvPingSkipped && faults.pingsStopped) return;
      return resetPingTimeout();
    };
  }

  function resumePings() {
    for (const socket of io.sockets.sockets.values()) {
      const conn = socket.conn;
      if (conn.lvPingSkipped) {
        conn.lvPingSkipped = false;
        if (conn.pingIntervalTimer) conn.pingIntervalTimer.refresh();
      }
    }
  }

  const admin = createAdmin({
    token: opts.adminToken, game, faults, clock, probe, social, pictures, hot, ads: game.ads, push, requestCounts,
    sockets: () => io.sockets.sockets,
    sessions, playerSockets, unbind, resumePings,
  });

  function probePage(res) {
    const headers = { 'Content-Type': 'text/html; charset=utf-8', 'Cache-Control': 'no-store' };
    if (probe.mode === 'error') { res.writeHead(503, headers); res.end(); return; }
    if (probe.mode === 'empty') { res.writeHead(200, headers); res.end(); return; }
    const marker = probe.mode === 'nomarker' ? '' : `<!-- ${opts.probeMarker} -->`;
    res.writeHead(200, headers);
    res.end(`<!DOCTYPE html>${marker}\n<html><head><title>Connectivity probe</title></head><body>ok</body></html>\n`);
  }

  // With a certificate and key the same endpoints are served over TLS (wss:// and https://).
  const tls = opts.tlsCert && opts.tlsKey ? { cert: fs.readFileSync(opts.tlsCert), key: fs.readFileSync(opts.tlsKey) } : null;
  const webPages = opts.webDir ? createWebPages(opts.webDir) : null;
  const handler = (req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    if (webPages && webPages.handle(req, res, url)) return undefined;
    if (url.pathname.startsWith('/admin/')) return admin.handle(req, res, url);
    if (req.method === 'GET' && url.pathname === opts.probePath) return probePage(res);
    if (pictures.handle(req, res, url)) return undefined;
    if (social && social.handle(req, res, url)) return undefined;
    if (game.ads.handle(req, res, url)) return undefined;
    if (push.handle(req, res, url)) return undefined;
    sendJSON(res, 404, { error: 'not found' });
    return undefined;
  };
  const httpServer = tls ? https.createServer(tls, handler) : http.createServer(handler);

  const io = new Server(httpServer, {
    pingInterval: opts.pingInterval,
    pingTimeout: opts.pingTimeout,
    maxHttpBufferSize: opts.maxPayload,
    serveClient: false,
    ...(recovery ? { connectionStateRecovery: { maxDisconnectionDuration: opts.recoveryMs, skipMiddlewares: true } } : {}),
  });

  io.on('connection', (socket) => {
    patchPings(socket.conn);
    log(`connected ${socket.id}${socket.recovered ? ' (recovered)' : ''}`);
    if (socket.recovered) {
      // The same session again: its player, and the replies kept for it were replayed.
      if (socket.data.pid && game.player(socket.data.pid)) bind(socket, socket.data.pid);
      for (const [owner, list] of owed) {
        const rest = list.filter((r) => r.socketId !== socket.id);
        if (rest.length) owed.set(owner, rest);
        else owed.delete(owner);
      }
    }
    socket.onAny((event, arg) => {
      if (ENTRIES.has(event)) onRequest(socket, event, arg);
      else if (event === 'echo') socket.emit('echo', arg);
    });
    socket.on('disconnect', (reason) => {
      log(`disconnected ${socket.id} (${reason})`);
      unbind(socket);
      // Long enough for a delayed reply to find its owner.
      setTimeout(() => lastPlayerOf.delete(socket.id), 60000).unref();
    });
  });

  await new Promise((resolve, reject) => {
    httpServer.once('error', reject);
    httpServer.listen(opts.port, opts.host, resolve);
  });
  {
    const { port } = httpServer.address();
    const host = opts.host.includes(':') ? `[${opts.host}]` : opts.host;
    require('./profiles').seedBotProfiles(game, `${tls ? 'https' : 'http'}://${host}:${port}`);
  }
  hot.start();

  return {
    port: httpServer.address().port,
    tls: !!tls,
    game, faults, clock, io, httpServer, sessions, social, words, push,
    close: () => new Promise((resolve) => {
      if (bots) bots.stop();
      hot.stop();
      pictures.stop();
      push.close();
      if (meetingBots) meetingBots.stop();
      if (opts.stateFile) saveState(opts.stateFile, { game, clock, replyCache });
      io.close(() => resolve());
      httpServer.closeAllConnections?.();
    }),
  };
}

module.exports = { createDevServer, DEFAULTS };
