'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { startServer } = require('./helpers');

const BE_HOT = 100;
const nextPush = (client, event, timeout = 1500) => client.waitFor(event, timeout);
const noPush = async (client, event, ms = 300) => {
  const before = client.events.filter((e) => e.event === event).length;
  await new Promise((r) => setTimeout(r, ms));
  assert.equal(client.events.filter((e) => e.event === event).length, before, `no ${event}`);
};

test('hot players', async (t) => {
  const s = await startServer();
  t.after(() => s.close());
  const join = async (device, lang) => {
    const c = await s.connect();
    const p = await c.signIn(device, lang);
    return { c, p };
  };

  await t.test('the lists: running periods of the language, longest first; the others as extra', async () => {
    const { c } = await join('hot-lists', 'en');
    const { list, extra } = await c.data('G_HPBL', {});
    assert.ok(list.length >= 2, 'two English bots are hot from the start');
    assert.ok(extra.length >= 2, 'and two Turkish ones');
    for (const l of [list, extra]) {
      for (let i = 1; i < l.length; i++) assert.ok(l[i - 1].end >= l[i].end, 'sorted by end, last to end first');
    }
    const now = Date.now() / 1000;
    assert.ok(list.every((h) => h.end > now && typeof h.pid === 'string' && typeof h.pn === 'string'));
    assert.ok(list.some((h) => /^\d+$/.test(h.fbid || '')), 'hot bots have photos');
  });

  await t.test('joining costs gems, and every player of the language hears of it', async () => {
    const a = await join('hot-a', 'en');
    const b = await join('hot-b', 'en');
    const tr = await join('hot-tr', 'tr');
    await s.admin('player', { pid: a.p.pid, gem: BE_HOT + 5 });
    const seenByB = nextPush(b.c, 'OA_HPA');
    const seenByA = nextPush(a.c, 'OA_HPA');
    const reply = await a.c.data('J_HPL', {});
    const mine = reply.list.find((h) => h.pid === a.p.pid);
    assert.ok(mine, 'the joiner is in the reply');
    assert.ok(Math.abs(mine.end - mine.start - 24 * 3600) <= 1);
    for (const push of [await seenByB, await seenByA]) assert.equal(push.data.hot.pid, a.p.pid);
    await noPush(tr.c, 'OA_HPA');
    const players = (await s.admin('players')).body.players;
    assert.ok(players.find((x) => x.pid === a.p.pid));
    assert.equal((await a.c.data('G_PLD', {})).gem, 5);

    const refused = await a.c.request('J_HPL', {});
    assert.equal(refused.reply.error, 'Insufficient gems.');
    assert.equal((await a.c.data('G_PLD', {})).gem, 5, 'a refusal charges nothing');
  });

  await t.test('a period that ends is announced with the new list', async () => {
    const a = await join('exp-a', 'tr');
    const b = await join('exp-b', 'tr');
    await s.admin('hot', { pid: a.p.pid, seconds: 30 });
    assert.ok((await b.c.data('G_HPBL', {})).list.some((h) => h.pid === a.p.pid));
    const removed = nextPush(b.c, 'OA_HPR');
    const list = nextPush(b.c, 'OA_HPL');
    await s.admin('clock', { advance: 31 });
    assert.equal((await removed).data.pid, a.p.pid);
    const pushed = (await list).data;
    assert.ok(Array.isArray(pushed.list) && Array.isArray(pushed.extra));
    assert.ok(!pushed.list.some((h) => h.pid === a.p.pid));
    await noPush(b.c, 'OA_HPR'); // announced once
    await s.admin('clock', { advance: 1 });
    await noPush(b.c, 'OA_HPR');
  });
});

test('bots take turns being hot', async (t) => {
  const s = await startServer({ hotRotation: 60 });
  t.after(() => s.close());
  const c = await s.connect();
  await c.signIn('rotation', 'en');
  const before = (await c.data('G_HPBL', {})).list.map((h) => h.pid);
  const added = nextPush(c, 'OA_HPA');
  await s.admin('clock', { advance: 61 });
  const hot = (await added).data.hot;
  assert.ok(!before.includes(hot.pid), 'a bot that was not hot');
  assert.ok(hot.end - hot.start > 0);
  assert.ok((await c.data('G_HPBL', {})).list.some((h) => h.pid === hot.pid));
});

test('bad pictures', async (t) => {
  const s = await startServer();
  t.after(() => s.close());
  const get = (path) => fetch(`${s.base}${path}`, { redirect: 'manual' });

  await t.test('each test address fails its own way', async () => {
    const cases = [
      ['broken', 200, 'image/png', (b) => b[1] === 0x50 && !b.includes('IEND')],
      ['truncated', 200, 'image/jpeg', (b) => b[0] === 0xff && !(b[b.length - 2] === 0xff && b[b.length - 1] === 0xd9)],
      ['html', 200, 'text/html', (b) => b.toString().startsWith('<!DOCTYPE html>')],
      ['error', 503, 'text/html', () => true],
      ['notfound', 404, 'application/json', () => true],
      ['huge', 200, 'image/png', (b) => b.readUInt32BE(16) === 60000 && b.readUInt32BE(20) === 60000],
    ];
    for (const [kind, status, type, check] of cases) {
      const r = await get(`/pictures/${kind}.png`);
      assert.equal(r.status, status, kind);
      assert.ok(r.headers.get('content-type').startsWith(type), kind);
      assert.ok(check(Buffer.from(await r.arrayBuffer())), kind);
    }
    const loop = await get('/pictures/redirect.png');
    assert.equal(loop.status, 302);
    assert.equal(loop.headers.get('location'), '/pictures/redirect.png');
  });

  await t.test('a slow picture sends its headers and then nothing', async () => {
    const ctl = new AbortController();
    const r = await fetch(`${s.base}/pictures/slow.png`, { signal: ctl.signal });
    assert.equal(r.status, 200);
    const body = r.arrayBuffer().then(() => 'body', () => 'aborted');
    const first = await Promise.race([body, new Promise((res) => setTimeout(() => res('silent'), 300))]);
    assert.equal(first, 'silent');
    ctl.abort();
    assert.equal(await body, 'aborted');
  });

  await t.test('in a bad mode every picture the server hands out is bad', async () => {
    const picture = '/graph/100000000000101/picture?type=normal&width=128';
    assert.equal((await get(picture)).headers.get('content-type'), 'image/png');
    assert.equal((await s.admin('pictures', { mode: 'html' })).body.mode, 'html');
    assert.ok((await get(picture)).headers.get('content-type').startsWith('text/html'));
    await s.admin('pictures', { mode: 'mixed' });
    const statuses = [];
    for (let i = 0; i < 5; i++) statuses.push((await get(`/img/k${i}/300x200.jpg`)).status);
    assert.deepEqual(statuses, [200, 200, 200, 503, 404], 'broken, truncated, html, error, notfound');
    assert.equal((await s.admin('pictures', { mode: 'nonsense' })).status, 400);
    await s.admin('pictures', { mode: 'ok' });
    assert.equal((await get(picture)).headers.get('content-type'), 'image/png');
  });
});
