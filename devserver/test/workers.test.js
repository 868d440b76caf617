'use strict';
// Benchmark mode: `--workers N` serves one port from N processes.
const test = require('node:test');
const assert = require('node:assert/strict');
const { spawn } = require('node:child_process');
const path = require('node:path');
const { io } = require('socket.io-client');

const SERVER = path.join(__dirname, '..', 'server.js');

function start(args) {
  const child = spawn(process.execPath, [SERVER, '--port', '0', ...args], { stdio: ['ignore', 'pipe', 'pipe'] });
  let err = '';
  child.stderr.on('data', (d) => { err += d; });
  const ready = new Promise((resolve, reject) => {
    let out = '';
    child.stdout.on('data', (d) => {
      out += d;
      const m = /^devserver listening on port (\d+)\n/.exec(out);
      if (m) resolve(Number(m[1]));
    });
    child.on('exit', (code) => reject(new Error(`exited ${code}: ${err}`)));
  });
  return { child, ready, stderr: () => err };
}

function request(socket, code, data) {
  const hash = Math.random().toString(36).slice(2, 6);
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`no reply to ${code}`)), 5000);
    let acked = false;
    const onAck = (a) => { if (a.hash === hash) acked = true; };
    const onReply = (r) => {
      if (r.hash !== hash) return;
      clearTimeout(timer);
      socket.off('_RCA_', onAck);
      socket.off(code, onReply);
      resolve({ acked, reply: r });
    };
    socket.on('_RCA_', onAck);
    socket.on(code, onReply);
    socket.emit(code, { action: code, hash, data });
  });
}

const alive = (pid) => {
  try {
    process.kill(pid, 0);
    return true;
  } catch (e) {
    return false;
  }
};

test('--workers spreads connections over processes that each keep their own world, and they stop with the primary', async (t) => {
  const s = start(['--workers', '2']);
  t.after(() => s.child.kill('SIGKILL'));
  const port = await s.ready;
  const sockets = [];
  t.after(() => sockets.forEach((x) => x.close()));
  for (let i = 0; i < 2; i++) {
    const socket = io(`ws://127.0.0.1:${port}`, { transports: ['websocket'], reconnection: false, forceNew: true });
    sockets.push(socket);
    await new Promise((resolve, reject) => { socket.once('connect', resolve); socket.once('connect_error', reject); });
  }
  const players = [];
  for (const socket of sockets) {
    const check = await request(socket, 'CH_SR', {});
    assert.equal(check.acked, true);
    assert.deepEqual(check.reply.data, {});
    const { reply } = await request(socket, 'LG_LV', { deviceid: 'same-device', lang: 'en', version: '0.1.0', os: 'linux' });
    players.push(reply.data.player.pid);
  }
  // The same device meets a different player: the two connections are served by two worlds.
  assert.notEqual(players[0], players[1]);

  const pids = (/workers: ([\d ]+)/.exec(s.stderr()) || [])[1].trim().split(' ').map(Number);
  assert.equal(pids.length, 2);
  s.child.kill('SIGTERM');
  await new Promise((r) => s.child.once('exit', r));
  for (let i = 0; i < 50 && pids.some(alive); i++) await new Promise((r) => setTimeout(r, 100));
  assert.deepEqual(pids.filter(alive), []);
});

test('--workers refuses a count that is not a small whole number', async () => {
  for (const bad of ['0', '1.5', '65', 'x']) {
    const child = spawn(process.execPath, [SERVER, '--port', '0', '--workers', bad], { stdio: 'pipe' });
    let err = '';
    child.stderr.on('data', (d) => { err += d; });
    const code = await new Promise((r) => child.on('exit', r));
    assert.equal(code, 2, bad);
    assert.match(err, /--workers/);
  }
});
