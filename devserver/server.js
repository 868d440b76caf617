#!/usr/bin/env node
'use strict';
// node server.js --port 0 [--seed N] [--admin-token T] [--host 127.0.0.1] ...
const cluster = require('node:cluster');
const { createDevServer } = require('./lib/app');

// The port the client's default settings point at; tests pass --port 0.
const DEFAULT_PORT = 5170;

const USAGE = `usage: node server.js [--port N (5170; 0 picks a free port)] [--host 127.0.0.1] [--seed N] [--admin-token T]
  [--probe-path /probe] [--probe-marker TEXT] [--ping-interval MS] [--ping-timeout MS]
  [--max-payload BYTES] [--words-dir DIR] [--fb-app-id ID] [--fb-user-id ID] [--fb-user-name NAME]
  [--bots] [--bot-delay MS] [--push-keepalive MS] [--bot-invites S] [--welcome-present] [--hot-rotation S] [--pictures MODE]
  [--tls-cert PEM --tls-key PEM] [--verbose] [--workers N]
  [--recovery-ms MS (120000; 0 turns connection state recovery off)] [--state FILE] [--web-dir DIR]
--pictures MODE serves every picture as a bad one: mixed, broken, truncated, html, error,
  notfound, huge, slow or redirect (default ok).
--workers N (benchmarks only) serves the port from N processes, each with its own world.
--web-dir DIR serves the browser build's page (the build's web/ folder) at /.
The admin token may also come from the environment variable LETTROVEX_ADMIN_TOKEN.`;

function parseArgs(argv) {
  const out = { social: {} };
  const numeric = (name, v) => {
    const n = Number(v);
    if (v === undefined || !Number.isFinite(n) || n < 0) throw new Error(`${name} needs a number`);
    return n;
  };
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    const value = () => {
      if (i + 1 >= argv.length) throw new Error(`${a} needs a value`);
      return argv[++i];
    };
    switch (a) {
      case '--port': out.port = numeric(a, value()); break;
      case '--host': out.host = value(); break;
      case '--seed': out.seed = numeric(a, value()); break;
      case '--admin-token': out.adminToken = value(); break;
      case '--probe-path': out.probePath = value(); break;
      case '--probe-marker': out.probeMarker = value(); break;
      case '--ping-interval': out.pingInterval = numeric(a, value()); break;
      case '--ping-timeout': out.pingTimeout = numeric(a, value()); break;
      case '--max-payload': out.maxPayload = numeric(a, value()); break;
      case '--words-dir': out.wordDirs = [value()]; break;
      case '--fb-app-id': out.social.appId = value(); break;
      case '--fb-user-id': out.social.userId = value(); break;
      case '--fb-user-name': out.social.userName = value(); break;
      case '--verbose': out.verbose = true; break;
      case '--bots': out.bots = true; break;
      case '--welcome-present': out.welcomePresent = true; break;
      case '--tls-cert': out.tlsCert = value(); break;
      case '--tls-key': out.tlsKey = value(); break;
      case '--bot-delay': out.botDelay = numeric(a, value()); break;
      case '--push-keepalive': out.pushKeepalive = Math.max(100, numeric(a, value())); break;
      case '--hot-rotation': out.hotRotation = numeric(a, value()); break;
      case '--pictures': out.pictures = value(); break;
      case '--bot-invites': out.botInvites = numeric(a, value()); break;
      case '--workers': out.workers = numeric(a, value()); break;
      case '--recovery-ms': out.recoveryMs = numeric(a, value()); break;
      case '--state': out.stateFile = value(); break;
      case '--web-dir': out.webDir = value(); break;
      case '-h': case '--help': process.stdout.write(`${USAGE}\n`); process.exit(0); break;
      default: throw new Error(`unknown option ${a}`);
    }
  }
  if (!out.tlsCert !== !out.tlsKey) throw new Error('--tls-cert and --tls-key go together');
  if (out.port === undefined) out.port = DEFAULT_PORT;
  if (out.workers !== undefined && (!Number.isInteger(out.workers) || out.workers < 1 || out.workers > 64)) {
    throw new Error('--workers needs a whole number from 1 to 64');
  }
  if (out.probePath !== undefined && !out.probePath.startsWith('/')) throw new Error('--probe-path must start with /');
  if (out.adminToken === undefined && process.env.LETTROVEX_ADMIN_TOKEN) out.adminToken = process.env.LETTROVEX_ADMIN_TOKEN;
  return out;
}

// Benchmark mode: the primary only forks; every worker runs a whole dev server on the shared
// port (the cluster hands each new connection to the next worker in turn). With the
// WebSocket transport a connection never moves between workers, so no sticky sessions are
// needed, but each worker keeps its own world: sessions, admin faults and pushes reach
// only the connections of that worker.
function runPrimary(count) {
  const workers = [];
  let port = null;
  let listening = 0;
  let stopping = false;
  const stop = (code) => {
    stopping = true;
    for (const w of workers) w.process.kill('SIGTERM');
    process.exit(code);
  };
  for (let i = 0; i < count; i++) {
    const w = cluster.fork();
    workers.push(w);
    w.on('message', (m) => {
      if (!m || m.lvListening === undefined) return;
      if (port === null) port = m.lvListening;
      if (m.lvListening !== port) {
        process.stderr.write(`devserver: worker listened on ${m.lvListening}, not ${port}\n`);
        return stop(1);
      }
      listening += 1;
      if (listening === count) {
        process.stdout.write(`devserver listening on port ${port}\n`);
        process.stderr.write(`devserver: ${count} workers: ${workers.map((x) => x.process.pid).join(' ')}\n`);
      }
      return undefined;
    });
    w.on('exit', (code) => {
      if (!stopping) {
        process.stderr.write(`devserver: worker ${w.process.pid} exited (${code})\n`);
        stop(1);
      }
    });
  }
  process.on('SIGINT', () => stop(0));
  process.on('SIGTERM', () => stop(0));
}

async function main() {
  let args;
  try {
    args = parseArgs(process.argv.slice(2));
  } catch (e) {
    process.stderr.write(`devserver: ${e.message}\n${USAGE}\n`);
    process.exit(2);
  }
  if (args.workers > 1 && cluster.isPrimary) return runPrimary(args.workers);
  let server;
  try {
    server = await createDevServer(args);
  } catch (e) {
    process.stderr.write(`devserver: ${e.message}\n`);
    process.exit(1);
  }
  if (cluster.isWorker) {
    process.send({ lvListening: server.port });
    process.on('SIGTERM', () => process.exit(0));
    process.on('disconnect', () => process.exit(0)); // the primary is gone
    return undefined;
  }
  process.stdout.write(`devserver listening on port ${server.port}\n`);
  for (const [lang, list] of Object.entries(server.words)) {
    process.stderr.write(`devserver: ${lang} words: ${list.words.size} (${list.source})\n`);
  }
  const stop = () => server.close().then(() => process.exit(0));
  process.on('SIGINT', stop);
  process.on('SIGTERM', stop);
  return undefined;
}

main();
