'use strict';
// The desktop client (build/lettrovex) as the C++ end-to-end tests run it (tests/e2e/E2EClient.h):
// headless, its automation door on standard input and output, one JSON line per command,
// against a dev server, in a home folder of its own.
//
//   LETTROVEX_DESKTOP  the program (default build/lettrovex)
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawn } = require('child_process');

const ROOT = path.resolve(__dirname, '..', '..');

class DesktopClient {
  constructor(serverUrl) {
    this.program = process.env.LETTROVEX_DESKTOP || path.join(ROOT, 'build', 'lettrovex');
    this.home = fs.mkdtempSync(path.join(os.tmpdir(), 'lettrovex-desktop-'));
    const env = { ...process.env, LETTROVEX_AUDIO: 'silent', LC_ALL: 'en_US.UTF-8' };
    delete env.DISPLAY;
    delete env.DBUS_SESSION_BUS_ADDRESS; // the credential file store, inside the home folder
    const dir = (name) => path.join(this.home, name);
    this.child = spawn(this.program, ['--headless', '--automation', '--server', serverUrl,
      '--probe-url', `${serverUrl}/probe`, '--graph-url', `${serverUrl}/graph/`,
      '--auth-url', `${serverUrl}/dialog/oauth`, '--ads-url', `${serverUrl}/ads/`,
      '--push-url', `${serverUrl}/push/`, '--config-dir', dir('config'), '--data-dir', dir('data'),
      '--cache-dir', dir('cache'), '--log', dir('client.log')],
    { env, stdio: ['pipe', 'pipe', fs.openSync(dir('stderr.txt'), 'a')] });
    this.buffer = '';
    this.waiting = []; // the resolvers of the commands sent, answered in order
    this.exited = null;
    this.child.stdout.setEncoding('utf8');
    this.child.stdout.on('data', (d) => {
      this.buffer += d;
      for (let nl; (nl = this.buffer.indexOf('\n')) >= 0;) {
        const line = this.buffer.slice(0, nl);
        this.buffer = this.buffer.slice(nl + 1);
        const resolve = this.waiting.shift();
        if (resolve) resolve(line);
      }
    });
    this.child.on('exit', (code, signal) => {
      this.exited = { code, signal };
      for (const resolve of this.waiting.splice(0)) resolve(`{"ok":false,"error":"the client exited (${code ?? signal})"}`);
    });
  }

  // Sends one command; its answer, or {ok:false} when none came within `seconds`.
  async run(command, seconds = 60) {
    if (this.exited) return { ok: false, error: 'the client exited' };
    const line = await new Promise((resolve) => {
      let done = false;
      let timer = null;
      const settle = (l) => {
        if (done) return;
        done = true;
        clearTimeout(timer);
        resolve(l);
      };
      this.waiting.push(settle);
      this.child.stdin.write(`${command}\n`);
      timer = setTimeout(() => settle('{"ok":false,"error":"no answer"}'), seconds * 1000);
    });
    try {
      return JSON.parse(line);
    } catch {
      return { ok: false, error: `not JSON: ${line}` };
    }
  }

  async quit() {
    if (!this.exited) {
      await this.run('quit', 5);
      await new Promise((resolve) => {
        if (this.exited) return resolve();
        const t = setTimeout(() => { this.child.kill('SIGKILL'); resolve(); }, 10000);
        this.child.on('exit', () => { clearTimeout(t); resolve(); });
      });
    }
  }

  // The home folder goes unless the test failed (its log and standard error are in it).
  remove() {
    fs.rmSync(this.home, { recursive: true, force: true });
  }
}

module.exports = { DesktopClient };
