#!/usr/bin/env node
// How long the client takes to quit: from the automation door's `quit` to the end of the
// process, in the states where long work is under way. States:
//   lobby      the lobby at rest (the reference)
//   hang       the game server accepts the connection and never answers (a connection attempt
//              that hangs): quit from the Login scene while the client is still connecting
//   pictures   every picture download stalls (`--pictures slow`: headers, then nothing): quit
//              from the lobby while its hot players' photos are on their way
//   words      right after the guest sign-in, while the word list is loaded (and minimized)
//   push       the push-notification stream open (it is open in every state but hang)
//
//   node bench/quit_time.js [--exe build/lettrovex] [--runs 5] [--states lobby,hang,pictures,words]
//
// It starts its own dev servers and, for `hang`, a TCP listener of its own on loopback that
// never answers. Each row prints the median, the smallest and the largest of the runs. The
// target is at most 0.5 s in every state.
'use strict';

const { spawn } = require('node:child_process');
const fs = require('node:fs');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');

const ROOT = path.resolve(__dirname, '..');
const PLAY = 'Panel/Screens/PanelMainMenu/Panel/PanelMiddle/ButtonPlay';
const ADMIN_TOKEN = 'quit-bench';

function parseArgs(argv) {
  const o = {
    exe: path.join(ROOT, 'build', 'lettrovex'),
    runs: 5,
    states: ['lobby', 'hang', 'pictures', 'words'],
  };
  for (let i = 0; i < argv.length; ++i) {
    const v = () => {
      if (i + 1 >= argv.length) throw new Error(`${argv[i]} needs a value`);
      return argv[++i];
    };
    switch (argv[i]) {
      case '--exe': o.exe = path.resolve(v()); break;
      case '--runs': o.runs = Number(v()); break;
      case '--states': o.states = v().split(',').filter(Boolean); break;
      default: throw new Error(`unknown option ${argv[i]}`);
    }
  }
  return o;
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function firstLine(stream, re, ms, what) {
  return new Promise((resolve, reject) => {
    let buf = '';
    const timer = setTimeout(() => reject(new Error(`${what}: nothing after ${ms} ms`)), ms);
    stream.on('data', (d) => {
      buf += d.toString();
      let nl;
      while ((nl = buf.indexOf('\n')) >= 0) {
        const line = buf.slice(0, nl);
        buf = buf.slice(nl + 1);
        const m = line.match(re);
        if (m) {
          clearTimeout(timer);
          resolve(m);
          return;
        }
      }
    });
  });
}

async function startServer(extra) {
  const p = spawn(
    process.execPath,
    [path.join(ROOT, 'devserver', 'server.js'), '--port', '0', '--seed', '7', '--admin-token', ADMIN_TOKEN, ...extra],
    { stdio: ['ignore', 'pipe', 'ignore'] },
  );
  const m = await firstLine(p.stdout, /^devserver listening on port (\d+)/, 15000, 'dev server');
  return { proc: p, url: `http://127.0.0.1:${m[1]}` };
}

// Accepts connections and reads what comes, answering nothing (bounded: it ends with the bench).
function startSilentServer() {
  return new Promise((resolve) => {
    const sockets = new Set();
    const server = net.createServer((s) => {
      sockets.add(s);
      s.on('data', () => {});
      s.on('error', () => {});
      s.on('close', () => sockets.delete(s));
    });
    server.listen(0, '127.0.0.1', () => {
      resolve({
        url: `http://127.0.0.1:${server.address().port}`,
        close: () => {
          for (const s of sockets) s.destroy();
          server.close();
        },
      });
    });
  });
}

class Client {
  constructor(exe, server) {
    this.home = fs.mkdtempSync(path.join(os.tmpdir(), 'lettrovex-quit-'));
    const env = { ...process.env, LETTROVEX_AUDIO: 'silent', LC_ALL: 'en_US.UTF-8' };
    delete env.DBUS_SESSION_BUS_ADDRESS;
    delete env.WAYLAND_DISPLAY;
    delete env.DISPLAY;
    const args = [
      '--headless', '--automation', '--server', server.url, '--probe-url', `${server.url}/probe`,
      '--graph-url', `${server.url}/graph/`, '--auth-url', `${server.url}/dialog/oauth`,
      '--ads-url', `${server.url}/ads/`, '--push-url', `${server.pushUrl || server.url}/push/`,
      '--config-dir', path.join(this.home, 'config'), '--data-dir', path.join(this.home, 'data'),
      '--cache-dir', path.join(this.home, 'cache'),
    ];
    this.proc = spawn(exe, args, { env, stdio: ['pipe', 'pipe', 'ignore'] });
    this.exited = new Promise((r) => this.proc.on('exit', (code, signal) => r({ code, signal, at: process.hrtime.bigint() })));
    this.pending = [];
    let buf = '';
    this.proc.stdout.on('data', (d) => {
      buf += d.toString();
      let nl;
      while ((nl = buf.indexOf('\n')) >= 0) {
        const line = buf.slice(0, nl);
        buf = buf.slice(nl + 1);
        const next = this.pending.shift();
        if (next) next(JSON.parse(line));
      }
    });
    this.proc.on('exit', () => this.pending.splice(0).forEach((r) => r(null)));
  }

  run(command) {
    return new Promise((resolve) => {
      this.pending.push(resolve);
      this.proc.stdin.write(`${command}\n`);
    });
  }

  async expect(command) {
    const a = await this.run(command);
    if (!a || !a.ok) throw new Error(`${command}: ${JSON.stringify(a)}`);
    return a;
  }

  async tap(p) {
    for (let i = 0; i < 150; ++i) {
      const t = await this.run(`tree ${p}`);
      if (t && t.ok && t.tree.active && t.tree.interactable !== false) {
        const a = await this.run(`tap ${p}`);
        if (a && a.ok) return;
      }
      await this.run('wait 0.1');
    }
    throw new Error(`cannot tap ${p}`);
  }

  // Seconds from `quit` to the end of the process; a client still running after 10 s is killed.
  async quit() {
    const t0 = process.hrtime.bigint();
    this.proc.stdin.write('quit\n');
    const killer = setTimeout(() => this.proc.kill('SIGKILL'), 10000);
    const end = await this.exited;
    clearTimeout(killer);
    fs.rmSync(this.home, { recursive: true, force: true });
    if (end.signal) throw new Error(`the client did not quit within 10 s (killed)`);
    return Number(end.at - t0) / 1e9;
  }
}

async function signIn(client) {
  await client.expect('waitfor Panel/ButtonGuest visible 30');
  await client.tap('Panel/ButtonGuest');
  await client.expect(`waitfor ${PLAY} visible 30`);
}

async function wordsLoaded(client) {
  for (let i = 0; i < 300; ++i) {
    const s = (await client.expect('state')).state;
    if (s.words && s.words.loading === false && s.words.linesRead > 0) return;
    await client.run('wait 0.1');
  }
  throw new Error('the word list did not load');
}

// One quit in `state`; what the client was doing is checked before it is asked to quit.
async function once(exe, servers, state) {
  const server = state === 'hang' ? servers.silent : state === 'pictures' ? servers.slow : servers.normal;
  const client = new Client(exe, server);
  try {
    if (state === 'hang') {
      await client.expect('waitfor Panel/ButtonGuest visible 30');
      await sleep(1500);  // the connection attempt is under way and unanswered
    } else if (state === 'words') {
      await signIn(client);
      const s = (await client.expect('state')).state;
      if (!s.words || s.words.loading !== true) console.log('  (words: the list had finished loading already)');
    } else {
      await signIn(client);
      await wordsLoaded(client);
      if (state === 'pictures') {
        for (let i = 0; i < 100; ++i) {
          const p = (await client.expect('state')).state.pictures;
          if (p && p.downloading) break;
          await client.run('wait 0.1');
        }
      }
      await sleep(1000);
    }
  } catch (e) {
    client.proc.kill('SIGKILL');
    throw e;
  }
  return client.quit();
}

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

async function main() {
  const o = parseArgs(process.argv.slice(2));
  if (!fs.existsSync(o.exe)) throw new Error(`no client at ${o.exe} (build it first)`);
  const normal = await startServer([]);
  const slow = await startServer(['--pictures', 'slow']);
  const silent = await startSilentServer();
  silent.pushUrl = normal.url;  // the push stream stays open while the game server hangs
  try {
    console.log(`client ${o.exe}; ${o.runs} quits per state; seconds from "quit" to the end of the process`);
    console.log('state      median    min      max');
    for (const state of o.states) {
      const times = [];
      for (let i = 0; i < o.runs; ++i) times.push(await once(o.exe, { normal, slow, silent }, state));
      const f = (x) => `${x.toFixed(3)} s`.padStart(8);
      console.log(`${state.padEnd(10)} ${f(median(times))} ${f(Math.min(...times))} ${f(Math.max(...times))}`);
    }
  } finally {
    normal.proc.kill();
    slow.proc.kill();
    silent.close();
  }
}

main().catch((e) => {
  console.error(`quit_time: ${e.message}`);
  process.exit(1);
});
