#!/usr/bin/env node
// Measures the official socket.io-client against the dev server with the same workload as
// bench_socketio_roundtrip. Every request is the game's "CH_SR" envelope
// {"action","hash","data"}; the server answers "_RCA_" {hash} and then "CH_SR" {hash, ...}.
//
//   round trip: one request at a time on one connection, emit -> "_RCA_" -> reply, p50/p99;
//   throughput: `connections` connections, each keeping `window` requests outstanding (a
//               new one goes out as each reply comes in) until `count` replies per
//               connection are in; requests per second, the client's CPU time per request
//               (process.cpuUsage: all of this process) and, with --server-pids, the CPU
//               share of the busiest server process over the same interval.
//
//   node bench/socketio_js_client.js --port N --mode roundtrip [--rounds 5000]
//   node bench/socketio_js_client.js --port N --mode throughput [--connections 1]
//        [--window 32] [--count 20000] [--server-pids 1,2,3]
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
  for (let i = 0; i < warmup + rounds; i++) {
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
  samples.sort((a, b) => a - b);
  return { p50_us: percentile(samples, 0.5), p99_us: percentile(samples, 0.99), rounds };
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

async function throughput(sockets) {
  await pump(sockets, Math.min(count, 2000)); // warm-up: JIT, buffers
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

async function main() {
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
