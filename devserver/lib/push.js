'use strict';
// The push-notification service: the stand-in for the service that reaches players who are not
// in the client. Its wire format is the JSON stream of ntfy-style servers, so that a deployment
// can point the client at such a server instead:
//
//   GET /push/<topic>/json[?since=<id>|all|<unix time>][&poll=1]
//
// keeps the response open and writes one JSON object per line: {"id","time","event":"open",
// "topic"} first, {"event":"keepalive"} every keepalive interval, and one {"event":"message",
// "title","message","tags"?,"click"?} per notification published to the topic. `since` first
// replays the kept messages after that one (a subscriber that reconnects misses nothing);
// `poll=1` answers the kept messages and ends. A topic is the device's push id: the client
// makes it (long and random, it is what addresses the device) and registers it with "ONE_S".
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const { UserError } = require('./values');

const TOPIC = /^[A-Za-z0-9_-]{1,64}$/;
const KEEP_MESSAGES = 50;
const KEEP_SECONDS = 12 * 3600;
const MAX_FIELD = 1024;

// The notification texts in the player's language, from the client's text table (the same
// words the in-game banner uses); English built in when the table cannot be read.
const BUILT_IN = {
  NOTIFICATION_TITLE_DUEL_REQUEST: { en: 'Received A Duel Request' },
  NOTIFICATION_DESC_DUEL_REQUEST: { en: 'Player named %V0% wants to play with you one on one.' },
  NOTIFICATION_TITLE_FRIENDSHIP_REQUEST: { en: 'Received A Friendship Request' },
  NOTIFICATION_DESC_FRIENDSHIP_REQUEST: { en: 'Player named %V0% wants to be friend with you.' },
};

function loadTexts(file) {
  try {
    const table = JSON.parse(fs.readFileSync(file, 'utf8'));
    const out = {};
    for (const key of Object.keys(BUILT_IN)) out[key] = { ...BUILT_IN[key], ...(table[key] || {}) };
    return out;
  } catch (e) {
    return BUILT_IN;
  }
}

const clip = (s) => {
  const chars = Array.from(String(s === undefined || s === null ? '' : s));
  return chars.length > MAX_FIELD ? `${chars.slice(0, MAX_FIELD - 1).join('')}…` : chars.join('');
};

function createPush({ clock, keepalive = 30000, textsFile } = {}) {
  const texts = loadTexts(textsFile || path.join(__dirname, '..', '..', 'resources', 'texts.json'));
  const topics = new Map(); // topic -> { messages: [], subscribers: Set(res), streams, fault }
  let published = 0;
  const now = () => (clock ? clock.now() : Date.now() / 1000);

  const topicOf = (name) => {
    if (!topics.has(name)) topics.set(name, { messages: [], subscribers: new Set(), streams: 0, fault: '' });
    return topics.get(name);
  };
  // Random, as on a real service: ids stay unique across restarts of the server.
  const nextId = () => crypto.randomBytes(9).toString('base64url');
  const line = (res, obj) => res.write(`${JSON.stringify(obj)}\n`);

  function prune(t) {
    const oldest = now() - KEEP_SECONDS;
    while (t.messages.length > KEEP_MESSAGES || (t.messages.length && t.messages[0].time < oldest)) t.messages.shift();
  }

  // Messages to replay for `since`: after a known id, after a time, all, or none.
  function replay(t, since) {
    if (since === null || since === '') return [];
    if (since === 'all') return t.messages.slice();
    const at = t.messages.findIndex((m) => m.id === since);
    if (at >= 0) return t.messages.slice(at + 1);
    const time = Number(since);
    if (Number.isFinite(time) && /^\d+$/.test(since)) return t.messages.filter((m) => m.time > time);
    // An id the service no longer keeps: everything it still has.
    return t.messages.slice();
  }

  function publish(topic, { title, message, tags, click } = {}) {
    if (!TOPIC.test(String(topic))) return null;
    const t = topicOf(topic);
    const m = { id: nextId(), time: Math.floor(now()), event: 'message', topic, title: clip(title), message: clip(message) };
    if (Array.isArray(tags) && tags.length) m.tags = tags.map(clip).slice(0, 5);
    if (click) m.click = clip(click);
    t.messages.push(m);
    prune(t);
    published += 1;
    for (const res of t.subscribers) line(res, m);
    return m;
  }

  // What a player is told when something is addressed to them while they may be away.
  function text(key, lang, name) {
    const entry = texts[key] || {};
    return (entry[lang] || entry.en || '').replace('%V0%', name);
  }
  function notificationFor(player, event, from, content) {
    const lang = player.lang === 'tr' ? 'tr' : 'en';
    switch (event) {
      case 'OA_DUL':
        return { title: text('NOTIFICATION_TITLE_DUEL_REQUEST', lang, from.pn), message: text('NOTIFICATION_DESC_DUEL_REQUEST', lang, from.pn), tags: ['duel'] };
      case 'OA_FRN':
        return { title: text('NOTIFICATION_TITLE_FRIENDSHIP_REQUEST', lang, from.pn), message: text('NOTIFICATION_DESC_FRIENDSHIP_REQUEST', lang, from.pn), tags: ['friendship'] };
      case 'OA_MSG':
        return { title: from.pn, message: content, tags: ['message'] };
      default:
        return null;
    }
  }
  // Publishes to the player's device whether or not the player is connected: a player in the
  // client also gets the server's push, and the client decides what to show.
  function notifyPlayer(player, event, from, content) {
    if (!player || player.bot || !player.onesignal) return null;
    const n = notificationFor(player, event, from || {}, content);
    return n ? publish(player.onesignal, n) : null;
  }

  function subscribe(req, res, topic, url) {
    const t = topicOf(topic);
    const backlog = replay(t, url.searchParams.get('since') ?? (url.searchParams.get('poll') === '1' ? 'all' : null));
    res.writeHead(200, {
      'Content-Type': 'application/x-ndjson; charset=utf-8',
      'Cache-Control': 'no-store',
      'X-Accel-Buffering': 'no',
    });
    if (url.searchParams.get('poll') === '1') {
      for (const m of backlog) line(res, m);
      res.end();
      return;
    }
    t.streams += 1;
    line(res, { id: nextId(), time: Math.floor(now()), event: 'open', topic });
    // A service that misbehaves after opening (tests of the client's reconnecting).
    if (t.fault === 'close') {
      res.end();
      return;
    }
    if (t.fault === 'long-line') {
      res.end(`${'x'.repeat(70 * 1024)}\n`);
      return;
    }
    if (t.fault === 'deep') {
      res.end(`${'['.repeat(60000)}\n`);
      return;
    }
    for (const m of backlog) line(res, m);
    t.subscribers.add(res);
    const timer = setInterval(() => line(res, { id: nextId(), time: Math.floor(now()), event: 'keepalive', topic }), keepalive);
    timer.unref();
    const end = () => {
      clearInterval(timer);
      t.subscribers.delete(res);
    };
    req.on('close', end);
    res.on('close', end);
  }

  // Serves /push/...; false for any other path.
  function handle(req, res, url) {
    if (!url.pathname.startsWith('/push/')) return false;
    const m = /^\/push\/([^/]+)\/json$/.exec(url.pathname);
    const reject = (status, error) => {
      res.writeHead(status, { 'Content-Type': 'application/json; charset=utf-8' });
      res.end(JSON.stringify({ error }));
    };
    if (req.method !== 'GET') reject(405, 'subscribe with GET /push/<topic>/json');
    else if (!m || !TOPIC.test(m[1])) reject(400, 'a topic is 1 to 64 letters, digits, "-" or "_"');
    else subscribe(req, res, m[1], url);
    return true;
  }

  return {
    handle,
    publish,
    notifyPlayer,
    isTopic: (s) => typeof s === 'string' && TOPIC.test(s),
    subscribers: (topic) => (topics.get(topic) ? topics.get(topic).subscribers.size : 0),
    streams: (topic) => (topics.get(topic) ? topics.get(topic).streams : 0),
    // '' (none), 'close' (closed right after "open"), 'long-line' (a 70 KiB line, then closed) or
    // 'deep' (a line of nested arrays, then closed), for the streams opened from now on.
    setFault(topic, fault) {
      if (!TOPIC.test(String(topic)) || !['', 'close', 'long-line', 'deep'].includes(fault)) return false;
      topicOf(topic).fault = fault;
      return true;
    },
    messages: (topic) => (topics.get(topic) ? topics.get(topic).messages.slice() : []),
    published: () => published,
    // Cuts the topic's open streams; returns how many.
    drop(topic) {
      const t = topics.get(topic);
      if (!t) return 0;
      const list = [...t.subscribers];
      for (const res of list) res.destroy();
      return list.length;
    },
    close() {
      for (const t of topics.values()) for (const res of t.subscribers) res.end();
    },
  };
}

// "ONE_S": the device's push id for this player. A device belongs to the player who registered
// it last, so that what is meant for an earlier player of the device stops reaching it.
function registerPushId(game, player, id) {
  if (!TOPIC.test(id)) throw new UserError('This push id cannot be used.');
  for (const other of game.players.values()) if (other !== player && other.onesignal === id) other.onesignal = '';
  player.onesignal = id;
  player.pushRegistrations = (player.pushRegistrations || 0) + 1;
  return {};
}

module.exports = { createPush, registerPushId, TOPIC };
