'use strict';
// Players meet: duel and friendship requests (paid by the sender, accepted or refused by the
// receiver), friends, and chat between players. What the other side must notice goes to its
// live connection as a push: "OA_DUL" and "OA_FRN" for a request, "OA_MSG" for a message and
// "OA_NOT" when a request was accepted. Bots listen to the events this module emits.
const { EventEmitter } = require('events');
const rules = require('./rules');
const { UserError, toInt, str } = require('./values');

const MESSAGE_MAX = 1000; // characters of one chat message

// The notification texts, in the language of the player who reads them.
const TEXTS = {
  duelAccepted: {
    en: ['Duel accepted', '%s accepted your duel invitation. You make the first move!'],
    tr: ['Düello kabul edildi', '%s düello davetini kabul etti. İlk hamle senin!'],
  },
  friendAccepted: {
    en: ['New friend', '%s accepted your friendship request.'],
    tr: ['Yeni arkadaş', '%s arkadaşlık isteğini kabul etti.'],
  },
};

function text(kind, lang, name) {
  const [title, body] = TEXTS[kind][lang] || TEXTS[kind].en;
  return { title, content: body.replace('%s', name) };
}

class Meeting extends EventEmitter {
  constructor(game) {
    super();
    this.game = game;
    this.duelRequests = new Map(); // guest pid -> Map(inviter pid -> request)
    this.friendRequests = new Map();
    this.lastTime = 0; // of the newest message
  }

  push(pid, event, payload) {
    if (this.game.pushes) this.game.pushes(pid, event, payload);
  }

  // The other player a request or a message is meant for.
  target(p, data, what) {
    const pid = str(data.opponentid);
    if (!pid) throw new UserError('No player was named.');
    const o = this.game.player(pid);
    if (!o) throw new UserError('Unknown player.');
    if (o.pid === p.pid) throw new UserError(`You cannot ${what} yourself.`);
    return o;
  }

  // ---- requests ----------------------------------------------------------------------

  requestJSON(r) {
    const inv = this.game.player(r.inviter) || {};
    const inviter = { pid: r.inviter, pn: inv.pn || '', level: inv.level || 0, fbid: inv.fbid || '' };
    if (inv.bio !== undefined) inviter.bio = inv.bio;
    const out = { _id: r.id, guest: r.guest, time: r.time, inviter };
    if (r.lang) out.lang = r.lang;
    if (r.text) out.text = r.text;
    return out;
  }

  table(kind) {
    return kind === 'duel' ? this.duelRequests : this.friendRequests;
  }

  waiting(kind, guest) {
    return this.table(kind).get(guest) || new Map();
  }

  pending(kind, guest, inviter) {
    return this.waiting(kind, guest).has(inviter);
  }

  // Stores a request from p to o and tells o. Nothing is charged here.
  invite(kind, p, o, lang) {
    const t = this.table(kind);
    if (!t.has(o.pid)) t.set(o.pid, new Map());
    const req = { id: this.game.id(), guest: o.pid, inviter: p.pid, time: Math.floor(this.game.now()) };
    if (kind === 'duel') req.lang = rules.LANGUAGES.includes(lang) ? lang : p.lang;
    t.get(o.pid).set(p.pid, req);
    this.push(o.pid, kind === 'duel' ? 'OA_DUL' : 'OA_FRN', { data: { request: this.requestJSON(req) } });
    this.emit('request', kind, req);
    return req;
  }

  // The checks both kinds share, before anything is charged.
  checkRequest(kind, p, o) {
    if (this.pending(kind, o.pid, p.pid)) {
      throw new UserError(kind === 'duel'
        ? 'Your duel invitation to this player is still waiting for an answer.'
        : 'Your friendship request to this player is still waiting for an answer.');
    }
    if (this.pending(kind, p.pid, o.pid)) {
      throw new UserError(kind === 'duel'
        ? 'This player has already invited you to a duel: accept it in Invitations.'
        : 'This player has already asked to be your friend: accept it in Invitations.');
    }
    if (o.blocked.has(p.pid)) throw new UserError('This player does not accept requests from you.');
  }

  requestFriendship(p, data) {
    const o = this.target(p, data, 'send a friendship request to');
    if (this.game.relation(p.pid, o.pid).friend) throw new UserError('You are already friends.');
    this.checkRequest('friend', p, o);
    if (p.gem < rules.PRICES.FR_REQ) throw new UserError('Insufficient gems.');
    p.gem -= rules.PRICES.FR_REQ;
    this.invite('friend', p, o);
    return {};
  }

  requestDuel(p, o, lang) {
    if (this.game.relation(p.pid, o.pid).duelactive) throw new UserError('A duel is already running with this player.');
    this.checkRequest('duel', p, o);
    if (p.gold < rules.PRICES.DUEL_REQ) throw new UserError('Insufficient gold.');
    p.gold -= rules.PRICES.DUEL_REQ;
    this.invite('duel', p, o, lang);
    return {};
  }

  notify(pid, kind, name) {
    const o = this.game.player(pid);
    if (!o) return;
    this.push(pid, 'OA_NOT', { data: { notification: { type: 'info', ...text(kind, o.lang, name) } } });
  }

  // An accepted duel creates the duel board; the inviter moves first.
  acceptDuel(p, inviterPid) {
    const pid = str(inviterPid);
    const req = this.waiting('duel', p.pid).get(pid);
    if (!req) throw new UserError('There is no such duel request.');
    this.waiting('duel', p.pid).delete(pid);
    if (!this.game.player(pid)) throw new UserError('The player who sent this request is gone.');
    const board = this.game.createDuelBoard(pid, p.pid, req.lang);
    this.notify(pid, 'duelAccepted', p.pn);
    this.emit('duel', board);
    return { bid: board.id };
  }

  acceptAllDuels(p) {
    const bids = [...this.waiting('duel', p.pid).keys()].map((inviter) => this.acceptDuel(p, inviter).bid);
    return { bids };
  }

  acceptFriend(p, inviterPid) {
    const pid = str(inviterPid);
    const req = this.waiting('friend', p.pid).get(pid);
    if (!req) throw new UserError('There is no such friendship request.');
    this.waiting('friend', p.pid).delete(pid);
    if (!this.game.player(pid)) throw new UserError('The player who sent this request is gone.');
    this.game.relation(p.pid, pid).friend = true;
    this.notify(pid, 'friendAccepted', p.pn);
    return {};
  }

  acceptAllFriends(p) {
    for (const inviter of [...this.waiting('friend', p.pid).keys()]) this.acceptFriend(p, inviter);
    return {};
  }

  // Refusing is quiet: the sender is not told.
  refuse(kind, p, inviterPid) {
    this.waiting(kind, p.pid).delete(str(inviterPid));
    return {};
  }

  // Newest first; `before` (seconds) keeps only older ones when given.
  requestsFor(kind, pid, before, count) {
    return [...this.waiting(kind, pid).values()]
      .filter((r) => !(before > 0) || r.time <= before)
      .sort((a, b) => b.time - a.time)
      .slice(0, count > 0 ? count : 20)
      .map((r) => this.requestJSON(r));
  }

  counts(p) {
    return { duel: this.waiting('duel', p.pid).size, friend: this.waiting('friend', p.pid).size };
  }

  interaction(p, o) {
    const rel = this.game.relation(p.pid, o.pid);
    const either = (kind) => this.pending(kind, p.pid, o.pid) || this.pending(kind, o.pid, p.pid);
    return {
      friend: { active: rel.friend, request: either('friend') },
      duel: { active: rel.duelactive, request: either('duel') },
    };
  }

  // ---- chat --------------------------------------------------------------------------

  messageJSON(m) {
    return { mid: m.mid, sender: m.sender, time: m.time, type: m.type, content: m.content };
  }

  sendMessage(p, data) {
    const o = this.target(p, data, 'send a message to');
    if (typeof data.content !== 'string' || !data.content.trim()) throw new UserError('The message is empty.');
    const content = data.content;
    if (Array.from(content).length > MESSAGE_MAX) throw new UserError(`A message may have at most ${MESSAGE_MAX} characters.`);
    if (o.blocked.has(p.pid)) throw new UserError('This player does not accept messages from you.');
    return { message: this.messageJSON(this.deliver(p, o, content, toInt(data.type, 1))) };
  }

  // Stores a message from p to o and pushes it to o (also used by bots).
  deliver(p, o, content, type = 1) {
    const rel = this.game.relation(p.pid, o.pid);
    // Strictly increasing times across the server, so that paging by time (of messages and of
    // conversations) never skips one at a page's edge.
    const time = Math.max(this.game.now(), this.lastTime + 0.001);
    this.lastTime = time;
    const m = { mid: this.game.id(), sender: p.pid, time, type, content };
    rel.messages.push(m);
    rel.sides[o.pid].unread += 1;
    const message = { ...this.messageJSON(m), pn: p.pn };
    if (p.fbid) message.fbid = p.fbid;
    this.push(o.pid, 'OA_MSG', { data: { message } });
    this.emit('message', m, p, o);
    return m;
  }

  lastMessageTime(rel) {
    return rel.messages.length ? rel.messages[rel.messages.length - 1].time : 0;
  }

  // A conversation as a challenge record, with its newest message under "lastmessage".
  conversationJSON(rel) {
    const out = this.game.challengeJSON(rel);
    if (rel.messages.length) {
      const m = rel.messages[rel.messages.length - 1];
      const sender = this.game.player(m.sender);
      out.lastmessage = { ...this.messageJSON(m), pn: sender ? sender.pn : '' };
    }
    return out;
  }

  // The player's friends and the people the player wrote with, newest message first.
  conversations(p, before, after, count) {
    return this.game.relationsOf(p.pid)
      .filter((r) => r.messages.length || r.friend)
      .filter((r) => (before === undefined ? true : this.lastMessageTime(r) < before))
      .filter((r) => (after === undefined ? true : this.lastMessageTime(r) > after))
      .sort((a, b) => this.lastMessageTime(b) - this.lastMessageTime(a))
      .slice(0, count)
      .map((r) => this.conversationJSON(r));
  }

  messagesWith(p, o, before, after, count) {
    return this.game.relation(p.pid, o.pid).messages
      .filter((m) => (before === undefined || m.time < before) && (after === undefined || m.time > after))
      .sort((a, b) => b.time - a.time)
      .slice(0, count)
      .map((m) => ({ messages: this.messageJSON(m) }));
  }

  unread(p) {
    return this.game.relationsOf(p.pid).reduce((s, r) => s + r.sides[p.pid].unread, 0);
  }

  markRead(p, data) {
    const o = this.target(p, data, 'read messages from');
    this.game.relation(p.pid, o.pid).sides[p.pid].unread = 0;
    return {};
  }

  friendsOf(p) {
    return this.game.relationsOf(p.pid).filter((r) => r.friend).map((r) => (r.p1 === p.pid ? r.p2 : r.p1));
  }
}

// The request handlers of the catalogue that belong here: (game, player, data) => reply data.
const count = (data, key, fallback = 20) => {
  const n = toInt(data[key], fallback);
  return n > 0 ? Math.min(n, 200) : fallback;
};
const num = (value) => {
  const n = typeof value === 'number' ? value : parseFloat(value);
  return Number.isFinite(n) ? n : undefined;
};

const HANDLERS = {
  RD_HP: (g, p, d) => g.meeting.requestDuel(p, g.meeting.target(p, d, 'invite'), d.lang),
  RD_FR: (g, p, d) => g.meeting.requestDuel(p, g.meeting.target(p, d, 'invite'), d.lang),
  RD_RB: (g, p, d) => {
    if (d.opponentid) return g.meeting.requestDuel(p, g.meeting.target(p, d, 'invite'), d.lang);
    // From the board screen: the opponent of the board being played, else of the one just played.
    const current = g.activeBoard(p);
    let opponent = g.opponentOf(p, current);
    let board = current;
    const last = g.boards.get(p.lastPlayedBoard);
    if (!opponent && last && last.previousMover && last.previousMover !== p.pid) {
      opponent = last.previousMover;
      board = last;
    }
    if (!opponent || !g.player(opponent)) throw new UserError('This board has no opponent to challenge.');
    return g.meeting.requestDuel(p, g.player(opponent), board.lang);
  },
  UA_DR: (g, p, d) => g.meeting.acceptDuel(p, d.opponentid),
  UA_ADR: (g, p) => g.meeting.acceptAllDuels(p),
  UR_DR: (g, p, d) => g.meeting.refuse('duel', p, d.opponentid),
  G_ADR: (g, p, d) => ({ requestslist: g.meeting.requestsFor('duel', p.pid, num(d.timestamp), count(d, 'count')) }),
  G_RQC: (g, p) => ({ count: g.meeting.counts(p) }),
  SD_CM: (g, p, d) => g.meeting.sendMessage(p, d),
  RQ_FR: (g, p, d) => g.meeting.requestFriendship(p, d),
  GA_FR: (g, p, d) => ({ requestslist: g.meeting.requestsFor('friend', p.pid, num(d.timestamp), count(d, 'count')) }),
  UA_FR: (g, p, d) => g.meeting.acceptFriend(p, d.opponentid),
  UA_AFR: (g, p) => g.meeting.acceptAllFriends(p),
  UR_FR: (g, p, d) => g.meeting.refuse('friend', p, d.opponentid),
  G_FRN: (g, p) => ({ friends: g.meeting.friendsOf(p) }),
  CH_UI: (g, p, d) => ({ data: g.meeting.interaction(p, g.meeting.target(p, d, 'look up')) }),
  ML_BT: (g, p, d) => ({ messagelist: g.meeting.conversations(p, num(d.timestamp), undefined, count(d, 'msgcount')) }),
  MO_BT: (g, p, d) => g.meeting.messagesWith(p, g.meeting.target(p, d, 'read messages from'), num(d.timestamp), undefined, count(d, 'msgcount')),
  ML_AT: (g, p, d) => ({ messagelist: g.meeting.conversations(p, undefined, num(d.timestamp) || 0, count(d, 'msgcount')) }),
  MO_AT: (g, p, d) => g.meeting.messagesWith(p, g.meeting.target(p, d, 'read messages from'), undefined, num(d.timestamp) || 0, count(d, 'msgcount')),
  G_UMC: (g, p) => ({ messagecount: g.meeting.unread(p) }),
  SO_MR: (g, p, d) => g.meeting.markRead(p, d),
};

module.exports = { Meeting, HANDLERS, MESSAGE_MAX };
