'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { io } = require('socket.io-client');
const { startServer } = require('./helpers');

test('admin API authorisation', async (t) => {
  const s = await startServer();
  t.after(() => s.close());
  const cases = [
    ['no token', null, 401],
    ['wrong token', 'test-admin-tokeX', 401],
    ['a prefix of the token', 'test-admin', 401],
    ['right token', undefined, 200],
  ];
  for (const [name, token, status] of cases) {
    const r = await s.admin('clients', undefined, token);
    assert.equal(r.status, status, name);
  }
  const disabled = await startServer({ adminToken: '' });
  t.after(() => disabled.close());
  assert.equal((await disabled.admin('clients')).status, 403, 'refused when the server has no token');
  assert.equal((await s.admin('no-such-command', {})).status, 404);
  assert.equal((await s.admin('delay', { ack: -5 })).status, 400);
});

test('admin faults', async (t) => {
  const s = await startServer();
  t.after(() => s.close());
  const c = await s.connect();
  const player = await c.signIn('device-admin');

  await t.test('drop the next N acknowledgements (the replies still come)', async () => {
    await s.admin('drop-acks', { count: 2 });
    for (const expectAck of [false, false, true]) {
      const { reply, acked } = await c.request('CH_SK');
      assert.ok(reply.data);
      assert.equal(acked, expectAck);
    }
  });

  await t.test('drop whole requests of one code', async () => {
    await s.admin('drop-requests', { count: 1, code: 'G_PLD' });
    await assert.rejects(c.request('G_PLD', {}, { timeout: 300 }));
    assert.ok((await c.request('G_PLD')).reply.data);
  });

  await t.test('delay acknowledgements or replies: the delayed request is overtaken', async () => {
    for (const delay of [{ ack: 500, count: 1 }, { reply: 500, count: 1 }]) {
      await s.admin('delay', delay);
      const order = [];
      const firstAck = new Promise((resolve) => {
        const onAck = () => { order.push('an acknowledgement'); c.socket.off('_RCA_', onAck); resolve(); };
        c.socket.on('_RCA_', onAck);
      });
      await Promise.all([
        c.request('CH_SK').then(() => order.push('first')),
        c.request('CH_SR').then(() => order.push('second')),
        firstAck,
      ]);
      assert.deepEqual(order.filter((x) => x !== 'an acknowledgement'), ['second', 'first'], JSON.stringify(delay));
      if (delay.ack) assert.equal(order[0], 'an acknowledgement', 'the undelayed request is acknowledged at once');
    }
  });

  await t.test('answer the next request of a code with an error', async () => {
    await s.admin('fail-next', { code: 'G_ACB', error: 'Board service is down' });
    const { reply } = await c.request('G_ACB');
    assert.deepEqual(Object.keys(reply), ['hash', 'servertime', 'error']);
    assert.equal(reply.error, 'Board service is down');
    assert.ok((await c.request('G_ACB')).reply.data.board);
  });

  await t.test('close the session: the next request gets SR_SC, a new sign-in restores it', async () => {
    const listed = await s.admin('clients');
    assert.ok(listed.body.clients.some((x) => x.socket === c.id && x.pid === player.pid));
    await s.admin('close-session', { pid: player.pid });
    const { sessionClosed } = await c.request('G_PLL');
    assert.equal(sessionClosed.action, 'G_PLL');
    await c.signIn('device-admin');
    assert.ok((await c.request('G_PLL')).reply.data.letters);
  });

  await t.test('send every push with a payload of its documented shape', async () => {
    const shapes = {
      OA_MSG: (d) => ['mid', 'time', 'sender', 'type', 'content'].every((k) => k in d.message),
      OA_DUL: (d) => d.request.guest === player.pid && typeof d.request.inviter.pn === 'string',
      OA_FRN: (d) => typeof d.request._id === 'string' && typeof d.request.time === 'number',
      OA_NOT: (d) => ['type', 'title', 'content'].every((k) => typeof d.notification[k] === 'string'),
      OA_HPA: (d) => typeof d.hot.pid === 'string' && typeof d.hot.end === 'number',
      OA_HPR: () => true,
      OA_HPL: (d) => Array.isArray(d.list) && Array.isArray(d.extra) && d.list.length > 0,
      OA_NFU: () => true,
    };
    for (const [event, check] of Object.entries(shapes)) {
      const got = c.waitFor(event);
      const r = await s.admin('push', { event, pid: player.pid });
      assert.equal(r.status, 200, event);
      const payload = await got;
      assert.ok(check(payload.data), event);
    }
    const got = c.waitFor('OA_NOT');
    await s.admin('push', { event: 'OA_NOT', socket: c.id, data: { notification: { type: 'reward', title: 'T', content: 'Ç' } } });
    assert.deepEqual(await got, { data: { notification: { type: 'reward', title: 'T', content: 'Ç' } } });

    const before = c.events.filter((e) => e.event === 'OA_HPR').length;
    const r = await s.admin('push', { event: 'OA_HPR', socket: c.id, data: { n: 1 }, pad: 3, repeat: 120 });
    assert.equal(r.body.repeat, 120);
    for (let i = 0; i < 100 && c.events.filter((e) => e.event === 'OA_HPR').length < before + 120; i++) {
      await new Promise((resolve) => setTimeout(resolve, 10));
    }
    assert.equal(c.events.filter((e) => e.event === 'OA_HPR').length, before + 120);
    assert.deepEqual(c.events[c.events.length - 1].arg, { data: { n: 1, pad: 'xxx' } });
    assert.equal((await s.admin('push', { event: 'OA_HPR', socket: c.id, repeat: 0 })).status, 400);
  });

  await t.test('create a duel board between two players', async () => {
    const d = await s.connect();
    const guest = await d.signIn('device-guest');
    const r = await s.admin('duel', { inviter: player.pid, guest: guest.pid, lang: 'tr', size: 9 });
    assert.equal(r.status, 200);
    assert.equal(r.body.board.type, 2);
    assert.equal(r.body.board.gridsize, 9);
    assert.equal(r.body.board.duel.inviter.pid, player.pid);
    assert.equal(r.body.board.duel.guest.pid, guest.pid);
    await c.data('PS_RD');
    const acb = await c.data('G_ACB');
    assert.equal(acb.board._id, r.body.board._id, 'after the current board, the duel board comes first');
    assert.equal(acb.challenge.duelactive, true);
    assert.equal((await s.admin('duel', { inviter: player.pid, guest: player.pid })).status, 400);
  });

  await t.test('close a client socket, by transport or by Socket.IO disconnect', async () => {
    for (const [mode, reason] of [['transport', 'transport close'], ['disconnect', 'io server disconnect']]) {
      const d = await s.connect();
      const closed = new Promise((r) => d.socket.once('disconnect', r));
      await s.admin('close-socket', { socket: d.id, mode });
      assert.equal(await closed, reason);
    }
  });
});

test('stopping pings makes the client time out; resuming brings them back', async (t) => {
  const s = await startServer({ pingInterval: 100, pingTimeout: 100 });
  t.after(() => s.close());
  await s.admin('pings', { enabled: false });
  const socket = io(s.base, { transports: ['websocket'], reconnection: false, forceNew: true });
  t.after(() => socket.disconnect());
  const reason = await new Promise((resolve) => socket.on('disconnect', resolve));
  assert.equal(reason, 'ping timeout');

  await s.admin('pings', { enabled: true });
  const live = await s.connect();
  const pinged = await new Promise((resolve) => live.socket.io.engine.once('ping', () => resolve(true)));
  assert.ok(pinged);
});

test('connectivity probe page', async (t) => {
  const s = await startServer({ probePath: '/check.html', probeMarker: 'PROBE-MARK' });
  t.after(() => s.close());
  const get = async () => {
    const r = await fetch(`${s.base}/check.html`);
    return { status: r.status, text: await r.text() };
  };
  const cases = [
    ['ok', 200, (x) => x.slice(0, 80).includes('PROBE-MARK')],
    ['nomarker', 200, (x) => x.length > 0 && !x.includes('PROBE-MARK')],
    ['empty', 200, (x) => x === ''],
    ['error', 503, (x) => x === ''],
  ];
  for (const [mode, status, check] of cases) {
    await s.admin('probe', { mode });
    const r = await get();
    assert.equal(r.status, status, mode);
    assert.ok(check(r.text), mode);
  }
  assert.equal((await fetch(`${s.base}/probe`)).status, 404, 'the default path is replaced');
});
