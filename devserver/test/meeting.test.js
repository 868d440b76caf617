'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const rules = require('../lib/rules');
const { MESSAGE_MAX } = require('../lib/meeting');
const { REPLIES, GREETING, DUEL_ON } = require('../lib/meeting-bots');
const { startServer } = require('./helpers');

const later = () => String(Math.floor(Date.now() / 1000) * 2); // after every time the server gives

// Signs in n fresh players, each with its own connection.
async function players(s, n, tag) {
  const out = [];
  for (let i = 0; i < n; i++) {
    const c = await s.connect();
    out.push({ c, p: await c.signIn(`${tag}-${i}`) });
  }
  return out;
}
const balance = async (c) => c.data('G_PLD', {});

test('refusals: clear texts, nothing charged, nothing stored', async (t) => {
  const s = await startServer();
  t.after(() => s.close());
  const [a, b, poor] = await players(s, 3, 'refuse');
  const game = s.server.game;
  await s.admin('player', { pid: poor.p.pid, gold: 10, gem: 5 });
  await a.c.data('RQ_FR', { opponentid: b.p.pid });
  await a.c.data('RD_HP', { opponentid: b.p.pid, lang: 'en' });

  const cases = [
    ['an unknown player', a, 'RQ_FR', { opponentid: 'nobody' }, /Unknown player/],
    ['no player named', a, 'RD_HP', {}, /No player was named/],
    ['a friendship request to oneself', a, 'RQ_FR', { opponentid: a.p.pid }, /yourself/],
    ['a duel request to oneself', a, 'RD_RB', { opponentid: a.p.pid, lang: 'en', bid: 'x' }, /yourself/],
    ['a message to oneself', a, 'SD_CM', { opponentid: a.p.pid, content: 'hi', type: '1' }, /yourself/],
    ['the same friendship request again', a, 'RQ_FR', { opponentid: b.p.pid }, /still waiting/],
    ['the same duel request again', a, 'RD_HP', { opponentid: b.p.pid, lang: 'en' }, /still waiting/],
    ['a friendship request back while one waits', b, 'RQ_FR', { opponentid: a.p.pid }, /already asked to be your friend/],
    ['a duel request back while one waits', b, 'RD_HP', { opponentid: a.p.pid, lang: 'en' }, /already invited you/],
    ['too few gems', poor, 'RQ_FR', { opponentid: a.p.pid }, /Insufficient gems/],
    ['too little gold', poor, 'RD_RB', { opponentid: a.p.pid, lang: 'en', bid: 'x' }, /Insufficient gold/],
    ['accepting a request nobody sent', a, 'UA_DR', { opponentid: b.p.pid }, /no such duel request/],
    ['accepting a friendship nobody offered', a, 'UA_FR', { opponentid: poor.p.pid }, /no such friendship request/],
  ];
  for (const [name, who, code, data, error] of cases) {
    const before = await balance(who.c);
    const { reply } = await who.c.request(code, data);
    assert.match(reply.error || '', error, name);
    const after = await balance(who.c);
    assert.deepEqual([after.gold, after.gem], [before.gold, before.gem], `${name}: nothing charged`);
  }
  assert.deepEqual((await b.c.data('G_RQC')).count, { duel: 1, friend: 1 }, 'one request of each kind');
  const mine = await a.c.data('G_PLD', {});
  assert.deepEqual([mine.gold, mine.gem], [rules.START.gold - rules.PRICES.DUEL_REQ, rules.START.gem - rules.PRICES.FR_REQ]);

  // A blocked sender loses nothing (the price used to go before the refusal).
  game.player(poor.p.pid).blocked.add(a.p.pid);
  const before = await balance(a.c);
  assert.match((await a.c.request('RD_HP', { opponentid: poor.p.pid, lang: 'en' })).reply.error, /does not accept/);
  assert.match((await a.c.request('RQ_FR', { opponentid: poor.p.pid })).reply.error, /does not accept/);
  const after = await balance(a.c);
  assert.deepEqual([after.gold, after.gem], [before.gold, before.gem]);
});

test('chat messages: what is refused and what is kept as typed', async (t) => {
  const s = await startServer();
  t.after(() => s.close());
  const [a, b] = await players(s, 2, 'chat');
  const send = (content) => a.c.request('SD_CM', { opponentid: b.p.pid, content, type: '1' });
  const refused = [
    ['empty', '', /empty/],
    ['only white space', ' \t\n ', /empty/],
    ['not text', 42, /empty/],
    ['longer than the limit', 'x'.repeat(MESSAGE_MAX + 1), /at most/],
    ['10 kB', 'ğ'.repeat(5 * 1024), /at most/],
  ];
  for (const [name, content, error] of refused) assert.match((await send(content)).reply.error || '', error, name);
  const kept = [
    'x'.repeat(MESSAGE_MAX),
    '😀'.repeat(MESSAGE_MAX), // counted as characters, not UTF-16 units
    'שלום עולם مرحبا',
    '<b>bold</b> <script>alert(1)</script> &amp;',
  ];
  for (const content of kept) {
    const pushed = b.c.waitFor('OA_MSG');
    const { reply } = await send(content);
    assert.equal(reply.data.message.content, content);
    assert.equal((await pushed).data.message.content, content);
  }
  const history = await b.c.data('MO_BT', { timestamp: later(), msgcount: '20', opponentid: a.p.pid });
  assert.deepEqual(history.map((m) => m.messages.content), kept.slice().reverse(), 'newest first, nothing changed');
  assert.equal((await b.c.data('G_UMC')).messagecount, kept.length);
});

test('paging: chat history and conversations, older pages by time, nothing twice', async (t) => {
  const s = await startServer();
  t.after(() => s.close());
  const people = await players(s, 23, 'page');
  const [me, friend] = people;
  for (let i = 0; i < 25; i++) await friend.c.data('SD_CM', { opponentid: me.p.pid, content: `m${i}`, type: '1' });

  const contents = [];
  let timestamp = later();
  for (;;) {
    const page = await me.c.data('MO_BT', { timestamp, msgcount: '20', opponentid: friend.p.pid });
    if (page.length === 0) break;
    contents.push(...page.map((m) => m.messages.content));
    timestamp = String(Math.min(...page.map((m) => m.messages.time)));
  }
  assert.deepEqual(contents, Array.from({ length: 25 }, (_, i) => `m${24 - i}`));

  // Twenty-two conversations: the newest twenty, then the other two; each with its last message.
  for (const other of people.slice(2)) await other.c.data('SD_CM', { opponentid: me.p.pid, content: `from ${other.p.pn}`, type: '1' });
  const first = (await me.c.data('ML_BT', { timestamp: later(), msgcount: '20' })).messagelist;
  assert.equal(first.length, 20);
  const oldest = Math.min(...first.map((ch) => ch.lastmessage.time));
  const second = (await me.c.data('ML_BT', { timestamp: String(oldest), msgcount: '20' })).messagelist;
  const ids = [...first, ...second].map((ch) => ch._id);
  assert.equal(new Set(ids).size, 22);
  const withFriend = second.find((ch) => [ch.p1.pid, ch.p2.pid].includes(friend.p.pid));
  assert.equal(withFriend.lastmessage.content, 'm24');
  assert.equal(withFriend.lastmessage.pn, friend.p.pn);
  assert.equal(first[0].lastmessage.content, `from ${people[22].p.pn}`, 'newest first');
});

test('accepting: a duel board for both, the inviter told; accept-all empties the list', async (t) => {
  const s = await startServer();
  t.after(() => s.close());
  const [a, b, c] = await players(s, 3, 'accept');

  await a.c.data('RD_HP', { opponentid: b.p.pid, lang: 'en' });
  const told = a.c.waitFor('OA_NOT');
  const { bid } = await b.c.data('UA_DR', { opponentid: a.p.pid });
  const note = (await told).data.notification;
  assert.equal(note.type, 'info');
  assert.match(note.content, new RegExp(b.p.pn));
  assert.deepEqual((await a.c.data('CH_UI', { opponentid: b.p.pid })).data.duel, { active: true, request: false });
  // The inviter moves first: the duel is the inviter's next board, then the guest's.
  assert.equal((await a.c.data('G_ACB')).board._id, bid);
  assert.notEqual((await b.c.data('G_ACB')).board._id, bid);
  await a.c.data('PS_RD');
  await b.c.data('PS_RD'); // leaves the random board it held
  assert.equal((await b.c.data('G_ACB')).board._id, bid);

  for (const inviter of [a, b]) await inviter.c.data('RQ_FR', { opponentid: c.p.pid });
  await s.admin('invite', { inviter: a.p.pid, guest: c.p.pid, kind: 'duel', lang: 'tr' });
  await s.admin('invite', { inviter: b.p.pid, guest: c.p.pid, kind: 'duel' });
  assert.deepEqual((await c.c.data('G_RQC')).count, { duel: 2, friend: 2 });
  const { bids } = await c.c.data('UA_ADR');
  assert.equal(bids.length, 2);
  await c.c.data('UA_AFR');
  assert.deepEqual((await c.c.data('G_RQC')).count, { duel: 0, friend: 0 });
  assert.deepEqual((await c.c.data('G_FRN')).friends.sort(), [a.p.pid, b.p.pid].sort());
  const langs = bids.map((id) => s.server.game.boards.get(id).lang).sort();
  assert.deepEqual(langs, ['en', 'tr'], 'each duel in the language of its request');
});

test('bots: accept requests, answer chat, play their duel turns and invite now and then', async (t) => {
  const s = await startServer({ bots: true, botDelay: 20, botInvites: 0.1 });
  t.after(() => s.close());
  const game = s.server.game;
  const [me] = await players(s, 1, 'bots');
  const bot = [...game.players.values()].find((p) => p.bot && p.lang === 'en' && p.hot.end === 0);

  // The bot invites the connected player to a duel; accepting it lets the bot move first.
  const invited = (await me.c.waitFor('OA_DUL', 5000)).data.request;
  assert.ok(game.player(invited.inviter.pid).bot);
  const says = me.c.waitFor('OA_MSG', 3000);
  const { bid } = await me.c.data('UA_DR', { opponentid: invited.inviter.pid });
  assert.equal((await says).data.message.content, DUEL_ON.en, 'the bot writes that the duel is on');
  for (let i = 0; i < 100 && game.boards.get(bid).duel.turn !== me.p.pid; i++) await new Promise((r) => setTimeout(r, 20));
  const duel = game.boards.get(bid);
  assert.equal(duel.duel.turn, me.p.pid, 'the bot made its first move');
  assert.equal(duel.lastmove.pid, invited.inviter.pid);

  const greeted = me.c.waitFor('OA_MSG', 3000);
  const accepted = me.c.waitFor('OA_NOT', 3000);
  await me.c.data('RQ_FR', { opponentid: bot.pid });
  assert.match((await accepted).data.notification.content, new RegExp(bot.pn));
  assert.equal((await greeted).data.message.content, GREETING.en);

  const answered = me.c.waitFor('OA_MSG', 3000);
  await me.c.data('SD_CM', { opponentid: bot.pid, content: 'Hello bot', type: '1' });
  const answer = (await answered).data.message;
  assert.equal(answer.sender, bot.pid);
  assert.ok(REPLIES.en.includes(answer.content));

  // A duel the player asked for: accepted, and the bot answers the player's move.
  const other = [...game.players.values()].find((p) => p.bot && p.lang === 'en' && p.pid !== bot.pid &&
    !game.relation(p.pid, me.p.pid).duelactive && !game.meeting.pending('duel', me.p.pid, p.pid));
  await me.c.data('RD_HP', { opponentid: other.pid, lang: 'en' });
  let board;
  for (let i = 0; i < 100 && !board; i++) {
    board = [...game.boards.values()].find((b) => b.type === 2 && b.duel.inviter === me.p.pid && b.duel.guest === other.pid);
    if (!board) await new Promise((r) => setTimeout(r, 20));
  }
  assert.ok(board, 'the bot accepted the duel');
  game.player(me.p.pid).activeBoard.current = board.id;
  await me.c.data('PS_RD');
  for (let i = 0; i < 100 && board.duel.turn !== me.p.pid; i++) await new Promise((r) => setTimeout(r, 20));
  assert.equal(board.lastmove.pid, other.pid, 'the bot answered on the duel board');
});

test('admin: people, messages and requests for tests', async (t) => {
  const s = await startServer();
  t.after(() => s.close());
  const [me] = await players(s, 1, 'admin');
  const made = (await s.admin('guest', { pn: 'Zoë', bio: 'Long words, hard boards.' })).body.player;
  assert.equal(made.pn, 'Zoë');
  assert.equal(made.bio, 'Long words, hard boards.');
  const pushed = me.c.waitFor('OA_MSG');
  const sent = await s.admin('message', { from: made.pid, to: me.p.pid, content: 'hey' });
  assert.equal(sent.status, 200);
  assert.equal((await pushed).data.message.content, 'hey');
  assert.equal((await me.c.data('G_UMC')).messagecount, 1);
  const invited = me.c.waitFor('OA_FRN');
  await s.admin('invite', { inviter: made.pid, guest: me.p.pid, kind: 'friend' });
  assert.equal((await invited).data.request.inviter.pn, 'Zoë');
  const cases = [
    ['message', { from: made.pid, to: made.pid, content: 'x' }, 404],
    ['message', { from: made.pid, to: me.p.pid, content: ' ' }, 400],
    ['invite', { inviter: made.pid, guest: made.pid, kind: 'duel' }, 400],
    ['invite', { inviter: made.pid, guest: me.p.pid, kind: 'hug' }, 400],
    ['hand', { pid: me.p.pid, bid: 'nope' }, 404],
    ['guest', { bio: 'x'.repeat(141) }, 400],
    ['guest', { bio: 'two\nlines' }, 400],
  ];
  for (const [path, body, status] of cases) assert.equal((await s.admin(path, body)).status, status, `${path} ${JSON.stringify(body)}`);
});

test('requests and conversations survive a restart with --state', async () => {
  const fs = require('node:fs');
  const os = require('node:os');
  const path = require('node:path');
  const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'devserver-meeting-')), 'world.json');
  const first = await startServer({ stateFile: file });
  const [a, b] = await players(first, 2, 'kept');
  await a.c.data('RQ_FR', { opponentid: b.p.pid });
  await a.c.data('RD_HP', { opponentid: b.p.pid, lang: 'en' });
  const old = (await a.c.data('SD_CM', { opponentid: b.p.pid, content: 'before', type: '1' })).message;
  await first.close();

  const second = await startServer({ stateFile: file });
  try {
    const c = await second.connect();
    assert.equal((await c.signIn('kept-1')).pid, b.p.pid);
    assert.deepEqual((await c.data('G_RQC')).count, { duel: 1, friend: 1 });
    const sent = (await c.data('SD_CM', { opponentid: a.p.pid, content: 'after', type: '1' })).message;
    assert.ok(sent.time > old.time, 'message times go on rising');
    const history = await c.data('MO_BT', { timestamp: later(), msgcount: '20', opponentid: a.p.pid });
    assert.deepEqual(history.map((m) => m.messages.content), ['after', 'before']);
  } finally {
    await second.close();
  }
});
