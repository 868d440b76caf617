'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { spawn } = require('node:child_process');
const path = require('node:path');
const { startServer } = require('./helpers');
const { CODES } = require('../lib/catalogue');

test('request protocol', async (t) => {
  const s = await startServer();
  t.after(() => s.close());
  const c = await s.connect();

  await t.test('a session-bound request without a session gets SR_SC with the whole envelope', async () => {
    const { sessionClosed, envelope, acked } = await c.request('G_PLD', { lang: 'en' });
    assert.ok(acked, 'the refused request is still acknowledged');
    assert.deepEqual(sessionClosed, { action: 'G_PLD', data: envelope });
  });

  const player = await c.signIn('device-proto');

  await t.test('acknowledgement, then a reply with hash, servertime and data in that order', async () => {
    const cases = [
      ['CH_SK', {}, (d) => assert.deepEqual(d, {})],
      ['G_PLD', { lang: 'en' }, (d) => { assert.equal(d.pid, player.pid); assert.equal(d.player, undefined); }],
      ['GG_PR', {}, (d) => {
        assert.equal(d.store.action.CH_LTR.bid, 10);
        assert.equal(d.letters.tr['Ğ'], 8);
        assert.equal(d.letters.en.Q, 10);
        assert.equal(d.lettercounts.tr.A, 12);
        assert.deepEqual(Object.keys(d.goldbygem), ['GOLD_BY_GEM_T1', 'GOLD_BY_GEM_T2', 'GOLD_BY_GEM_T3']);
        for (const k of ['biolength', 'fillratio', 'energymax', 'energycharge', 'gemtofillenergy']) assert.equal(typeof d[k], 'number');
      }],
      ['G_ACB', {}, (d) => {
        assert.deepEqual(Object.keys(d.board), ['gridsize', '_id', 'lang', 'type', 'raund', 'changed', 'grid', 'letters', 'skin', 'lastmove']);
        assert.equal(d.board.grid.length, d.board.gridsize);
        assert.equal(d.letters.length, 7);
      }],
      ['G_PLL', { lang: 'tr' }, (d) => {
        assert.equal(d.letters.length, 7);
        assert.deepEqual(d.cards['İ'].L, 1);
      }],
    ];
    for (const [code, data, check] of cases) {
      const before = Date.now() / 1000;
      const { reply, acked } = await c.request(code, data);
      assert.ok(acked, `${code} acknowledged before its reply`);
      assert.deepEqual(Object.keys(reply), ['hash', 'servertime', 'data'], code);
      assert.ok(reply.servertime >= before - 1 && reply.servertime <= Date.now() / 1000 + 1, code);
      check(reply.data);
    }
  });

  await t.test('every code of the catalogue gets an answer of the reply shape', async () => {
    assert.equal(CODES.length, 59);
    for (const code of CODES) {
      const { reply } = await c.request(code, {});
      assert.ok(reply, code);
      const keys = Object.keys(reply);
      assert.equal(keys[0], 'hash');
      assert.equal(keys[1], 'servertime');
      assert.equal(keys.length, 3, code);
      assert.ok(keys[2] === 'data' || keys[2] === 'error', code);
      if (reply.error) assert.notEqual(reply.error, 'The server could not handle this request.', code);
    }
  });

  await t.test('a request resent with its old hash is answered again without running twice', async () => {
    const p1 = await c.data('G_PLD', {});
    const first = await c.request('PS_RD', {}, { hash: 'Rs1x' });
    const again = await c.request('PS_RD', {}, { hash: 'Rs1x' });
    assert.deepEqual(again.reply.data, first.reply.data);
    const p2 = await c.data('G_PLD', {});
    assert.equal(p2.stats.played, p1.stats.played + 1);
  });

  await t.test('sign-in finds the player of a device again, and refuses an unknown social token', async () => {
    const other = await s.connect();
    assert.equal((await other.signIn('device-proto')).pid, player.pid);
    assert.notEqual((await other.signIn('device-other')).pid, player.pid);
    const { reply } = await other.request('LG_LV', { deviceid: 'x', facebook: '12345', access_token: 'forged', lang: 'en' });
    assert.match(reply.error, /token/);
  });
});

test('server.js prints its port first and serves on loopback', async () => {
  const child = spawn(process.execPath, [path.join(__dirname, '..', 'server.js'), '--port', '0', '--seed', '3'], { stdio: ['ignore', 'pipe', 'pipe'] });
  try {
    const line = await new Promise((resolve, reject) => {
      let out = '';
      child.stdout.on('data', (d) => {
        out += d;
        if (out.includes('\n')) resolve(out.split('\n')[0]);
      });
      child.on('exit', (code) => reject(new Error(`exited ${code}`)));
    });
    const m = /^devserver listening on port (\d+)$/.exec(line);
    assert.ok(m, line);
    const res = await fetch(`http://127.0.0.1:${m[1]}/probe`);
    assert.equal(res.status, 200);
  } finally {
    child.kill();
  }
});

test('server.js refuses a host that is not loopback', async () => {
  const child = spawn(process.execPath, [path.join(__dirname, '..', 'server.js'), '--port', '0', '--host', '0.0.0.0'], { stdio: 'pipe' });
  let err = '';
  child.stderr.on('data', (d) => { err += d; });
  const code = await new Promise((r) => child.on('exit', r));
  assert.notEqual(code, 0);
  assert.match(err, /loopback/);
});

test('echo round trip with Turkish text and a 1 MiB payload', async (t) => {
  const s = await startServer();
  t.after(() => s.close());
  const c = await s.connect();
  const big = 'ğüşıöçİ'.repeat(1) + 'x'.repeat(1024 * 1024);
  const got = c.waitFor('echo');
  c.socket.emit('echo', { text: big });
  assert.equal((await got).text, big);
});

test('a reply that finds its connection closed is delivered after the next sign-in', async (t) => {
  const s = await startServer();
  t.after(() => s.close());
  const c = await s.connect();
  await c.signIn('device-owed');
  await s.admin('delay', { reply: 1000, count: 1 });
  const hash = 'Ow3d';
  const sent = Date.now();
  const acked = c.waitFor('_RCA_');
  c.socket.emit('G_PLL', { action: 'G_PLL', hash, data: {} });
  assert.equal((await acked).hash, hash, 'acknowledged before the connection drops');
  const closed = new Promise((r) => c.socket.once('disconnect', r));
  await s.admin('close-socket', { socket: c.id });
  await closed;
  await new Promise((r) => setTimeout(r, Math.max(0, 1200 - (Date.now() - sent))));

  const d = await s.connect();
  const owedReply = d.waitFor('G_PLL');
  await d.signIn('device-owed');
  const reply = await owedReply;
  assert.equal(reply.hash, hash);
  assert.equal(reply.data.letters.length, 7);
});

test('TLS: wss with the test CA works, without it the certificate is refused', async (t) => {
  const { execFileSync } = require('node:child_process');
  const fs = require('node:fs');
  const os = require('node:os');
  const { io } = require('socket.io-client');
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'devserver-tls-'));
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  const cert = path.join(dir, 'cert.pem');
  const key = path.join(dir, 'key.pem');
  try {
    execFileSync('openssl', ['req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-keyout', key, '-out', cert, '-days', '1',
      '-subj', '/CN=localhost', '-addext', 'subjectAltName=DNS:localhost,IP:127.0.0.1'], { stdio: 'ignore' });
  } catch {
    t.skip('openssl is not available');
    return;
  }
  const s = await startServer({ tlsCert: cert, tlsKey: key });
  t.after(() => s.close());
  const url = `https://localhost:${s.server.port}`;
  const connect = (ca) => new Promise((resolve) => {
    const socket = io(url, { transports: ['websocket'], reconnection: false, forceNew: true, ...(ca ? { ca } : {}) });
    socket.on('connect', () => { socket.close(); resolve('connected'); });
    socket.on('connect_error', (e) => { socket.close(); resolve(e.message); });
  });
  assert.equal(await connect(fs.readFileSync(cert)), 'connected');
  assert.notEqual(await connect(null), 'connected');
});
