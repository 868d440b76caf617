#!/usr/bin/env node
// How much the client does while nothing happens: CPU time of the client process (all its
// threads, from /proc/PID/stat) over a quiet stretch in the lobby and on a board, with the
// offscreen backend (headless) and the sdl backend in a window of an Xvfb display, plus the
// frames it ran and drew meanwhile. Places: `lobby` and `board` at rest (no rewarded video on
// offer), `lobby-gift` (a video on offer: the lobby's gift shakes and springs, an animation).
// Also the cold start: from starting the process to the Login scene showing its guest button.
//
//   node bench/idle_cpu.js [--exe build/lettrovex] [--seconds 20] [--backends offscreen,sdl]
//                          [--places lobby,board,lobby-gift] [--starts 5]
//
// It starts its own dev server (no bots, so nothing pushes) and drives the client through its
// automation door; nothing is sent to the client while it is measured. Linux only (/proc).
'use strict';

const { spawn, execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const ROOT = path.resolve(__dirname, '..');
const PLAY = 'Panel/Screens/PanelMainMenu/Panel/PanelMiddle/ButtonPlay';

function parseArgs(argv) {
  const o = {
    exe: path.join(ROOT, 'build', 'lettrovex'),
    seconds: 20,
    backends: ['offscreen', 'sdl'],
    places: ['lobby', 'board', 'lobby-gift'],
    starts: 5,
  };
  for (let i = 0; i < argv.length; ++i) {
    const v = () => {
      if (i + 1 >= argv.length) throw new Error(`${argv[i]} needs a value`);
      return argv[++i];
    };
    switch (argv[i]) {
      case '--exe': o.exe = path.resolve(v()); break;
      case '--seconds': o.seconds = Number(v()); break;
      case '--backends': o.backends = v().split(',').filter(Boolean); break;
      case '--places': o.places = v().split(',').filter(Boolean); break;
      case '--starts': o.starts = Number(v()); break;
      default: throw new Error(`unknown option ${argv[i]}`);
    }
  }
  return o;
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Resolves with the first line of a stream that matches, or rejects after ms.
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

const ADMIN_TOKEN = 'idle-bench';

async function startServer() {
  const p = spawn(
    process.execPath,
    [path.join(ROOT, 'devserver', 'server.js'), '--port', '0', '--seed', '7', '--admin-token', ADMIN_TOKEN],
    { stdio: ['ignore', 'pipe', 'ignore'] },
  );
  const m = await firstLine(p.stdout, /^devserver listening on port (\d+)/, 15000, 'dev server');
  return { proc: p, url: `http://127.0.0.1:${m[1]}` };
}

// Whether the advertising endpoint has a video on offer ("ok") or none ("nofill").
async function setAds(server, mode) {
  const r = await fetch(`${server.url}/admin/ads`, {
    method: 'POST',
    headers: { Authorization: `Bearer ${ADMIN_TOKEN}`, 'Content-Type': 'application/json' },
    body: JSON.stringify({ mode }),
  });
  if (!r.ok) throw new Error(`admin ads ${mode}: ${r.status}`);
}

async function startXvfb() {
  let p;
  try {
    p = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'], {
      stdio: ['ignore', 'ignore', 'ignore', 'pipe'],
    });
  } catch (e) {
    return null;
  }
  const failed = new Promise((resolve) => p.on('error', () => resolve(null)));
  const ready = firstLine(p.stdio[3], /^(\d+)/, 10000, 'Xvfb').then((m) => ({ proc: p, display: `:${m[1]}` }));
  return Promise.race([ready, failed]);
}

class Client {
  constructor(exe, server, backend, display) {
    this.home = fs.mkdtempSync(path.join(os.tmpdir(), 'lettrovex-idle-'));
    const env = { ...process.env, LETTROVEX_AUDIO: 'silent', LC_ALL: 'en_US.UTF-8', LETTROVEX_WINDOW_SIZE: '540x960' };
    delete env.DBUS_SESSION_BUS_ADDRESS;
    delete env.WAYLAND_DISPLAY;
    if (display) env.DISPLAY = display;
    else delete env.DISPLAY;
    const args = [
      ...(backend === 'sdl' ? ['--backend', 'sdl'] : ['--headless']),
      '--automation', '--server', server.url, '--probe-url', `${server.url}/probe`,
      '--graph-url', `${server.url}/graph/`, '--auth-url', `${server.url}/dialog/oauth`,
      '--ads-url', `${server.url}/ads/`,
      '--config-dir', path.join(this.home, 'config'), '--data-dir', path.join(this.home, 'data'),
      '--cache-dir', path.join(this.home, 'cache'),
    ];
    this.startedAt = process.hrtime.bigint();
    this.proc = spawn(exe, args, { env, stdio: ['pipe', 'pipe', 'ignore'] });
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

  // Taps once the control takes touches.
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

  async state() {
    return (await this.expect('state')).state;
  }

  // Seconds of CPU time the process has used so far, all threads.
  cpuSeconds() {
    const stat = fs.readFileSync(`/proc/${this.proc.pid}/stat`, 'utf8');
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    return (Number(fields[11]) + Number(fields[12])) / CLK_TCK;
  }

  async close() {
    await this.run('quit');
    await new Promise((r) => (this.proc.exitCode !== null ? r() : this.proc.on('exit', r)));
    fs.rmSync(this.home, { recursive: true, force: true });
  }
}

const CLK_TCK = (() => {
  try {
    return Number(execFileSync('getconf', ['CLK_TCK']).toString().trim()) || 100;
  } catch (e) {
    return 100;
  }
})();

async function reach(client, place) {
  await client.expect('waitfor Panel/ButtonGuest visible 30');
  await client.tap('Panel/ButtonGuest');
  await client.expect(`waitfor ${PLAY} visible 30`);
  // The word list loads while the lobby shows; it is work, not idling.
  for (let i = 0; ; ++i) {
    const s = await client.state();
    if (s.words && s.words.loading === false && s.words.linesRead > 0) break;
    if (i > 300) throw new Error('the word list did not load');
    await client.run('wait 0.1');
  }
  if (place === 'lobby-gift') {
    await client.expect('waitfor Panel/Screens/PanelMainMenu/Panel/PanelMiddle/ButtonRewardVideo visible 30');
  }
  if (place === 'board') {
    await client.tap(PLAY);
    await client.expect('waitfor PanelBoard visible 20');
    await client.expect('waitfor RaundIntro/Panel hidden 20');
  }
}

async function idle(exe, server, backend, display, place, seconds) {
  await setAds(server, place === 'lobby-gift' ? 'ok' : 'nofill');
  const client = new Client(exe, server, backend, display);
  try {
    await reach(client, place);
    await sleep(2000);  // fades and the reply after the last command settle
    const f0 = (await client.state()).frames;
    const c0 = client.cpuSeconds();
    const t0 = process.hrtime.bigint();
    await sleep(seconds * 1000);
    const c1 = client.cpuSeconds();
    const wall = Number(process.hrtime.bigint() - t0) / 1e9;
    const f1 = (await client.state()).frames;
    // A client without the "frames" state (an older build) gives CPU only.
    const rate = (k) => (f0 && f1 ? (f1[k] - f0[k]) / wall : NaN);
    return { cpu: (c1 - c0) / wall, frames: rate('run'), drawn: rate('drawn') };
  } finally {
    await client.close();
  }
}

// From starting the process to the Login scene showing its guest button.
async function coldStart(exe, server) {
  const client = new Client(exe, server, 'offscreen', null);
  try {
    await client.expect('waitfor Panel/ButtonGuest visible 30');
    return Number(process.hrtime.bigint() - client.startedAt) / 1e9;
  } finally {
    await client.close();
  }
}

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

async function main() {
  const o = parseArgs(process.argv.slice(2));
  if (!fs.existsSync(o.exe)) throw new Error(`no client at ${o.exe} (build it first)`);
  const server = await startServer();
  let xvfb = null;
  try {
    console.log(`client ${o.exe}; ${o.seconds} s quiet per row; CPU = client process, all threads, share of one core`);
    console.log('backend    place   CPU      frames/s  drawn/s');
    for (const backend of o.backends) {
      let display = null;
      if (backend === 'sdl') {
        xvfb = xvfb || (await startXvfb());
        if (!xvfb) {
          console.log('sdl        (no Xvfb found: skipped)');
          continue;
        }
        display = xvfb.display;
      }
      for (const place of o.places) {
        const r = await idle(o.exe, server, backend, display, place, o.seconds);
        console.log(
          `${backend.padEnd(10)} ${place.padEnd(7)} ${(r.cpu * 100).toFixed(2).padStart(5)} %  ` +
            `${r.frames.toFixed(2).padStart(8)}  ${r.drawn.toFixed(2).padStart(7)}`,
        );
      }
    }
    if (o.starts > 0) {
      const times = [];
      for (let i = 0; i < o.starts; ++i) times.push(await coldStart(o.exe, server));
      console.log(
        `cold start to the Login scene (offscreen, ${o.starts} runs): median ${(median(times) * 1000).toFixed(0)} ms, ` +
          `min ${(Math.min(...times) * 1000).toFixed(0)} ms, max ${(Math.max(...times) * 1000).toFixed(0)} ms`,
      );
    }
  } finally {
    server.proc.kill();
    if (xvfb) xvfb.proc.kill();
  }
}

main().catch((e) => {
  console.error(`idle_cpu: ${e.message}`);
  process.exit(1);
});
