#!/usr/bin/env node
// Measures the official socket.io-client against tests/interop/socketio/echo_server.js with
// the same workload as bench_socketio_roundtrip:
//   round trip: one "request" at a time, emit -> "_RCA_" -> reply, p50 and p99;
//   throughput: `count` requests emitted at once, until every reply is in, requests per second;
//   pushes: the server pushes `count` events at once, events per second received.
//
//   node bench/socketio_js_client.js --port N [--rounds 5000] [--count 20000] [--repeat 5]
//
// Prints one JSON line: {"p50_us","p99_us","requests_per_s","push_events_per_s", ...}.

'use strict';
const path = require('path');
const { io } = require(path.resolve(__dirname, '../devserver/node_modules/socket.io-client'));

function arg(name, fallback) {
  const i = process.argv.indexOf('--' + name);
  return i >= 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
}

const port = Number(arg('port', '0'));
const rounds = Number(arg('rounds', '5000'));
const count = Number(arg('count', '20000'));
const repeat = Number(arg('repeat', '5'));
const warmup = 500;

const socket = io(`ws://127.0.0.1:${port}`, { transports: ['websocket'], reconnection: false });

function hashOf(i) {
  return 'h' + i.toString(36);
}

function percentile(sorted, p) {
  return sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];
}

async function roundTrips() {
  const samples = [];
  for (let i = 0; i < warmup + rounds; i++) {
    const hash = hashOf(i);
    const t0 = process.hrtime.bigint();
    await new Promise((resolve) => {
      const onReply = (r) => {
        if (r && r.hash === hash) {
          socket.off('request', onReply);
          resolve();
        }
      };
      socket.on('request', onReply);
      socket.emit('request', { action: 'request', hash, data: { i } });
    });
    if (i >= warmup) samples.push(Number(process.hrtime.bigint() - t0) / 1000);
  }
  samples.sort((a, b) => a - b);
  return { p50: percentile(samples, 0.5), p99: percentile(samples, 0.99) };
}

async function throughput() {
  let total = 0;
  let seconds = 0;
  for (let r = 0; r < repeat; r++) {
    const t0 = process.hrtime.bigint();
    await new Promise((resolve) => {
      let left = count;
      const onReply = () => {
        if (--left === 0) {
          socket.off('request', onReply);
          resolve();
        }
      };
      socket.on('request', onReply);
      for (let i = 0; i < count; i++) socket.emit('request', { action: 'request', hash: hashOf(i), data: { i } });
    });
    seconds += Number(process.hrtime.bigint() - t0) / 1e9;
    total += count;
  }
  return total / seconds;
}

async function pushes() {
  let total = 0;
  let seconds = 0;
  for (let r = 0; r < repeat; r++) {
    const t0 = process.hrtime.bigint();
    await new Promise((resolve) => {
      let left = count;
      const onItem = () => {
        if (--left === 0) {
          socket.off('burst_item', onItem);
          resolve();
        }
      };
      socket.on('burst_item', onItem);
      socket.emit('burst', { count });
    });
    seconds += Number(process.hrtime.bigint() - t0) / 1e9;
    total += count;
  }
  return total / seconds;
}

socket.on('connect_error', (e) => {
  console.error('connect_error', e.message);
  process.exit(2);
});

socket.on('connect', async () => {
  const rt = await roundTrips();
  const rate = await throughput();
  const pushRate = await pushes();
  process.stdout.write(
    JSON.stringify({
      p50_us: rt.p50,
      p99_us: rt.p99,
      requests_per_s: rate,
      push_events_per_s: pushRate,
      rounds,
      count,
      repeat,
    }) + '\n',
  );
  socket.close();
  process.exit(0);
});
