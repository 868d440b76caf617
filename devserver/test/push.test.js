'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const http = require('node:http');
const rules = require('../lib/rules');
const { startServer } = require('./helpers');

const TOPIC = 'devicetopicAbcdefghijklmnop0123';

// A subscription to a topic's JSON stream: every line parsed, in order.
function subscribe(base, topic, query = '') {
  const lines = [];
  const waiters = [];
  let buffer = '';
  let status = 0;
  let contentType = '';
  const req = http.get(`${base}/push/${topic}/json${query}`, (res) => {
    status = res.statusCode;
    contentType = res.headers['content-type'] || '';
    res.setEncoding('utf8');
    res.on('data', (chunk) => {
      buffer += chunk;
      let nl;
      while ((nl = buffer.indexOf('\n')) >= 0) {
        lines.push(JSON.parse(buffer.slice(0, nl)));
        buffer = buffer.slice(nl + 1);
      }
      for (const w of waiters.splice(0)) w();
    });
  });
  req.on('error', () => {});
  return {
    lines,
    get status() { return status; },
    get contentType() { return contentType; },
    // Resolves with the first line after `from` that matches.
    async next(match, from = 0, timeout = 3000) {
      const end = Date.now() + timeout;
      for (;;) {
        const found = lines.slice(from).find(match);
        if (found) return found;
        if (Date.now() > end) throw new Error(`no matching line in ${JSON.stringify(lines)}`);
        await new Promise((r) => { waiters.push(r); setTimeout(r, 50); });
      }
    },
    close: () => req.destroy(),
  };
}

const event = (name) => (l) => l.event === name;

async function get(url) {
  const r = await fetch(url);
  return { status: r.status, text: await r.text() };
}

test('the push service speaks the JSON stream: open, keepalive, messages, replay', async (t) => {
  const s = await startServer({ pushKeepalive: 100 });
  t.after(() => s.close());
  const sub = subscribe(s.base, TOPIC);
  t.after(() => sub.close());
  const open = await sub.next(event('open'));
  assert.equal(sub.status, 200);
  assert.match(sub.contentType, /^application\/x-ndjson/);
  assert.equal(open.topic, TOPIC);
  assert.equal(typeof open.id, 'string');
  assert.equal(typeof open.time, 'number');
  await sub.next(event('keepalive'));

  const first = s.server.push.publish(TOPIC, { title: 'T1', message: 'first' });
  const seen = await sub.next((l) => l.event === 'message' && l.id === first.id);
  assert.deepEqual({ title: seen.title, message: seen.message, topic: seen.topic }, { title: 'T1', message: 'first', topic: TOPIC });
  const second = s.server.push.publish(TOPIC, { title: 'T2', message: 'second' });

  // A subscriber that comes back with the last id it saw gets only what came after it.
  const again = subscribe(s.base, TOPIC, `?since=${first.id}`);
  t.after(() => again.close());
  await again.next(event('open'));
  const replayed = await again.next(event('message'));
  assert.equal(replayed.id, second.id);
  assert.equal(again.lines.filter(event('message')).length, 1);

  // A cut stream ends; what is published meanwhile waits for the subscriber's return.
  assert.equal((await s.admin('push-drop', { topic: TOPIC })).body.dropped, 2);
  assert.equal((await s.admin('push-message', { topic: TOPIC, title: 'T3', message: 'third' })).body.message.message, 'third');
  assert.equal((await s.admin('push-message', { topic: 'a b' })).status, 400);

  const polled = await get(`${s.base}/push/${TOPIC}/json?poll=1`);
  assert.deepEqual(polled.text.trim().split('\n').map((l) => JSON.parse(l).message), ['first', 'second', 'third']);
  const none = await get(`${s.base}/push/othertopic/json?poll=1`);
  assert.equal(none.text, '');

  for (const [url, method, status] of [
    [`${s.base}/push/${'x'.repeat(65)}/json`, 'GET', 400],
    [`${s.base}/push/bad%20topic/json`, 'GET', 400],
    [`${s.base}/push/${TOPIC}/sse`, 'GET', 400],
    [`${s.base}/push/${TOPIC}/json`, 'POST', 405],
  ]) {
    assert.equal((await fetch(url, { method })).status, status, `${method} ${url}`);
  }
});

test('push ids: registered with ONE_S, refused when malformed, moved to the last player of a device', async (t) => {
  const s = await startServer();
  t.after(() => s.close());
  const a = await s.connect();
  const pa = await a.signIn('device-a');
  for (const bad of ['', 'has space', 'x'.repeat(65), 'semi;colon', '../up']) {
    const { reply } = await a.request('ONE_S', { onesignal: bad });
    assert.ok(reply.error, `"${bad}" is refused`);
  }
  assert.deepEqual((await a.request('ONE_S', { onesignal: TOPIC })).reply.data, {});
  assert.equal((await s.admin(`push?pid=${pa.pid}`)).body.topic, TOPIC);

  // The same device signs in as another player: the first one's notifications stop reaching it.
  const b = await s.connect();
  const pb = await b.signIn('device-b');
  await b.data('ONE_S', { onesignal: TOPIC });
  assert.equal((await s.admin(`push?pid=${pa.pid}`)).body.topic, '');
  assert.equal((await s.admin(`push?pid=${pb.pid}`)).body.registrations, 1);
  await s.admin('invite', { inviter: pb.pid, guest: pa.pid, kind: 'duel' });
  assert.equal((await s.admin(`push?topic=${TOPIC}`)).body.messages.length, 0);
});

test('requests and messages are published to the addressee\'s device, connected or not, in its language', async (t) => {
  const s = await startServer();
  t.after(() => s.close());
  const a = await s.connect();
  const pa = await a.signIn('device-a');
  await a.data('ONE_S', { onesignal: TOPIC });
  await a.data('LN_SL', { lang: 'tr' });
  const b = await s.connect();
  const pb = await b.signIn('device-b');
  await s.admin('player', { pid: pb.pid, gold: 1000, gem: 100 });
  a.socket.disconnect(); // away: only the push service reaches the player now

  await b.data('RD_HP', { opponentid: pa.pid });
  await b.data('RQ_FR', { opponentid: pa.pid });
  await b.data('SD_CM', { opponentid: pa.pid, content: 'Merhaba!', type: '1' });
  const { messages } = (await s.admin(`push?pid=${pa.pid}`)).body;
  assert.deepEqual(messages.map((m) => [m.title, m.message, m.tags]), [
    ['Düello Daveti Aldınız', `${pb.pn} adlı oyuncu sizinle bire bir oyun oynamak istiyor.`, ['duel']],
    ['Arkadaşlık Daveti Aldınız', `${pb.pn} adlı oyuncu sizinle arkadaş olmak istiyor.`, ['friendship']],
    [pb.pn, 'Merhaba!', ['message']],
  ]);

  // Nothing for a player without a device, and nothing from a player the addressee blocked.
  await b.data('ONE_S', { onesignal: 'secondTopic' });
  const c = await s.connect();
  const pc = await c.signIn('device-c');
  await c.data('SD_CM', { opponentid: pa.pid, content: 'hi', type: '1' });
  assert.equal((await s.admin(`push?pid=${pa.pid}`)).body.messages.length, 4);
  const a2 = await s.connect();
  await a2.signIn('device-a');
  await a2.data('BL_OP', { opponentid: pc.pid });
  await c.request('SD_CM', { opponentid: pa.pid, content: 'again', type: '1' });
  assert.equal((await s.admin(`push?pid=${pa.pid}`)).body.messages.length, 4);
  await a2.data('SD_CM', { opponentid: pb.pid, content: 'Hello', type: '1' });
  assert.deepEqual((await s.admin('push?topic=secondTopic')).body.messages.map((m) => m.message), ['Hello']);
});

test('the admin API counts a player\'s requests by code', async (t) => {
  const s = await startServer();
  t.after(() => s.close());
  const a = await s.connect();
  const pa = await a.signIn('device-a');
  await a.data('G_ACB');
  await a.data('G_ACB');
  const changed = await a.data('LN_SL', { lang: 'tr' });
  assert.equal(changed.lang, 'tr');
  assert.ok(changed.letters.every((l) => l in rules.letterValues('tr')), 'a Turkish rack');
  const turkish = new Set([...s.server.game.players.values()].filter((x) => x.lang === 'tr').map((x) => x.pid));
  assert.ok(changed.list.length > 0 && changed.list.every((h) => turkish.has(h.pid)), 'the Turkish hot players');
  const { counts } = (await s.admin(`requests?pid=${pa.pid}`)).body;
  assert.deepEqual(counts, { LG_LV: 1, G_ACB: 2, LN_SL: 1 });
  assert.equal((await s.admin('requests?pid=nobody')).status, 404);
});

test('push faults break each stream right after its open line, and count the streams', async (t) => {
  const s = await startServer();
  t.after(() => s.close());
  assert.equal((await s.admin('push-fault', { topic: TOPIC, fault: 'bogus' })).status, 400);
  for (const [fault, tail] of [['close', ''], ['long-line', 'x'.repeat(70 * 1024)], ['deep', '['.repeat(60000)]]) {
    assert.equal((await s.admin('push-fault', { topic: TOPIC, fault })).body.ok, true);
    const r = await fetch(`${s.base}/push/${TOPIC}/json`);
    const lines = (await r.text()).split('\n');
    assert.equal(JSON.parse(lines[0]).event, 'open', fault);
    assert.equal(lines[1], tail, fault);
  }
  assert.equal((await s.admin(`push?topic=${TOPIC}`)).body.streams, 3);
  assert.equal((await s.admin('push-fault', { topic: TOPIC, fault: '' })).body.ok, true);
  const sub = subscribe(s.base, TOPIC);
  t.after(() => sub.close());
  await sub.next(event('open'));
  assert.equal((await s.admin('push-message', { topic: TOPIC, title: 'T', message: 'm', tags: ['duel'] })).body.message.tags[0], 'duel');
  await sub.next(event('message'));
});
