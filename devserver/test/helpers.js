'use strict';
// Shared test helpers: an in-process server on an ephemeral port and a small client that
// speaks the request protocol (envelope, "_RCA_", reply on the same event).
const { io } = require('socket.io-client');
const { createDevServer } = require('../lib/app');

const TOKEN = 'test-admin-token';

async function startServer(options = {}) {
  const server = await createDevServer({ port: 0, seed: 7, adminToken: TOKEN, ...options });
  const base = `http://127.0.0.1:${server.port}`;
  const clients = [];
  return {
    server,
    base,
    // `reconnect`: the client comes back by itself after a drop (and recovers its state).
    async connect({ reconnect = false } = {}) {
      const socket = io(base, {
        transports: ['websocket'], reconnection: reconnect, reconnectionDelay: 50, reconnectionDelayMax: 100, forceNew: true,
      });
      clients.push(socket);
      await new Promise((resolve, reject) => {
        socket.once('connect', resolve);
        socket.once('connect_error', reject);
      });
      return new Client(socket);
    },
    admin(path, body, token = TOKEN) {
      const headers = { 'Content-Type': 'application/json' };
      if (token) headers.Authorization = `Bearer ${token}`;
      return fetch(`${base}/admin/${path}`, {
        method: body === undefined ? 'GET' : 'POST', headers, body: body === undefined ? undefined : JSON.stringify(body),
      }).then(async (r) => ({ status: r.status, body: await r.json() }));
    },
    async close() {
      for (const c of clients) c.disconnect();
      await server.close();
    },
  };
}

let hashCounter = 0;

class Client {
  constructor(socket) {
    this.socket = socket;
    this.acks = [];
    this.events = [];
    socket.on('_RCA_', (a) => this.acks.push(a.hash));
    socket.onAny((event, arg) => this.events.push({ event, arg }));
  }

  get id() {
    return this.socket.id;
  }

  // Sends one request and resolves with the reply (or the SR_SC push when the session is missing).
  request(code, data = {}, { hash, timeout = 3000 } = {}) {
    hashCounter += 1;
    const h = hash || `h${String(hashCounter).padStart(3, '0')}`.slice(-4);
    const envelope = { action: code, hash: h, data };
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => { cleanup(); reject(new Error(`no reply to ${code}`)); }, timeout);
      const onReply = (reply) => {
        if (reply.hash !== h) return;
        cleanup();
        resolve({ reply, envelope, acked: this.acks.includes(h) });
      };
      const onClosed = (push) => {
        if (push.data && push.data.hash !== h) return;
        cleanup();
        resolve({ sessionClosed: push, envelope, acked: this.acks.includes(h) });
      };
      const cleanup = () => {
        clearTimeout(timer);
        this.socket.off(code, onReply);
        this.socket.off('SR_SC', onClosed);
      };
      this.socket.on(code, onReply);
      this.socket.on('SR_SC', onClosed);
      this.socket.emit(code, envelope);
    });
  }

  async data(code, data) {
    const { reply } = await this.request(code, data);
    if (!reply || reply.error) throw new Error(`${code} failed: ${reply && reply.error}`);
    return reply.data;
  }

  async signIn(deviceid = 'device-1', lang = 'en') {
    return (await this.data('LG_LV', { deviceid, lang, version: '0.1.0', os: 'linux' })).player;
  }

  waitFor(event, timeout = 3000) {
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`no ${event}`)), timeout);
      this.socket.once(event, (arg) => { clearTimeout(timer); resolve(arg); });
    });
  }
}

module.exports = { startServer, TOKEN };
