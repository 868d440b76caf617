#!/usr/bin/env node
// Echo and fault server for the Socket.IO client's interop tests and benchmark.
// Runs the real socket.io 4 server from devserver/node_modules on loopback.
//
//   node echo_server.js [--port N] [--ping-interval MS] [--ping-timeout MS]
//                       [--max-payload BYTES] [--tls-cert FILE --tls-key FILE] [--recovery]
//
// Prints "echo server listening on port N" as its first line.
//
// Events it understands (one JSON argument each):
//   "echo"  x            -> "echo" x                      (round trips)
//   "bare"  {}           -> "bare" with no argument
// With --recovery every connection first gets "session" {recovered}.
//   "slow_echo" {ms, ...} -> "echo" with the same argument, ms milliseconds later
//   "burst" {count}      -> "burst_item" {i} count times   (server-side burst)
//   "kick"  {}           -> the server disconnects the socket ("41" + close)
//   "drop"  {}           -> the server closes the transport without a word
//   "request" {hash,data} -> "_RCA_" {hash}, then "request" {hash, servertime, data}
//                           (the game's acknowledge-then-reply pattern, for the benchmark)
//   "raw" {text}         -> the WebSocket text frame `text` as it stands (a hostile server)
// A CONNECT whose auth carries {"token":"bad"} is refused with CONNECT_ERROR.

'use strict';
const path = require('path');
const http = require('http');
const https = require('https');
const fs = require('fs');
const { Server } = require(path.resolve(__dirname, '../../../../devserver/node_modules/socket.io'));

function arg(name, fallback) {
  const i = process.argv.indexOf('--' + name);
  return i >= 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
}

const port = Number(arg('port', '0'));
const pingInterval = Number(arg('ping-interval', '25000'));
const pingTimeout = Number(arg('ping-timeout', '20000'));
const maxPayload = Number(arg('max-payload', String(8 * 1024 * 1024)));
const cert = arg('tls-cert', null);
const key = arg('tls-key', null);

const server = cert
  ? https.createServer({ cert: fs.readFileSync(cert), key: fs.readFileSync(key) })
  : http.createServer();

// --recovery: socket.io's connection state recovery (missed packets replayed after a drop).
const recovery = process.argv.includes('--recovery');
const io = new Server(server, {
  transports: ['websocket'],
  pingInterval,
  pingTimeout,
  maxHttpBufferSize: maxPayload,
  serveClient: false,
  ...(recovery ? { connectionStateRecovery: { maxDisconnectionDuration: 120000, skipMiddlewares: true } } : {}),
});

io.use((socket, next) => {
  const auth = socket.handshake.auth || {};
  if (auth.token === 'bad') {
    const err = new Error('not authorised');
    err.data = { code: 'AUTH' };
    return next(err);
  }
  next();
});

io.on('connection', (socket) => {
  if (recovery) socket.emit('session', { recovered: socket.recovered });
  socket.on('echo', (x) => socket.emit('echo', x));
  socket.on('bare', () => socket.emit('bare'));
  socket.on('slow_echo', (x) => setTimeout(() => socket.emit('echo', x), Number((x && x.ms) || 0)));
  socket.on('burst', (x) => {
    const n = (x && x.count) || 0;
    for (let i = 0; i < n; i++) socket.emit('burst_item', { i });
  });
  socket.on('kick', () => socket.disconnect(true));
  socket.on('drop', () => socket.conn.close());
  socket.on('raw', (x) => socket.conn.transport.socket.send(String((x && x.text) || '')));
  socket.on('request', (x) => {
    const hash = x && x.hash;
    socket.emit('_RCA_', { hash });
    socket.emit('request', { hash, servertime: Date.now() / 1000, data: (x && x.data) || {} });
  });
});

server.listen(port, '127.0.0.1', () => {
  process.stdout.write(`echo server listening on port ${server.address().port}\n`);
});

// Exit with the parent: the tests close our stdin or kill us.
process.stdin.on('end', () => process.exit(0));
process.stdin.resume();
process.on('SIGTERM', () => process.exit(0));
