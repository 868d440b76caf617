'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('node:crypto');
const zlib = require('node:zlib');
const { startServer } = require('./helpers');
const { picture } = require('../lib/images');

const USER = '100000000000101';

function authorizeUrl(base, params) {
  const q = new URLSearchParams({ client_id: 'lettrovex-dev', ...params });
  return `${base}/dialog/oauth?${q}`;
}

// Reads a PNG written by our encoder back into its size and RGB pixels.
function readPNG(buf) {
  assert.equal(buf.subarray(1, 4).toString(), 'PNG');
  let off = 8;
  let width, height;
  const idat = [];
  while (off < buf.length) {
    const len = buf.readUInt32BE(off);
    const type = buf.subarray(off + 4, off + 8).toString();
    const data = buf.subarray(off + 8, off + 8 + len);
    if (type === 'IHDR') { width = data.readUInt32BE(0); height = data.readUInt32BE(4); }
    if (type === 'IDAT') idat.push(data);
    off += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const rgb = Buffer.alloc(width * height * 3);
  for (let y = 0; y < height; y++) raw.copy(rgb, y * width * 3, y * (width * 3 + 1) + 1, (y + 1) * (width * 3 + 1));
  return { width, height, rgb };
}

// The frame size of a baseline JPEG, and whether it is properly terminated.
function readJPEG(buf) {
  assert.deepEqual([...buf.subarray(0, 2)], [0xff, 0xd8]);
  assert.deepEqual([...buf.subarray(-2)], [0xff, 0xd9]);
  let off = 2;
  while (off < buf.length) {
    const marker = buf[off + 1];
    const len = buf.readUInt16BE(off + 2);
    if (marker === 0xc0) return { height: buf.readUInt16BE(off + 5), width: buf.readUInt16BE(off + 7), components: buf[off + 9] };
    off += 2 + len;
  }
  throw new Error('no SOF0');
}

test('authorisation address', async (t) => {
  const s = await startServer();
  t.after(() => s.close());
  const go = (params) => fetch(authorizeUrl(s.base, params), { redirect: 'manual' });

  await t.test('redirects to a loopback address with a token and the state', async () => {
    for (const redirect of ['http://127.0.0.1:40123/cb', 'http://localhost:40123/', 'http://[::1]:40123/x?y=1']) {
      const r = await go({ redirect_uri: redirect, state: 'st-Ş1', response_type: 'token' });
      assert.equal(r.status, 302, redirect);
      const loc = new URL(r.headers.get('location'));
      assert.equal(loc.origin, new URL(redirect).origin);
      assert.equal(loc.searchParams.get('state'), 'st-Ş1');
      assert.equal(loc.searchParams.get('user_id'), USER);
      assert.ok(loc.searchParams.get('access_token'));
      assert.ok(Number(loc.searchParams.get('expires_in')) > 0);
    }
  });

  await t.test('refuses redirects that are not loopback http, without redirecting', async () => {
    for (const redirect of ['http://example.com/cb', 'https://127.0.0.1/cb', 'javascript:alert(1)', 'http://user@127.0.0.1/', '', 'http://127.0.0.1.evil.test/']) {
      const r = await go({ redirect_uri: redirect, state: 's' });
      assert.equal(r.status, 400, redirect);
      assert.equal(r.headers.get('location'), null, redirect);
    }
    const r = await fetch(`${s.base}/dialog/oauth?redirect_uri=${encodeURIComponent('http://127.0.0.1:1/')}`, { redirect: 'manual' });
    assert.equal(r.status, 400, 'client_id is required');
  });

  await t.test('a denied authorisation comes back as access_denied with the state', async () => {
    await s.admin('social', { deny: true });
    const r = await go({ redirect_uri: 'http://127.0.0.1:9/cb', state: 'q' });
    const loc = new URL(r.headers.get('location'));
    assert.equal(loc.searchParams.get('error'), 'access_denied');
    assert.equal(loc.searchParams.get('state'), 'q');
    assert.equal(loc.searchParams.get('access_token'), null);
    await s.admin('social', { deny: false });
  });

  await t.test('code flow with PKCE: right verifier, wrong verifier, reused code', async () => {
    const verifier = crypto.randomBytes(32).toString('base64url');
    const challenge = crypto.createHash('sha256').update(verifier).digest('base64url');
    const code = async () => {
      const r = await go({ redirect_uri: 'http://127.0.0.1:9/cb', response_type: 'code', code_challenge: challenge, code_challenge_method: 'S256', state: 'c' });
      return new URL(r.headers.get('location')).searchParams.get('code');
    };
    const exchange = (c, v) => fetch(`${s.base}/oauth/access_token`, {
      method: 'POST',
      body: new URLSearchParams({ client_id: 'lettrovex-dev', redirect_uri: 'http://127.0.0.1:9/cb', code: c, code_verifier: v }),
    });
    const c1 = await code();
    const ok = await exchange(c1, verifier);
    assert.equal(ok.status, 200);
    assert.ok((await ok.json()).access_token);
    assert.equal((await exchange(c1, verifier)).status, 400, 'a code works once');
    assert.equal((await exchange(await code(), 'wrong')).status, 400);
  });
});

test('graph requests and pictures', async (t) => {
  const s = await startServer();
  t.after(() => s.close());
  const r = await fetch(authorizeUrl(s.base, { redirect_uri: 'http://127.0.0.1:9/cb' }), { redirect: 'manual' });
  const token = new URL(r.headers.get('location')).searchParams.get('access_token');
  const graph = async (p, tok = token) => {
    const sep = p.includes('?') ? '&' : '?';
    const res = await fetch(`${s.base}/graph/${p}${tok ? `${sep}access_token=${encodeURIComponent(tok)}` : ''}`);
    return { status: res.status, body: await res.json() };
  };

  await t.test('refused without a valid token, in the error shape', async () => {
    for (const tok of ['', 'LVDEVforged']) {
      const x = await graph('me/albums', tok);
      assert.equal(x.status, 400);
      assert.equal(typeof x.body.error.message, 'string');
    }
  });

  await t.test('albums, photos, image variants and likes', async () => {
    assert.equal((await graph('me?fields=id,name')).body.name, 'Test User');
    const albums = (await graph('me/albums')).body.data;
    const album = albums.find((a) => a.name === 'Profile Pictures');
    const photos = (await graph(`${album.id}?fields=photos`)).body.photos.data;
    assert.equal(photos.length, 3);
    assert.ok(photos.every((p) => /^\d+$/.test(p.id)));
    const variants = (await graph(`${photos[0].id}?fields=images,height,width`)).body.images;
    assert.deepEqual(variants.map((v) => v.width), [960, 480, 130]);
    const big = Buffer.from(await (await fetch(variants[0].source)).arrayBuffer());
    assert.deepEqual(readJPEG(big), { width: 960, height: 720, components: 3 });
    const likes = (await graph('me/likes?fields=picture{url},name,id')).body.data;
    assert.equal(likes.length, 3);
    const icon = readPNG(Buffer.from(await (await fetch(likes[0].picture.data.url)).arrayBuffer()));
    assert.equal(icon.width, 100);
  });

  await t.test('profile pictures of the asked size: PNG when small, JPEG when large', async () => {
    const cases = [
      ['type=normal&width=128', 'image/png', 128, 128],
      ['type=large&width=1024', 'image/jpeg', 1024, 1024],
      ['type=small', 'image/png', 50, 50],
      ['width=300&height=200', 'image/jpeg', 300, 200],
    ];
    for (const [query, type, w, h] of cases) {
      const res = await fetch(`${s.base}/graph/4242/picture?${query}`);
      assert.equal(res.headers.get('content-type'), type, query);
      const buf = Buffer.from(await res.arrayBuffer());
      const size = type === 'image/png' ? readPNG(buf) : readJPEG(buf);
      assert.deepEqual([size.width, size.height], [w, h], query);
      if (type === 'image/png') assert.ok(size.rgb.equals(picture(w, h, 'profile:4242')), 'PNG pixels round-trip');
    }
  });

  await t.test('game sign-in accepts the issued token for its user only', async () => {
    const c = await s.connect();
    const ok = await c.request('LG_LV', { deviceid: 'fb-dev', facebook: USER, access_token: token, lang: 'tr', version: '1', os: 'linux' });
    assert.equal(ok.reply.data.player.fbid, USER);
    assert.equal(ok.reply.data.player.pn, 'Test User');
    const again = await c.request('LG_LV', { deviceid: '', facebook: USER, access_token: token, lang: '' });
    assert.equal(again.reply.data.player.pid, ok.reply.data.player.pid, 'the session restore finds the same player');
    const wrong = await c.request('LG_LV', { deviceid: 'fb-dev', facebook: '999', access_token: token, lang: 'tr' });
    assert.ok(wrong.reply.error);
  });
});
