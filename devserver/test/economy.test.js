'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const rules = require('../lib/rules');
const { CLIP, CLIP_SECONDS, WELCOME } = require('../lib/economy');
const { startServer } = require('./helpers');

const T1 = rules.GOLD_PACKS.GOLD_BY_GEM_T1;

async function balances(s, pid) {
  return (await s.admin('player', { pid })).body.player;
}

test('gold packs bought with gems', async (t) => {
  const s = await startServer();
  t.after(() => s.close());
  const c = await s.connect();
  const player = await c.signIn('device-shop');

  await t.test('the price is checked against the balance on the server', async () => {
    const cases = [
      ['a pack the balance covers', 'GOLD_BY_GEM_T1', 100, { gem: 100 - T1.gem, gold: 500 + T1.gold }],
      ['a price equal to the balance', 'GOLD_BY_GEM_T1', T1.gem, { gem: 0, gold: 500 + T1.gold }],
      ['one crystal short', 'GOLD_BY_GEM_T1', T1.gem - 1, { error: /need 10 crystals.*have 9/ }],
      ['an unknown pack', 'GOLD_BY_GEM_T9', 100, { error: /no such item/ }],
      ['a name every object has', 'toString', 100, { error: /no such item/ }],
      ['no pack named', undefined, 100, { error: /no such item/ }],
    ];
    for (const [name, itemtype, gem, want] of cases) {
      await s.admin('player', { pid: player.pid, gem, gold: 500 });
      const { reply } = await c.request('P_W_G', itemtype === undefined ? {} : { itemtype });
      const after = await balances(s, player.pid);
      if (want.error) {
        assert.match(reply.error, want.error, name);
        assert.deepEqual([after.gem, after.gold], [gem, 500], `${name}: nothing charged`);
      } else {
        assert.equal(reply.error, undefined, name);
        assert.deepEqual([reply.data.player.gem, reply.data.player.gold], [want.gem, want.gold], name);
        assert.deepEqual([after.gem, after.gold], [want.gem, want.gold], name);
      }
    }
  });

  await t.test('the same hash again, or twice at once, charges once', async () => {
    await s.admin('player', { pid: player.pid, gem: 100, gold: 0 });
    const first = await c.request('P_W_G', { itemtype: 'GOLD_BY_GEM_T1' }, { hash: 'buy1' });
    const again = await c.request('P_W_G', { itemtype: 'GOLD_BY_GEM_T1' }, { hash: 'buy1' });
    assert.deepEqual(again.reply.data, first.reply.data);
    const both = await Promise.all([
      c.request('P_W_G', { itemtype: 'GOLD_BY_GEM_T2' }, { hash: 'buy2' }),
      c.request('P_W_G', { itemtype: 'GOLD_BY_GEM_T2' }, { hash: 'buy2' }),
    ]);
    assert.equal(both[0].reply.error, undefined);
    const after = await balances(s, player.pid);
    assert.equal(after.gem, 100 - T1.gem - rules.GOLD_PACKS.GOLD_BY_GEM_T2.gem);
    assert.equal(after.gold, T1.gold + rules.GOLD_PACKS.GOLD_BY_GEM_T2.gold);
  });

  await t.test('a lost answer: the resend with the same hash gets it and charges nothing more', async () => {
    await s.admin('player', { pid: player.pid, gem: 100, gold: 0 });
    await s.admin('drop-replies', { count: 1, code: 'P_W_G' });
    const lost = await c.request('P_W_G', { itemtype: 'GOLD_BY_GEM_T1' }, { hash: 'lost', timeout: 300 }).catch((e) => e);
    assert.ok(lost instanceof Error, 'neither acknowledged nor answered');
    assert.equal((await balances(s, player.pid)).gem, 100 - T1.gem, 'but done');
    const resent = await c.request('P_W_G', { itemtype: 'GOLD_BY_GEM_T1' }, { hash: 'lost' });
    assert.ok(resent.acked);
    assert.equal(resent.reply.data.player.gem, 100 - T1.gem);
    assert.equal((await balances(s, player.pid)).gem, 100 - T1.gem);
  });

  await t.test('a repeated answer arrives twice and charges once', async () => {
    await s.admin('player', { pid: player.pid, gem: 100, gold: 0 });
    await s.admin('repeat-replies', { count: 1, code: 'P_W_G' });
    const replies = [];
    const onReply = (r) => replies.push(r);
    c.socket.on('P_W_G', onReply);
    await c.request('P_W_G', { itemtype: 'GOLD_BY_GEM_T1' });
    await new Promise((r) => setTimeout(r, 100));
    c.socket.off('P_W_G', onReply);
    assert.equal(replies.length, 2);
    assert.deepEqual(replies[1], replies[0]);
    assert.equal((await balances(s, player.pid)).gem, 100 - T1.gem);
  });
});

test('energy: the refill with gems, and regeneration counted like the client', async (t) => {
  const s = await startServer();
  t.after(() => s.close());
  const c = await s.connect();
  const player = await c.signIn('device-energy');
  const { max, charge, fillGem } = rules.ENERGY;

  await t.test('the refill', async () => {
    const cases = [
      ['full energy is not refilled', { energy: max, gem: 100 }, { error: /already full/ }],
      ['an empty one is, for its price', { energy: 0, gem: 100 }, { energy: max, gem: 100 - fillGem }],
      ['a price equal to the balance', { energy: 3, gem: fillGem }, { energy: max, gem: 0 }],
      ['one crystal short', { energy: 0, gem: fillGem - 1 }, { error: /need 15 crystals/ }],
    ];
    for (const [name, set, want] of cases) {
      await s.admin('player', { pid: player.pid, ...set, energyupdatetime: Math.floor(s.server.clock.now()) });
      const { reply } = await c.request('RW_FWG');
      const after = await balances(s, player.pid);
      if (want.error) {
        assert.match(reply.error, want.error, name);
        assert.deepEqual([after.energy, after.gem], [set.energy, set.gem], name);
      } else {
        assert.deepEqual([reply.data.player.energy, reply.data.player.gem], [want.energy, want.gem], name);
      }
    }
  });

  await t.test('each unit one charge time after the last, as the client counts', async () => {
    const now = Math.floor(s.server.clock.now());
    const cases = [
      // Two seconds short: the request may reach the server in the next second.
      ['short of a unit', 8, now - charge + 2, { energy: 8, since: now - charge + 2 }],
      ['exactly one charge time', 8, now - charge, { energy: 9, since: now }],
      ['two and a bit: the next unit counts from the last one credited', 7, now - 2 * charge - 5, { energy: 9, since: now - 5 }],
      ['the maximum stops the count', max - 1, now - 5 * charge, { energy: max }],
    ];
    for (const [name, energy, since, want] of cases) {
      await s.admin('player', { pid: player.pid, energy, energyupdatetime: since });
      const p = await c.data('G_PLD');
      assert.equal(p.energy, want.energy, name);
      if (want.since !== undefined) assert.equal(p.energyupdatetime, want.since, name);
    }
  });

  await t.test('the move that leaves the maximum starts the count', async () => {
    await s.admin('player', { pid: player.pid, energy: max, energyupdatetime: 1000 });
    s.server.clock.advance(30);
    const before = Math.floor(s.server.clock.now());
    await c.data('PS_RD');
    const after = Math.floor(s.server.clock.now());
    const p = await c.data('G_PLD');
    assert.equal(p.energy, max - 1);
    // The second of the move, which may be the next one by the time the reply is read.
    assert.ok(p.energyupdatetime >= before && p.energyupdatetime <= after, `${p.energyupdatetime} in ${before}..${after}`);
  });
});

// GET on the advertising endpoint; the parsed answer and status (the body for the clip).
async function ads(s, path) {
  const r = await fetch(`${s.base}/ads/${path}`);
  const type = r.headers.get('content-type') || '';
  return { status: r.status, type, body: type.startsWith('image/') ? Buffer.from(await r.arrayBuffer()) : await r.json() };
}

test('rewarded videos: the clip, its views, and a reward once per finished view', async (t) => {
  const s = await startServer();
  t.after(() => s.close());
  const c = await s.connect();
  const player = await c.signIn('device-video');
  const other = await (await s.connect()).signIn('device-other');
  const { max } = rules.ENERGY;

  // A view started by `pid` and reported after `seconds` of the clip.
  async function watch(pid, seconds) {
    const fill = await ads(s, 'rewardedVideo?game=1000001');
    assert.equal(fill.status, 200);
    assert.equal((await ads(s, `view/${fill.body.view}/start?user=${pid}`)).status, 200);
    s.server.clock.advance(seconds);
    const finish = await ads(s, `view/${fill.body.view}/finish`);
    return { view: fill.body.view, finished: finish.status === 200 };
  }

  await t.test('the clip is a sheet of frames of the size it announces', async () => {
    const fill = await ads(s, 'rewardedVideo');
    assert.equal(fill.body.placement, 'rewardedVideo');
    assert.equal(fill.body.duration, CLIP_SECONDS);
    assert.match(fill.body.view, /^[0-9a-f]{32}$/);
    const clip = await ads(s, fill.body.sheet);
    assert.equal(clip.type, 'image/png');
    const rows = Math.ceil(fill.body.frames / fill.body.columns);
    assert.equal(clip.body.readUInt32BE(16), fill.body.width * fill.body.columns);
    assert.equal(clip.body.readUInt32BE(20), fill.body.height * rows);
    assert.equal(fill.body.width, CLIP.width);
  });

  await t.test('a view finishes only after the length of the clip', async () => {
    const cases = [
      ['closed a second early', CLIP_SECONDS - 1, false],
      ['watched to the end', CLIP_SECONDS, true],
    ];
    for (const [name, seconds, finished] of cases) {
      assert.equal((await watch(player.pid, seconds)).finished, finished, name);
    }
    const fill = await ads(s, 'rewardedVideo');
    assert.equal((await ads(s, `view/${fill.body.view}/finish`)).status, 409, 'not started');
    assert.equal((await ads(s, `view/${fill.body.view}/start`)).status, 400, 'no viewer named');
    assert.equal((await ads(s, `view/${'0'.repeat(32)}/start?user=x`)).status, 404);
  });

  await t.test('the energy refill after a video: one finished view of this player, paid once', async () => {
    const c = await s.connect();
    const player = await c.signIn('device-refill');
    const refill = async () => {
      await s.admin('player', { pid: player.pid, energy: 0, energyupdatetime: Math.floor(s.server.clock.now()) });
      return (await c.request('RW_FE', {})).reply;
    };
    await watch(other.pid, CLIP_SECONDS); // another player's view pays nothing here
    const cases = [
      ['no view served to this player', async () => {}, /no video to reward/],
      ['a view closed early', () => watch(player.pid, 1), /not watched to the end/],
      ['a finished view', () => watch(player.pid, CLIP_SECONDS), null],
      ['that view again', async () => {}, /not watched to the end/],
      ['two finished views', async () => { await watch(player.pid, CLIP_SECONDS); await watch(player.pid, CLIP_SECONDS); }, null],
      ['the second of them', async () => {}, null],
      ['none left', async () => {}, /not watched to the end/],
    ];
    for (const [name, before, error] of cases) {
      await before();
      const reply = await refill();
      if (error) {
        assert.match(reply.error, error, name);
        assert.equal((await balances(s, player.pid)).energy, 0, name);
      } else {
        assert.equal(reply.error, undefined, name);
        assert.equal(reply.data.player.energy, max, name);
      }
    }
    // A view named by an older client changes nothing: the server picks the view.
    const named = await watch(other.pid, CLIP_SECONDS);
    assert.match((await c.request('RW_FE', { view: named.view })).reply.error, /not watched to the end/);
  });

  await t.test('the lobby reward: gems once per finished view, then the waiting time', async () => {
    const c = await s.connect();
    const player = await c.signIn('device-lobby-reward');
    await s.admin('player', { pid: player.pid, gem: 0 });
    assert.equal((await c.data('RW_RT')).time, 0);
    await watch(player.pid, 2);
    assert.match((await c.request('RW_UVA', {})).reply.error, /not watched/);
    await watch(player.pid, CLIP_SECONDS);
    const reward = await c.data('RW_UVA', {});
    assert.equal(reward.gained.gem, rules.VIDEO_REWARD_GEM);
    assert.equal((await balances(s, player.pid)).gem, rules.VIDEO_REWARD_GEM);
    await watch(player.pid, CLIP_SECONDS);
    assert.match((await c.request('RW_UVA', {})).reply.error, /No video reward is available yet/);
    assert.ok((await c.data('RW_RT')).time > rules.VIDEO_COOLDOWN - 10);
    s.server.clock.advance(rules.VIDEO_COOLDOWN);
    assert.equal((await c.data('RW_UVA', {})).gained.gem, rules.VIDEO_REWARD_GEM, 'the view waited');
    assert.equal((await balances(s, player.pid)).gem, 2 * rules.VIDEO_REWARD_GEM);
  });

  await t.test('the admin API: no clip to offer, or a clip that cannot be fetched', async () => {
    await s.admin('ads', { mode: 'nofill' });
    assert.equal((await ads(s, 'rewardedVideo')).status, 404);
    await s.admin('ads', { mode: 'broken' });
    const fill = await ads(s, 'rewardedVideo');
    assert.equal(fill.status, 200);
    assert.equal((await ads(s, fill.body.sheet)).status, 503);
    assert.equal((await s.admin('ads', { mode: 'sometimes' })).status, 400);
    const listed = (await s.admin('ads', { mode: 'ok' })).body;
    assert.equal(listed.mode, 'ok');
    assert.ok(listed.views.some((v) => v.paid));
  });
});

test('presents: a welcome present, opened once', async (t) => {
  const s = await startServer({ welcomePresent: true });
  t.after(() => s.close());
  const c = await s.connect();
  const player = await c.signIn('device-presents');
  const before = await balances(s, player.pid);
  const { presents } = await c.data('G_PRS', { timestamp: '0', count: '20' });
  assert.equal(presents.length, 1);
  assert.deepEqual(presents[0].items, [{ type: 'gold', amount: WELCOME.gold }, { type: 'gem', amount: WELCOME.gem }]);
  const opened = await c.data('OP_PR', { presentid: presents[0]._id });
  assert.deepEqual(opened.gained, { gold: WELCOME.gold, gem: WELCOME.gem });
  assert.equal(opened.player.gold, before.gold + WELCOME.gold);
  assert.match((await c.request('OP_PR', { presentid: presents[0]._id })).reply.error, /no such present/);
  assert.deepEqual((await c.data('G_PRS', { count: '20' })).presents, []);
  assert.equal((await balances(s, player.pid)).gem, before.gem + WELCOME.gem, 'paid once');

  const added = (await s.admin('present', { pid: player.pid, title: 'Well played', gem: 3 })).body.present;
  assert.deepEqual((await c.data('G_PRS', {})).presents.map((x) => x.title), ['Well played']);
  assert.deepEqual((await c.data('OP_PR', { presentid: added._id })).gained, { gold: 0, gem: 3 });
});

test('presents: the title is in the language the player plays in', async (t) => {
  const s = await startServer({ welcomePresent: true });
  t.after(() => s.close());
  const c = await s.connect();
  const player = await c.signIn('device-presents-tr', 'tr');
  const cases = [
    // [title given to the admin API, in Turkish, in English]
    [undefined, 'Bir hediye', 'A present'],
    ['Tebrikler', 'Tebrikler', 'Tebrikler'],
    [{ en: 'Well played', tr: 'Güzel oyun' }, 'Güzel oyun', 'Well played'],
    [{ en: 'Only English' }, 'Only English', 'Only English'],
    [{ de: 'Nur Deutsch' }, 'Bir hediye', 'A present'],
  ];
  for (const [title, tr] of cases) await s.admin('present', { pid: player.pid, title, gold: 1 });
  const titles = async () => (await c.data('G_PRS', { count: '20' })).presents.map((x) => x.title);
  assert.deepEqual(await titles(), [WELCOME.title.tr, ...cases.map(([, tr]) => tr)]);
  await c.data('LN_SL', { lang: 'en' });
  const english = await titles();
  assert.deepEqual(english, [WELCOME.title.en, ...cases.map(([, , en]) => en)]);
  const { presents } = await c.data('G_PRS', {});
  assert.equal((await c.data('OP_PR', { presentid: presents[0]._id })).present.title, WELCOME.title.en);
});
