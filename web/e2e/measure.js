'use strict';
// Measures the browser build's targets (docs/performance.md, "Browser build"):
//   - the download: every file of the page as the dev server sends it (gzip), in bytes, with the
//     one word list a player's language fetches (the English one, the larger);
//   - the cold start: a fresh Chromium profile, from the start of the navigation to the Login
//     scene's guest button answering visible through the automation door (median of 3);
//   - the idle tab: the CPU time of all of Chromium's processes over 20 s in the lobby (no
//     rewarded video on offer, whose gift animates), as a share of one core, without a sound device (as the desktop's figure, bench/idle_cpu.js)
//     and with the game's music playing.
// Usage: node web/e2e/measure.js   (LETTROVEX_WEB_DIR: the built page, default build-web/web)
const fs = require('fs');
const os = require('os');
const path = require('path');
const http = require('http');
const { spawn, execFileSync } = require('child_process');
const { chromium } = require('playwright-core');

const ROOT = path.resolve(__dirname, '..', '..');
const WEB_DIR = process.env.LETTROVEX_WEB_DIR || path.join(ROOT, 'build-web', 'web');
const FLAGS = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];
const PAGE_FILES = ['index.html', 'lettrovex-page.js', 'lettrovex.js', 'lettrovex.wasm', 'lettrovex.data',
  'manifest.webmanifest', 'icon-192.png', 'words_en_lte12.txt'];

const ADMIN_TOKEN = 'web-measure';

function startServer() {
  return new Promise((resolve, reject) => {
    const child = spawn(process.execPath, [path.join(ROOT, 'devserver', 'server.js'), '--host', '127.0.0.1',
      '--port', '0', '--seed', '7', '--admin-token', ADMIN_TOKEN, '--web-dir', WEB_DIR], { stdio: ['ignore', 'pipe', 'ignore'] });
    let out = '';
    child.stdout.on('data', (d) => {
      out += d;
      const m = /^devserver listening on port (\d+)$/m.exec(out);
      if (m) resolve({ child, port: Number(m[1]) });
    });
    child.on('exit', (code) => reject(new Error(`the dev server exited (${code})`)));
  });
}

function transferred(port, name) {
  return new Promise((resolve, reject) => {
    http.get({ host: '127.0.0.1', port, path: `/${name}`, headers: { 'Accept-Encoding': 'gzip' } }, (res) => {
      let bytes = 0;
      res.on('data', (d) => { bytes += d.length; });
      res.on('end', () => resolve(bytes));
    }).on('error', reject);
  });
}

// CPU seconds (user + system) of every process whose command line names the profile.
function cpuSeconds(profile) {
  const tick = Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }).trim());
  let total = 0;
  for (const pid of fs.readdirSync('/proc').filter((p) => /^\d+$/.test(p))) {
    try {
      const cmd = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      if (!cmd.includes(profile) && !isChildOfProfile(pid, profile)) continue;
      const fields = fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
      total += (Number(fields[11]) + Number(fields[12])) / tick;
    } catch {
      // gone meanwhile
    }
  }
  return total;
}

// Chromium's helpers (renderer, GPU, utility) do not all repeat the profile on their command
// line; they descend from the browser process, which does.
function isChildOfProfile(pid, profile) {
  for (let p = pid, i = 0; p && p !== '1' && i < 8; i++) {
    const stat = fs.readFileSync(`/proc/${p}/stat`, 'utf8');
    p = stat.split(') ')[1].split(' ')[1];
    try {
      if (fs.readFileSync(`/proc/${p}/cmdline`, 'utf8').includes(profile)) return true;
    } catch {
      return false;
    }
  }
  return false;
}

async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'lettrovex-measure-'));
  const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  const context = await chromium.launchPersistentContext(profile, {
    executablePath, headless: true, args: FLAGS, viewport: { width: 412, height: 915 },
    deviceScaleFactor: 2.625, hasTouch: true, isMobile: true,
  });
  return { profile, context, page: context.pages()[0] || (await context.newPage()) };
}

async function main() {
  const { child, port } = await startServer();
  try {
    // No rewarded video on offer: the lobby's gift would animate while one is (bench/idle_cpu.js
    // measures the desktop's lobby the same way).
    const ads = await fetch(`http://127.0.0.1:${port}/admin/ads`, {
      method: 'POST', headers: { Authorization: `Bearer ${ADMIN_TOKEN}`, 'Content-Type': 'application/json' },
      body: JSON.stringify({ mode: 'nofill' }),
    });
    if (!ads.ok) throw new Error(`admin ads: ${ads.status}`);
    let download = 0;
    for (const f of PAGE_FILES) download += await transferred(port, f);
    console.log(`download: ${(download / 1e6).toFixed(2)} MB compressed (${PAGE_FILES.length} files)`);

    const starts = [];
    const idle = {};
    for (let run = 0; run < 4; run++) {
      const { profile, context, page } = await launch();
      const silent = run !== 3;
      await page.goto(`http://127.0.0.1:${port}/${silent ? '?audio=silent' : ''}`);
      await page.waitForFunction(() => window.Module && window.Module.calledRun === true, null, { timeout: 60000 });
      const ms = await page.evaluate(async () => {
        const answer = JSON.parse(await window.lettrovexAutomation('waitfor Panel/ButtonGuest visible 30'));
        return answer.ok ? performance.now() : -1;
      });
      if (run < 3) starts.push(ms);
      if (run >= 2) {
        await page.evaluate(() => window.lettrovexAutomation('tap Panel/ButtonGuest'));
        await page.evaluate(() => window.lettrovexAutomation(
          'waitfor Panel/Screens/PanelMainMenu/Panel/PanelMiddle/ButtonPlay visible 30'));
        await new Promise((r) => setTimeout(r, 8000)); // the lobby's own animations end
        const before = cpuSeconds(profile);
        await new Promise((r) => setTimeout(r, 20000));
        idle[silent ? 'silent' : 'music'] = ((cpuSeconds(profile) - before) / 20) * 100;
      }
      await context.close();
      fs.rmSync(profile, { recursive: true, force: true });
    }
    starts.sort((a, b) => a - b);
    console.log(`cold start to Login: ${starts.map((s) => Math.round(s)).join(', ')} ms (median ${Math.round(starts[1])} ms)`);
    console.log(`idle tab in the lobby: ${idle.silent.toFixed(2)} % of one core without sound, ` +
      `${idle.music.toFixed(2)} % with the music playing (all of Chromium's processes, 20 s)`);
  } finally {
    child.kill('SIGTERM');
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
