'use strict';
// Social-network endpoints for the client's SDK layer: an authorisation address that
// redirects to the client's loopback redirect address with a token, a token exchange
// for the code flow (with PKCE), graph GETs and pictures.
const crypto = require('crypto');
const { isLoopbackHost, sendJSON, readBody } = require('./http-util');
const { image } = require('./images');

const TOKEN_SECONDS = 60 * 24 * 3600;
const CODE_SECONDS = 120;
const MAX_SIDE = 1280; // bounds the work of one picture
const PICTURE_TYPES = { small: 50, square: 50, album: 50, normal: 100, large: 200 };
const PAGE_DEFAULT = 25; // items of a list answer unless "limit" asks otherwise
const PAGE_MAX = 100;
const GRAPH_PARTS = ['albums', 'photos', 'images', 'likes']; // what "fail" can break

// Cursors are opaque to the client: the position of the next item, encoded.
const cursorOf = (index) => Buffer.from(`i${index}`).toString('base64url');
function indexOf(cursor) {
  const m = /^i(\d{1,6})$/.exec(Buffer.from(String(cursor || ''), 'base64url').toString());
  return m ? Number(m[1]) : null;
}

function loopbackRedirect(value) {
  let url;
  try {
    url = new URL(value);
  } catch {
    return null;
  }
  if (url.protocol !== 'http:' || url.username || url.password) return null;
  const host = url.hostname.replace(/^\[|\]$/g, '');
  return isLoopbackHost(host) ? url : null;
}

function createSocial({ clock, pictures, appId, userId, userName } = {}) {
  const config = {
    appId: appId || '',
    deny: false,
    user: {
      id: userId || '100000000000101',
      name: userName || 'Test User',
      first_name: (userName || 'Test User').split(' ')[0],
      email: 'test.user@example.invalid',
      gender: 'female',
      birthday: '04/12/1994',
      location: 'Istanbul, Turkey',
    },
    photos: 3,
    likes: 3,
    albums: ['Cover Photos', 'Profile Pictures'], // names, in the order they are listed
    likeNames: null, // names of the liked pages instead of "Liked Page N"
    fail: [], // graph parts that answer an error: albums, photos, images, likes
  };
  const tokens = new Map(); // token -> { userId, expires }
  const codes = new Map(); // code -> { userId, redirectUri, clientId, challenge, method, expires }

  const now = () => clock.now();
  const secret = () => crypto.randomBytes(24).toString('base64url');

  function issueToken(uid) {
    const token = `LVDEV${secret()}`;
    tokens.set(token, { userId: uid, expires: now() + TOKEN_SECONDS });
    return token;
  }

  function tokenUser(token) {
    const t = tokens.get(token);
    if (!t || t.expires < now()) return null;
    return t.userId === config.user.id ? config.user : null;
  }

  // Used by sign-in: the token must belong to that user id.
  function verifyToken(token, uid) {
    if (typeof token !== 'string' || !token) return null;
    const user = tokenUser(token);
    return user && user.id === uid ? user : null;
  }

  const PROFILE_ALBUM = 'Profile Pictures';
  // The album named exactly "Profile Pictures" holds the photos; the others are empty.
  const albumIds = () => config.albums.map((_, i) => `${config.user.id}${String(i).padStart(2, '0')}`);
  const albumId = () => albumIds()[config.albums.indexOf(PROFILE_ALBUM)];
  const photoIds = () => Array.from({ length: config.photos }, (_, i) => `${config.user.id}2${String(i).padStart(3, '0')}`);
  const likeIds = () => Array.from({ length: config.likes }, (_, i) => `${500000000000 + i}`);

  function base(req) {
    const a = req.socket.localAddress;
    const host = a && a.includes(':') && !a.startsWith('::ffff:') ? `[${a}]` : '127.0.0.1';
    return `http://${host}:${req.socket.localPort}`;
  }

  function graphError(res, status, message, code = 190) {
    sendJSON(res, status, { error: { message, type: 'OAuthException', code } });
  }

  // One page of a list answer: "limit" items from the "after" cursor, with the cursors and,
  // when more follow, the address of the next page (without the token, which the client
  // sends in its header).
  function page(items, q, root, path) {
    const limit = Math.max(1, Math.min(PAGE_MAX, parseInt(q.get('limit'), 10) || PAGE_DEFAULT));
    const start = q.get('after') === null ? 0 : indexOf(q.get('after'));
    if (start === null) return null;
    const data = items.slice(start, start + limit);
    const out = { data };
    if (data.length) {
      out.paging = { cursors: { before: cursorOf(start), after: cursorOf(start + data.length) } };
      if (start + data.length < items.length) {
        const next = new URLSearchParams();
        for (const [k, v] of q) if (k !== 'access_token' && k !== 'after' && k !== 'limit') next.set(k, v);
        next.set('limit', String(limit));
        next.set('after', cursorOf(start + data.length));
        out.paging.next = `${root}/graph/${path}?${next}`;
      }
    }
    return out;
  }

  function authorise(req, res, url) {
    const q = url.searchParams;
    const redirect = loopbackRedirect(q.get('redirect_uri') || '');
    const page = (status, text) => {
      res.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8', 'Cache-Control': 'no-store' });
      res.end(`${text}\n`);
    };
    // Never redirect anywhere but to a loopback address of the client itself.
    if (!redirect) return page(400, 'redirect_uri must be an http address on 127.0.0.1, ::1 or localhost');
    const clientId = q.get('client_id') || '';
    if (!clientId) return page(400, 'client_id is required');
    if (config.appId && clientId !== config.appId) return page(400, 'unknown client_id');
    const state = q.get('state');
    const target = new URL(redirect.href);
    const put = (k, v) => target.searchParams.set(k, v);
    if (config.deny) {
      put('error', 'access_denied');
      put('error_reason', 'user_denied');
      put('error_description', 'Permissions error');
    } else if ((q.get('response_type') || 'token') === 'code') {
      const code = secret();
      codes.set(code, {
        userId: config.user.id, redirectUri: redirect.href, clientId,
        challenge: q.get('code_challenge') || '', method: q.get('code_challenge_method') || 'plain',
        expires: now() + CODE_SECONDS,
      });
      put('code', code);
    } else {
      // In the query rather than the fragment: a loopback listener never sees a fragment.
      put('access_token', issueToken(config.user.id));
      put('token_type', 'bearer');
      put('expires_in', String(TOKEN_SECONDS));
      put('user_id', config.user.id);
    }
    if (state !== null) put('state', state);
    res.writeHead(302, { Location: target.href, 'Cache-Control': 'no-store' });
    res.end();
    return undefined;
  }

  async function exchange(req, res, url) {
    let params = url.searchParams;
    if (req.method === 'POST') {
      const text = await readBody(req, 64 * 1024);
      params = new URLSearchParams(text);
    }
    const code = params.get('code') || '';
    const entry = codes.get(code);
    codes.delete(code); // single use, also when the exchange fails
    if (!entry || entry.expires < now()) return graphError(res, 400, 'Invalid verification code.', 100);
    if (params.get('redirect_uri') !== entry.redirectUri) return graphError(res, 400, 'redirect_uri does not match.', 100);
    if ((params.get('client_id') || '') !== entry.clientId) return graphError(res, 400, 'client_id does not match.', 100);
    if (entry.challenge) {
      const verifier = params.get('code_verifier') || '';
      const derived = entry.method === 'S256' ? crypto.createHash('sha256').update(verifier).digest('base64url') : verifier;
      if (derived !== entry.challenge) return graphError(res, 400, 'code_verifier does not match.', 100);
    }
    return sendJSON(res, 200, { access_token: issueToken(entry.userId), token_type: 'bearer', expires_in: TOKEN_SECONDS });
  }

  function sendImage(res, width, height, format, key) {
    if (pictures && pictures.intercept(res)) return; // the server serves only bad pictures
    const body = image(width, height, format, key);
    res.writeHead(200, {
      'Content-Type': format === 'png' ? 'image/png' : 'image/jpeg',
      'Content-Length': body.length,
      'Cache-Control': 'public, max-age=86400',
    });
    res.end(body);
  }

  const side = (v) => {
    const n = parseInt(v, 10);
    return Number.isFinite(n) && n > 0 ? Math.min(n, MAX_SIDE) : null;
  };

  function profilePicture(res, id, q) {
    const byType = PICTURE_TYPES[q.get('type')] || PICTURE_TYPES.normal;
    const w = side(q.get('width')) || side(q.get('height')) || byType;
    const h = side(q.get('height')) || w;
    // Small pictures as PNG, large ones as JPEG, as a picture service would.
    sendImage(res, w, h, Math.max(w, h) <= 256 ? 'png' : 'jpeg', `profile:${id}`);
  }

  function graph(req, res, url, parts) {
    const q = url.searchParams;
    if (parts.length === 2 && parts[1] === 'picture') return profilePicture(res, parts[0], q);

    const header = req.headers.authorization || '';
    const token = q.get('access_token') || (header.startsWith('Bearer ') ? header.slice(7) : '');
    if (!token) return graphError(res, 400, 'An active access token must be used to query information about the current user.', 2500);
    const user = tokenUser(token);
    if (!user) return graphError(res, 400, 'Error validating access token: the session is invalid or has expired.');
    const me = (id) => id === 'me' || id === user.id;
    const root = base(req);

    if (parts.length === 1 && me(parts[0])) {
      const fields = (q.get('fields') || 'id,name').split(',').map((f) => f.trim()).filter(Boolean);
      const out = {};
      for (const f of fields) if (user[f] !== undefined) out[f] = user[f];
      out.id = user.id;
      return sendJSON(res, 200, out);
    }
    const failing = (part) => {
      if (!config.fail.includes(part)) return false;
      graphError(res, 500, `An unexpected error has occurred (${part}).`, 2);
      return true;
    };
    const paged = (items, path) => {
      const out = page(items, q, root, path);
      return out ? sendJSON(res, 200, out) : graphError(res, 400, 'Invalid cursor.', 100);
    };
    const albumPhotos = () => (parts[0] === albumId() ? photoIds() : []).map((id) => ({ id, created_time: '2021-05-01T10:00:00+0000' }));
    if (parts.length === 2 && me(parts[0]) && parts[1] === 'albums') {
      if (failing('albums')) return undefined;
      const ids = albumIds();
      return paged(config.albums.map((name, i) => ({ id: ids[i], name, created_time: '2020-01-01T00:00:00+0000' })), 'me/albums');
    }
    if (parts.length === 2 && me(parts[0]) && parts[1] === 'likes') {
      if (failing('likes')) return undefined;
      const names = config.likeNames;
      return paged(likeIds().map((id, i) => ({
        picture: { data: { url: `${root}/img/${id}/100x100.png`, width: 100, height: 100, is_silhouette: false } },
        name: names && names.length ? names[i % names.length] : `Liked Page ${i + 1}`,
        id,
      })), 'me/likes');
    }
    if (albumIds().includes(parts[0]) && (parts.length === 1 || (parts.length === 2 && parts[1] === 'photos'))) {
      if (failing('photos')) return undefined;
      if (parts.length === 2) return paged(albumPhotos(), `${parts[0]}/photos`);
      // The photos edge asked as a field: its first page, nested, whose next page is the edge.
      const fields = (q.get('fields') || '').split(',').map((f) => f.trim());
      const out = { id: parts[0] };
      if (fields.includes('photos')) {
        const edge = new URLSearchParams();
        const first = page(albumPhotos(), edge, root, `${parts[0]}/photos`);
        if (first.data.length) out.photos = first;
      }
      return sendJSON(res, 200, out);
    }
    if (parts.length === 1 && photoIds().includes(parts[0])) {
      if (failing('images')) return undefined;
      const id = parts[0];
      const sizes = [[960, 720], [480, 360], [130, 98]];
      return sendJSON(res, 200, {
        images: sizes.map(([w, h]) => ({ height: h, width: w, source: `${root}/img/${id}/${w}x${h}.${w > 256 ? 'jpg' : 'png'}` })),
        height: 720,
        width: 960,
        id,
      });
    }
    return graphError(res, 404, 'Unsupported get request.', 100);
  }

  // Returns true when the request was one of ours.
  function handle(req, res, url) {
    const p = url.pathname;
    let m;
    if (req.method === 'GET' && /^\/(v\d+(\.\d+)?\/)?dialog\/oauth$/.test(p)) {
      authorise(req, res, url);
      return true;
    }
    if ((req.method === 'GET' || req.method === 'POST') && /^\/(graph\/)?(v\d+(\.\d+)?\/)?oauth\/access_token$/.test(p)) {
      exchange(req, res, url).catch((e) => graphError(res, e.status || 400, e.message, 100));
      return true;
    }
    if (req.method === 'GET' && (m = /^\/img\/([\w-]{1,64})\/(\d{1,4})x(\d{1,4})\.(png|jpg)$/.exec(p))) {
      const w = side(m[2]), h = side(m[3]);
      if (!w || !h) sendJSON(res, 400, { error: 'bad size' });
      else sendImage(res, w, h, m[4] === 'png' ? 'png' : 'jpeg', `img:${m[1]}`);
      return true;
    }
    if (req.method === 'GET' && (m = /^\/page\/([\w-]{1,64})$/.exec(p))) {
      // The game's page on the social network, opened from the lobby.
      res.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
      res.end(`<!DOCTYPE html><html><head><title>${m[1]}</title></head><body><h1>${m[1]}</h1><p>The game's page.</p></body></html>\n`);
      return true;
    }
    if (req.method === 'GET' && (m = /^\/graph\/(?:v\d+(?:\.\d+)?\/)?(.+)$/.exec(p))) {
      graph(req, res, url, m[1].split('/').filter(Boolean));
      return true;
    }
    return false;
  }

  function configure(body) {
    if (body.user && typeof body.user === 'object') {
      const u = body.user;
      if (u.id !== undefined && !/^\d{1,20}$/.test(String(u.id))) {
        throw Object.assign(new Error('user.id must be decimal digits'), { status: 400 });
      }
      Object.assign(config.user, Object.fromEntries(Object.entries(u).map(([k, v]) => [k, String(v)])));
    }
    if (typeof body.deny === 'boolean') config.deny = body.deny;
    for (const k of ['photos', 'likes']) {
      if (body[k] !== undefined) config[k] = Math.max(0, Math.min(300, parseInt(body[k], 10) || 0));
    }
    const texts = (v, name) => {
      if (!Array.isArray(v) || v.length > 500 || !v.every((x) => typeof x === 'string' && x.length <= 200)) {
        throw Object.assign(new Error(`${name} must be a list of texts`), { status: 400 });
      }
      return v.slice();
    };
    if (body.albums !== undefined) config.albums = texts(body.albums, 'albums');
    if (body.likeNames !== undefined) config.likeNames = body.likeNames === null ? null : texts(body.likeNames, 'likeNames');
    if (body.fail !== undefined) {
      const fail = texts(body.fail, 'fail');
      if (!fail.every((f) => GRAPH_PARTS.includes(f))) {
        throw Object.assign(new Error(`fail names graph parts: ${GRAPH_PARTS.join(', ')}`), { status: 400 });
      }
      config.fail = fail;
    }
    if (body.revoke === true) tokens.clear();
    let token;
    if (body.issueToken === true) token = issueToken(config.user.id);
    return {
      user: { ...config.user }, deny: config.deny, photos: config.photos, likes: config.likes,
      albums: config.albums.slice(), likeNames: config.likeNames, fail: config.fail.slice(), ...(token ? { token } : {}),
    };
  }

  return { handle, verifyToken, configure, issueToken };
}

module.exports = { createSocial, loopbackRedirect };
