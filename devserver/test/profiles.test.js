'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { startServer } = require('./helpers');

// A graph GET with the token in the header, as the client's SDK layer sends it.
async function graphGet(url, token) {
  const res = await fetch(url, { headers: { Authorization: `Bearer ${token}` } });
  return { status: res.status, body: await res.json() };
}

// Every item of a paged list, following "paging.next" as the client does.
async function allPages(first, token) {
  const items = [];
  const pages = [];
  let url = first;
  while (url) {
    const { status, body } = await graphGet(url, token);
    assert.equal(status, 200, url);
    const list = body.photos && !body.data ? body.photos : body;
    pages.push(list.data.length);
    items.push(...list.data);
    url = list.paging && list.paging.next;
    if (url) assert.ok(!url.includes('access_token'), 'the next page address carries no token');
  }
  return { items, pages };
}

test('graph lists come in pages', async (t) => {
  const s = await startServer();
  t.after(() => s.close());
  const social = (body) => s.admin('social', body);
  const { token } = (await social({ issueToken: true })).body;
  const g = `${s.base}/graph`;

  await t.test('albums, album photos and likes, page by page', async () => {
    const albums = Array.from({ length: 30 }, (_, i) => `Album ${i}`).concat(['Profile Pictures']);
    await social({ albums, photos: 60, likes: 27 });
    const cases = [
      { url: `${g}/me/albums`, total: 31, pages: [25, 6] },
      { url: `${g}/me/albums?limit=10`, total: 31, pages: [10, 10, 10, 1] },
      { url: `${g}/me/likes?fields=picture{url},name,id`, total: 27, pages: [25, 2] },
    ];
    for (const c of cases) {
      const { items, pages } = await allPages(c.url, token);
      assert.equal(items.length, c.total, c.url);
      assert.deepEqual(pages, c.pages, c.url);
      assert.equal(new Set(items.map((x) => x.id)).size, c.total, `${c.url}: no item twice`);
    }
    const { items: all } = await allPages(`${g}/me/albums`, token);
    const profile = all.find((a) => a.name === 'Profile Pictures');
    // The photos asked as a field come nested, and their next page is the album's photo edge.
    const photos = await allPages(`${g}/${profile.id}?fields=photos`, token);
    assert.deepEqual(photos.pages, [25, 25, 10]);
    const other = await graphGet(`${g}/${all[0].id}?fields=photos`, token);
    assert.equal(other.body.photos, undefined, 'another album has no photos');
  });

  await t.test('a bad cursor and a failing part answer graph errors', async () => {
    const bad = await graphGet(`${g}/me/likes?after=nonsense`, token);
    assert.equal(bad.status, 400);
    assert.equal(typeof bad.body.error.message, 'string');
    await social({ fail: ['likes', 'images'] });
    assert.equal((await graphGet(`${g}/me/likes`, token)).status, 500);
    const { body } = await graphGet(`${g}/me/albums`, token);
    assert.ok(body.data.length > 0, 'the albums still answer');
    assert.equal((await graphGet(`${g}/1000000000001012000?fields=images,height,width`, token)).status, 500);
    await social({ fail: [] });
    assert.equal((await graphGet(`${g}/me/likes`, token)).status, 200);
    assert.equal((await social({ fail: ['everything'] })).status, 400);
  });

  await t.test('like names are served as configured, quotes included', async () => {
    await social({ likes: 2, likeNames: ['Say "hi"', 'back\\slash'] });
    const { body } = await graphGet(`${g}/me/likes?fields=picture{url},name,id`, token);
    assert.deepEqual(body.data.map((l) => l.name), ['Say "hi"', 'back\\slash']);
    assert.equal(body.paging.next, undefined);
  });
});

test('profiles, profile text, reports and blocks', async (t) => {
  const s = await startServer();
  t.after(() => s.close());
  const a = await s.connect();
  const b = await s.connect();
  const pa = await a.signIn('device-a');
  const pb = await b.signIn('device-b');

  await t.test('the profile text is checked and read by the other player', async () => {
    const cases = [
      { bio: 'ş'.repeat(140), ok: true },
      { bio: '😀'.repeat(140), ok: true },
      { bio: 'x'.repeat(141), error: /at most 140 characters/ },
      { bio: 'two\nlines', error: /line breaks or control characters/ },
      { bio: 'tab\there', error: /control characters/ },
      { bio: 42, error: /must be text/ },
      { bio: 'Likes long words.', ok: true },
    ];
    for (const c of cases) {
      const { reply } = await a.request('PB_UP', { bio: c.bio });
      if (c.ok) assert.equal(reply.error, undefined, JSON.stringify(c.bio));
      else assert.match(reply.error, c.error, JSON.stringify(c.bio));
    }
    const seen = await b.data('G_OPI', { opponentid: pa.pid });
    const side = seen.challenge.p1.pid === pa.pid ? seen.challenge.p1 : seen.challenge.p2;
    assert.equal(side.bio, 'Likes long words.', 'the last accepted text');
  });

  await t.test('photos and likes: kept in order, more than ten, removed one by one', async () => {
    const photos = {};
    for (let i = 0; i < 12; i++) photos[`${100 + i}`] = { fb: true, path: `http://x/p${i}.jpg`, icon: `http://x/i${i}.png` };
    photos.bad = { fb: true, path: 'http://x/bad.jpg' }; // not a decimal id: left out
    await a.data('S_UPH', { photos });
    await a.data('S_FBL', { likes: { 7: { name: 'Say "hi" \\ there', path: 'http://x/l.png' } } });
    let social = (await b.data('G_SOCD', { pid: pa.pid })).social;
    assert.deepEqual(Object.keys(social.photos), Object.keys(photos).slice(0, 12));
    assert.equal(social.fblikes['7'].name, 'Say "hi" \\ there');
    await a.data('R_PFP', { photoid: '103' });
    assert.match((await a.request('R_PFP', { photoid: '103' })).reply.error, /no such photo/);
    social = (await b.data('G_SOCD', { pid: pa.pid })).social;
    assert.equal(Object.keys(social.photos).length, 11);
    assert.ok(!('103' in social.photos));
    // A new import replaces what the earlier one brought.
    await a.data('S_UPH', { photos: { 200: { fb: true, path: 'http://x/n.jpg', icon: 'http://x/n.png' } } });
    social = (await b.data('G_SOCD', { pid: pa.pid })).social;
    assert.deepEqual(Object.keys(social.photos), ['200']);
  });

  await t.test('a report is stored and can be taken back', async () => {
    await b.data('RP_OP', { opponentid: pa.pid, reason: 'rude' });
    let { reports } = (await s.admin('reports')).body;
    assert.deepEqual(reports.map((r) => [r.reporter, r.reported, r.reason]), [[pb.pid, pa.pid, 'rude']]);
    await b.data('UR_OP', { opponentid: pa.pid });
    ({ reports } = (await s.admin('reports')).body);
    assert.equal(reports.length, 0);
  });

  await t.test('a block stops requests and messages from the blocked player, at no cost', async () => {
    await s.admin('player', { pid: pa.pid, gold: 1000, gem: 100 });
    await a.data('RQ_FR', { opponentid: pb.pid }); // waiting for b when b blocks a
    assert.equal((await b.data('G_RQC')).count.friend, 1);
    const blocked = await b.data('BL_OP', { opponentid: pa.pid });
    assert.equal(blocked.blocked, true);
    assert.equal((await b.data('G_RQC')).count.friend, 0, 'the waiting request is withdrawn');
    assert.equal((await b.data('G_OPI', { opponentid: pa.pid })).interaction.blocked, true);
    assert.equal((await a.data('G_OPI', { opponentid: pb.pid })).interaction.blocked, false);

    const before = await a.data('G_PLD');
    const pushesBefore = b.events.length;
    for (const [code, data] of [
      ['RQ_FR', { opponentid: pb.pid }],
      ['RD_HP', { opponentid: pb.pid, lang: 'en' }],
      ['RD_FR', { opponentid: pb.pid, lang: 'en' }],
      ['SD_CM', { opponentid: pb.pid, content: 'hello?', type: 1 }],
    ]) {
      const { reply } = await a.request(code, data);
      assert.match(reply.error || '', /does not accept/, code);
    }
    const after = await a.data('G_PLD');
    assert.deepEqual([after.gold, after.gem], [before.gold, before.gem], 'nothing was charged');
    await new Promise((r) => setTimeout(r, 100));
    assert.deepEqual(b.events.slice(pushesBefore).map((e) => e.event).filter((e) => e.startsWith('OA_')), []);
    assert.equal((await b.data('G_RQC')).count.duel, 0);

    // b can still write to a; after unblocking, a reaches b again.
    await b.data('SD_CM', { opponentid: pa.pid, content: 'bye', type: 1 });
    await b.data('UB_OP', { opponentid: pa.pid });
    const push = b.waitFor('OA_MSG');
    await a.data('SD_CM', { opponentid: pb.pid, content: 'sorry', type: 1 });
    assert.equal((await push).data.message.content, 'sorry');
  });
});

test('bots have full profiles with pictures on this server', async (t) => {
  const s = await startServer();
  t.after(() => s.close());
  const c = await s.connect();
  await c.signIn('device-p');
  const bots = (await s.admin('players')).body.players.filter((p) => p.bot);
  let withPhotos = 0;
  for (const bot of bots) {
    const info = await c.data('G_OPI', { opponentid: bot.pid });
    assert.equal(typeof info.profile.age, 'number', bot.pn);
    assert.ok(info.profile.location, bot.pn);
    assert.ok(['m', 'f'].includes(info.profile.gender), bot.pn);
    const { social } = await c.data('G_SOCD', { pid: bot.pid });
    assert.ok(Object.keys(social.fblikes).length >= 2, bot.pn);
    const photos = Object.values(social.photos);
    if (photos.length) withPhotos += 1;
    for (const ph of photos) assert.ok(ph.path.startsWith(`${s.base}/img/`) && ph.icon.startsWith(`${s.base}/img/`), ph.path);
  }
  assert.ok(withPhotos >= bots.length / 2);
  const some = Object.values((await c.data('G_SOCD', { pid: bots[1].pid })).social.photos)[0];
  const res = await fetch(some.path);
  assert.equal(res.status, 200);
  assert.equal(res.headers.get('content-type'), 'image/jpeg');
  assert.ok(Object.keys((await c.data('G_SOCD', { pid: bots[2].pid })).social.photos).length > 10, 'one bot has more than ten');
});

test('a social-network player starts with the age and place the network gives', async (t) => {
  const s = await startServer();
  t.after(() => s.close());
  const { token, user } = (await s.admin('social', { issueToken: true })).body;
  const c = await s.connect();
  const player = (await c.data('LG_LV', { deviceid: 'd-fb', facebook: user.id, access_token: token, lang: 'en' })).player;
  assert.equal(player.location, 'Istanbul, Turkey');
  assert.ok(player.age >= 30 && player.age < 150);
  assert.equal(player.gender, 'f');
});
