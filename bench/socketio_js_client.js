#!/usr/bin/env node
// Measures the official socket.io-client against the dev server with the same workload as
// bench_socketio_roundtrip. Every request is the game's "CH_SR" envelope
// {"action","hash","data"}; the server answers "_RCA_" {hash} and then "CH_SR" {hash, ...}.
//
//   round trip: one request at a time on one connection, emit -> "_RCA_" -> reply, p50/p99,
//               and the CPU time per request (process.cpuUsage: all of this process);
//   throughput: `connections` connections, each keeping `window` requests outstanding (a
//               new one goes out as each reply comes in) until `count` replies per
//               connection are in; requests per second, the client's CPU time per request
//               and, with --server-pids, the CPU share of the busiest server process over the
//               same interval. With --processes N, N processes of this script with one
//               connection each (JavaScript runs one thread per process, so that is how a
//               JavaScript program uses several cores), started together once all are warm;
//               the figures are their sums.
//
//   node bench/socketio_js_client.js --port N --mode roundtrip [--rounds 5000]
//   node bench/socketio_js_client.js --port N --mode throughput [--connections 1]
//        [--processes 1] [--window 32] [--count 20000] [--server-pids 1,2,3]
//
// Prints one JSON line with the figures.

'use strict';
const fs = require('fs');
const path = require('path');
const { io } = require(path.resolve(__dirname, '../devserver/node_modules/socket.io-client'));

function arg(name, fallback) {
  const i = process.argv.indexOf('--' + name);
  return i >= 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
}

const port = Number(arg('port', '0'));
const mode = arg('mode', 'roundtrip');
const rounds = Number(arg('rounds', '5000'));
const connections = Number(arg('connections', '1'));
const processes = Number(arg('processes', '1'));
const windowSize = Number(arg('window', '32'));
const count = Number(arg('count', '20000'));
const serverPids = arg('server-pids', '')
  .split(',')
  .filter((s) => s)
  .map(Number);
const warmup = 500;
const CODE = 'CH_SR';

let hashCounter = 0;
function nextHash() {
  hashCounter += 1;
  return 'h' + hashCounter.toString(36);
}

function percentile(sorted, p) {
  return sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];
}

// utime + stime of a process in clock ticks (100 per second on Linux).
function cpuTicks(pid) {
  try {
    const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    return Number(fields[11]) + Number(fields[12]);
  } catch (e) {
    return 0;
  }
}

function connect() {
  return new Promise((resolve, reject) => {
    const socket = io(`ws://127.0.0.1:${port}`, { transports: ['websocket'], reconnection: false, forceNew: true });
    socket.once('connect', () => resolve(socket));
    socket.once('connect_error', (e) => reject(e));
  });
}

async function roundTrips(socket) {
  const samples = [];
  let cpu0 = null;
  for (let i = 0; i < warmup + rounds; i++) {
    if (i === warmup) cpu0 = process.cpuUsage();
    const hash = nextHash();
    const t0 = process.hrtime.bigint();
    await new Promise((resolve) => {
      const onReply = (r) => {
        if (r && r.hash === hash) {
          socket.off(CODE, onReply);
          resolve();
        }
      };
      socket.on(CODE, onReply);
      socket.emit(CODE, { action: CODE, hash, data: {} });
    });
    if (i >= warmup) samples.push(Number(process.hrtime.bigint() - t0) / 1000);
  }
  const cpu = process.cpuUsage(cpu0);
  samples.sort((a, b) => a - b);
  return {
    p50_us: percentile(samples, 0.5),
    p99_us: percentile(samples, 0.99),
    cpu_us_per_request: (cpu.user + cpu.system) / rounds,
    rounds,
  };
}

// Keeps `windowSize` requests in flight on every socket until `perSocket` replies each.
function pump(sockets, perSocket) {
  return Promise.all(
    sockets.map(
      (socket) =>
        new Promise((resolve) => {
          let sent = 0;
          let replies = 0;
          const send = () => {
            sent += 1;
            socket.emit(CODE, { action: CODE, hash: nextHash(), data: {} });
          };
          const onReply = () => {
            replies += 1;
            if (sent < perSocket) send();
            if (replies === perSocket) {
              socket.off(CODE, onReply);
              resolve();
            }
          };
          socket.on(CODE, onReply);
          for (let i = 0; i < Math.min(windowSize, perSocket); i++) send();
        }),
    ),
  );
}

async function throughput(sockets, go) {
  await pump(sockets, Math.min(count, 2000)); // warm-up: JIT, buffers
  if (go) await go();
  const server0 = serverPids.map(cpuTicks);
  const cpu0 = process.cpuUsage();
  const t0 = process.hrtime.bigint();
  await pump(sockets, count);
  const seconds = Number(process.hrtime.bigint() - t0) / 1e9;
  const cpu = process.cpuUsage(cpu0);
  const server1 = serverPids.map(cpuTicks);
  const total = count * sockets.length;
  const busiest = serverPids.length
    ? Math.max(...server1.map((t, i) => (t - server0[i]) / 100 / seconds))
    : 0;
  return {
    requests_per_s: total / seconds,
    cpu_us_per_request: ((cpu.user + cpu.system) / total),
    server_busiest: busiest,
    connections: sockets.length,
    window: windowSize,
    count,
  };
}

// One child per connection; all start measuring when all are warm.
async function throughputInProcesses() {
  const { fork } = require('child_process');
  const args = ['--port', String(port), '--mode', 'throughput', '--connections', '1', '--window',
    String(windowSize), '--count', String(count), '--child', '1'];
  const children = [];
  for (let i = 0; i < processes; i++) children.push(fork(__filename, args, { stdio: ['ignore', 'ignore', 'inherit', 'ipc'] }));
  const message = (child, type) => new Promise((resolve, reject) => {
    child.once('exit', (code) => reject(new Error(`a client process ended with ${code}`)));
    const on = (m) => {
      if (m && m.type === type) {
        child.off('message', on);
        resolve(m);
      }
    };
    child.on('message', on);
  });
  await Promise.all(children.map((c) => message(c, 'ready')));
  const server0 = serverPids.map(cpuTicks);
  const t0 = process.hrtime.bigint();
  const results = children.map((c) => message(c, 'result'));
  for (const c of children) c.send({ type: 'go' });
  const figures = (await Promise.all(results)).map((m) => m.result);
  const seconds = Number(process.hrtime.bigint() - t0) / 1e9;
  const server1 = serverPids.map(cpuTicks);
  const total = count * processes;
  const cpuMicros = figures.reduce((sum, f) => sum + f.cpu_us_per_request * count, 0);
  for (const c of children) c.kill();
  return {
    requests_per_s: total / seconds,
    cpu_us_per_request: cpuMicros / total,
    server_busiest: serverPids.length ? Math.max(...server1.map((t, i) => (t - server0[i]) / 100 / seconds)) : 0,
    connections: processes,
    processes,
    window: windowSize,
    count,
  };
}

async function main() {
  if (mode === 'throughput' && processes > 1) {
    process.stdout.write(JSON.stringify(await throughputInProcesses()) + '\n');
    process.exit(0);
  }
  if (arg('child', '') === '1') {
    // A child of throughputInProcesses: warm up, say so, measure on "go", report.
    const socket = await connect();
    socket.on('_RCA_', () => {});
    const go = () => new Promise((resolve) => {
      process.send({ type: 'ready' });
      process.on('message', (m) => m && m.type === 'go' && resolve());
    });
    const result = await throughput([socket], go);
    process.send({ type: 'result', result }, () => process.exit(0));
    return;
  }
  const sockets = [];
  for (let i = 0; i < (mode === 'throughput' ? connections : 1); i++) sockets.push(await connect());
  for (const s of sockets) s.on('_RCA_', () => {});
  const result = mode === 'throughput' ? await throughput(sockets) : await roundTrips(sockets[0]);
  process.stdout.write(JSON.stringify(result) + '\n');
  for (const s of sockets) s.close();
  process.exit(0);
}

main().catch((e) => {
  console.error('socketio_js_client:', e && e.message ? e.message : e);
  process.exit(2);
});
