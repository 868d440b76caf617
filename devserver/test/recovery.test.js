'use strict';
// What survives a lost connection and a restart: a short drop recovers the session and
// replays the replies sent meanwhile (socket.io's connection state recovery); a restart with
// --state keeps the world and the replies already given, and loses sessions.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { startServer } = require('./helpers');

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

test('a reply sent while the connection was down arrives once after the reconnection', async (t) => {
  const s = await startServer();
  t.after(() => s.close());
  const c = await s.connect({ reconnect: true });
  const player = await c.signIn('device-recovery');
  await s.admin('delay', { reply: 300, count: 1 });
  const replies = [];
  c.socket.on('CH_PL', (r) => replies.push(r));
  const { board, letters: rack } = await c.data('G_ACB');
  c.socket.emit('CH_PL', { action: 'CH_PL', hash: 'rcv1', data: { bid: board._id, letter: rack[0], place: '0' } });
  await c.waitFor('_RCA_');
  await s.admin('close-socket', { pid: player.pid });
  await c.waitFor('connect', 3000);
  assert.equal(c.socket.recovered, true);
  for (let i = 0; i < 100 && replies.length === 0; i++) await sleep(10);
  await sleep(100);
  assert.equal(replies.length, 1);
  assert.equal(replies[0].hash, 'rcv1');
  assert.equal(replies[0].data.letters.length, 7);
  // The session came back with the connection: no sign-in needed.
  assert.deepEqual((await c.data('G_PLL', { lang: board.lang })).letters, replies[0].data.letters);
  const after = (await s.admin('player', { pid: player.pid })).body.player;
  assert.equal(after.recycle, 1, 'changed once');
});

test('a restart with --state keeps the world and the replies given, not the sessions', async () => {
  const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'devserver-state-')), 'world.json');
  const first = await startServer({ stateFile: file });
  let c = await first.connect();
  const player = await c.signIn('device-state');
  const { board, letters } = await c.data('G_ACB');
  const change = { bid: board._id, letter: letters[0], place: '0' };
  const { reply } = await c.request('CH_PL', change, { hash: 'st01' });
  assert.equal(reply.data.letters.length, 7);
  await first.close();

  const second = await startServer({ stateFile: file });
  try {
    c = await second.connect();
    const closed = await c.request('G_PLL', { lang: 'en' });
    assert.ok(closed.sessionClosed, 'sessions do not survive');
    const again = await c.signIn('device-state');
    assert.equal(again.pid, player.pid);
    assert.equal(again.recycle, 1);
    assert.deepEqual((await c.data('G_PLL', { lang: board.lang })).letters, reply.data.letters);
    assert.equal((await c.data('G_ACB')).board._id, board._id);
    const resent = await c.request('CH_PL', change, { hash: 'st01' });
    assert.deepEqual(resent.reply.data, reply.data, 'a resent request gets the first reply');
    assert.equal((await second.admin('player', { pid: player.pid })).body.player.recycle, 1);
  } finally {
    await second.close();
  }
});
