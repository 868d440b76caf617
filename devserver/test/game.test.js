'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const B = require('../lib/board');
const rules = require('../lib/rules');
const { startServer } = require('./helpers');

const EN = rules.letterValues('en');

// A 9x9 board of plain cells with the given letters and bonus cells.
function fixture(letters, bonus = {}) {
  const board = B.newBoard({ id: 'b', size: 9, lang: 'en', type: 1 });
  board.grid = board.grid.map((c) => c.map(() => 1));
  for (const [cell, v] of Object.entries(bonus)) {
    const [x, y] = cell.split(',').map(Number);
    board.grid[x][y] = v;
  }
  for (const [cell, l] of Object.entries(letters)) {
    const [x, y] = cell.split(',').map(Number);
    board.letters[x][y] = l;
  }
  return board;
}
const tiles = (spec) => spec.map(([x, y, L]) => ({ x, y, L }));
const WORDS = new Set(['AT', 'TO', 'CAT', 'CATS', 'AD']);

test('move check and scoring', () => {
  const cases = [
    ['one tile right of a board letter: the cross word counts', { '4,4': 'A' }, { '5,4': 3 }, [[5, 4, 'T']], { ok: true, points: 1 + 3 }],
    ['tiles with an empty cell between them', { '1,4': 'A' }, {}, [[2, 4, 'T'], [4, 4, 'O']], { error: B.MOVE_ERRORS.GAP }],
    ['a board letter fills the gap and counts plain', { '4,4': 'A' }, { '4,4': 3 }, [[3, 4, 'C'], [5, 4, 'T']], { ok: true, points: 3 + 1 + 1 }],
    ['no contact beats a gap', {}, {}, [[2, 4, 'A'], [4, 4, 'T']], { error: B.MOVE_ERRORS.NOT_ADJACENT }],
    ['an L shape', { '4,4': 'A' }, {}, [[3, 4, 'C'], [3, 5, 'A'], [4, 5, 'T']], { error: B.MOVE_ERRORS.NOT_SAME_LINE }],
    ['letter bonus only under the new letter', { '4,4': 'A' }, { '4,4': 3, '5,4': 3 }, [[5, 4, 'D']], { ok: true, points: 1 + EN.D * 3 }],
    ['a word bonus counts in the main and the cross word; two multiply', { '5,5': 'O', '4,3': 'X' }, { '5,4': -2, '4,4': -3 },
      [[4, 4, 'A'], [5, 4, 'T']], { error: B.MOVE_ERRORS.WRONG_WORDS }],
    ['main word x6 and cross word x2', { '5,5': 'O' }, { '5,4': -2, '4,4': -3 }, [[4, 4, 'A'], [5, 4, 'T']], { ok: true, points: 2 * 6 + 2 * 2 }],
    ['placed letters running into board letters at both ends', { '2,4': 'C', '5,4': 'S' }, {}, [[3, 4, 'A'], [4, 4, 'T']], { ok: true, points: 3 + 1 + 1 + 1 }],
    ['a cell of value 0 adds nothing', { '4,4': 'A' }, { '3,4': 0 }, [[3, 4, 'C'], [5, 4, 'T']], { ok: true, points: 0 + 1 + 1 }],
  ];
  for (const [name, letters, bonus, placed, want] of cases) {
    const r = B.evaluateMove(fixture(letters, bonus), tiles(placed), EN, (w) => WORDS.has(w));
    if (want.error) assert.equal(r.error, want.error, name);
    else {
      assert.equal(r.ok, true, `${name}: ${r.error} ${r.wrongWords}`);
      assert.equal(r.points, want.points, name);
    }
  }

  const twice = B.evaluateMove(fixture({ '3,4': 'A', '4,3': 'A' }), tiles([[4, 4, 'X']]), EN, (w) => WORDS.has(w));
  assert.deepEqual(twice.wrongWords, ['AX', 'AX'], 'a wrong word formed twice is listed twice');
  assert.equal(twice.points, 2 * (1 + EN.X));
});

test('bonus layouts for every board size', () => {
  for (let size = rules.MIN_SIZE; size <= rules.MAX_SIZE; size++) {
    const g = rules.bonusLayout(size);
    assert.equal(g.length, size);
    for (let x = 0; x < size; x++) {
      for (let y = 0; y < size; y++) {
        assert.ok([1, 2, 3, -2, -3].includes(g[x][y]));
        assert.equal(g[x][y], g[size - 1 - x][y]);
        assert.equal(g[x][y], g[y][x]);
      }
    }
  }
  assert.throws(() => B.newBoard({ id: 'x', size: 13, lang: 'en', type: 1 }));
  assert.throws(() => B.newBoard({ id: 'x', size: 8, lang: 'en', type: 1 }));
});

// Clears the player's board and lays "AT" so that the test knows what a move scores.
async function preparedBoard(s, c, player, rack) {
  const acb = await c.data('G_ACB');
  const game = s.server.game;
  const board = game.boards.get(acb.board._id);
  board.letters = board.letters.map((col) => col.map(() => null));
  board.grid = board.grid.map((col) => col.map(() => 1));
  board.letters[4][4] = 'A';
  board.letters[5][4] = 'T';
  board.grid[3][4] = 2;
  const bot = [...game.players.values()].find((p) => p.bot && p.lang === 'en');
  board.lastmove = { letterlist: [], bio: '', fbid: '', pn: bot.pn, level: 1, point: 5, pid: bot.pid, wdefs: [] };
  await s.admin('player', { pid: player.pid, letters: rack, rackLang: 'en' });
  return board;
}

test('turns against the server', async (t) => {
  const s = await startServer();
  t.after(() => s.close());
  const c = await s.connect();
  const player = await c.signIn('device-turns');

  await t.test('a valid move is scored, paid in energy and rewarded; the rack is topped up', async () => {
    const board = await preparedBoard(s, c, player, ['C', 'X', 'Y', 'Z', 'Q', 'J', 'K']);
    const raund = board.raund;
    const score = await c.data('PL_RD', { letters: [{ L: 'C', p: '0', x: '3', y: '4' }] });
    assert.deepEqual(score, {
      point: EN.C * 2 + 1 + 1,
      gold: Math.floor(8 / 2) + 10,
      expdata: { levelup: false, level: 1, gained: 8, exp: { current: 8, limit: 100 } },
    });
    const record = await c.data('G_PLD', {});
    assert.equal(record.energy, rules.ENERGY.max - 1);
    assert.equal(record.gold, rules.START.gold + 14);
    const rack = (await c.data('G_PLL', { lang: 'en' })).letters;
    assert.equal(rack.length, 7);
    assert.deepEqual(rack.slice(0, 6), ['X', 'Y', 'Z', 'Q', 'J', 'K'], 'used slot removed, the others keep their order');

    const played = (await s.admin(`board?id=${board.id}`)).body.board;
    assert.equal(played.raund, raund + 1);
    assert.equal(played.letters[3][4], 'C');
    assert.deepEqual(played.lastmove.letterlist, [{ x: 3, y: 4, p: 0, L: 'C' }]);
    assert.equal(played.lastmove.pid, player.pid);
    assert.equal(played.lastmove.point, 8);
    assert.equal(played.lastmove.wdefs[0].word, 'CAT');
    assert.ok(played.lastmove.wdefs[0].result.length > 0, 'the glossary defines CAT');

    const next = await c.data('G_ACB');
    assert.notEqual(next.board._id, board.id, 'the next board is handed out');
    const other = await s.connect();
    await other.signIn('device-turns-2');
    const waiting = (await other.data('G_WBD', { timestamp: '0', count: '20' })).list;
    const row = waiting.find((w) => w._id === board.id);
    assert.ok(row, 'the played board waits for the other players');
    assert.equal(row.lastmove.pid, player.pid);
    assert.equal(row.lastmove.point, 8);
  });

  await t.test('refused moves cost nothing', async () => {
    const before = await c.data('G_PLD', {});
    await preparedBoard(s, c, player, ['Q', 'X', 'Y', 'Z', 'V', 'J', 'K']);
    const cases = [
      [[{ L: 'X', p: '1', x: '3', y: '4' }], B.MOVE_ERRORS.WRONG_WORDS],
      [[{ L: 'C', p: '0', x: '3', y: '4' }], B.MOVE_ERRORS.BAD_LETTERS],
      [[{ L: 'Q', p: '0', x: '4', y: '4' }], B.MOVE_ERRORS.BAD_LETTERS],
      [[{ L: 'Q', p: '0', x: '3', y: '4' }, { L: 'Q', p: '0', x: '6', y: '4' }], B.MOVE_ERRORS.BAD_LETTERS],
      [[{ L: 'Q', p: '0', x: '99', y: '4' }], B.MOVE_ERRORS.BAD_LETTERS],
      [[], B.MOVE_ERRORS.BAD_LETTERS],
    ];
    for (const [letters, error] of cases) {
      const d = await c.data('PL_RD', { letters });
      assert.equal(d.error, error, JSON.stringify(letters));
    }
    const wrong = await c.data('PL_RD', { letters: cases[0][0] });
    assert.deepEqual(wrong.wrongwords, ['XAT']);
    const after = await c.data('G_PLD', {});
    assert.equal(after.energy, before.energy);
    assert.equal(after.stats.played, before.stats.played);
  });

  await t.test('no energy: moves and passes are refused; energy comes back on the server clock', async () => {
    await s.admin('player', { pid: player.pid, energy: 0, energyupdatetime: Math.floor(s.server.clock.now()) });
    for (const [code, data] of [['PL_RD', { letters: [{ L: 'Q', p: '0', x: '3', y: '4' }] }], ['PS_RD', {}]]) {
      assert.equal((await c.data(code, data)).error, 'ERROR_TEXT.INSUFFICIENT_ENERGY', code);
    }
    await s.admin('clock', { advance: rules.ENERGY.charge * 2 + 1 });
    const p = await c.data('G_PLD', {});
    assert.equal(p.energy, 2);
    await s.admin('clock', { advance: rules.ENERGY.charge * 50 });
    assert.equal((await c.data('G_PLD', {})).energy, rules.ENERGY.max, 'regeneration stops at the maximum');
  });

  await t.test('level up, the last level, and the recycle counter after a move', async () => {
    const cases = [
      [{ level: 1, exp: 95, recycle: 3 }, { levelup: true, level: 2, current: 3, limit: 200, recycle: 2 }],
      [{ level: 50, exp: 10, recycle: 1 }, { levelup: false, level: 50, current: 10, limit: rules.expLimit(50), recycle: 1 }],
    ];
    for (const [set, want] of cases) {
      await preparedBoard(s, c, player, ['C', 'X', 'Y', 'Z', 'Q', 'J', 'K']);
      await s.admin('player', { pid: player.pid, ...set });
      const score = await c.data('PL_RD', { letters: [{ L: 'C', p: '0', x: '3', y: '4' }] });
      assert.deepEqual(score.expdata, { levelup: want.levelup, level: want.level, gained: 8, exp: { current: want.current, limit: want.limit } });
      assert.equal((await c.data('G_PLD', {})).recycle, want.recycle);
    }
  });

  await t.test('letter change: price grows with recycle, new letter last and not already on the rack', async () => {
    const board = await preparedBoard(s, c, player, ['A', 'B', 'C', 'D', 'E', 'F', 'G']);
    await s.admin('player', { pid: player.pid, gold: 100, recycle: 2 });
    const r = await c.request('CH_PL', { bid: board.id, letter: 'C', place: '2' });
    assert.equal(r.reply.data.player, undefined, 'the client takes the price off itself');
    const rack = r.reply.data.letters;
    assert.deepEqual(rack.slice(0, 6), ['A', 'B', 'D', 'E', 'F', 'G']);
    assert.ok(!['A', 'B', 'C', 'D', 'E', 'F', 'G'].includes(rack[6]));
    const p = await c.data('G_PLD', {});
    assert.equal(p.gold, 100 - rules.letterChangePrice(2));
    assert.equal(p.recycle, 3);
    await s.admin('player', { pid: player.pid, gold: 49 });
    const poor = await c.request('CH_PL', { bid: board.id, letter: rack[0], place: '0' });
    assert.match(poor.reply.error, /gold/i, 'the fourth change costs 50');
    const wrongSlot = await c.request('CH_PL', { bid: board.id, letter: 'Z', place: '0' });
    assert.ok(wrongSlot.reply.error);
  });
});

test('duel boards alternate between the two players', async (t) => {
  const s = await startServer();
  t.after(() => s.close());
  const a = await s.connect();
  const b = await s.connect();
  const pa = await a.signIn('duel-a');
  const pb = await b.signIn('duel-b');
  const duel = (await s.admin('duel', { inviter: pa.pid, guest: pb.pid, lang: 'en', size: 11 })).body.board;

  const first = await a.data('G_ACB');
  assert.equal(first.board._id, duel._id);
  assert.equal(first.board.duel.inviter.point, 0);
  assert.notEqual((await b.data('G_WBD', { timestamp: '0', count: '20' })).list[0]?._id, duel._id, 'not the guest\'s turn yet');
  await a.data('PS_RD');
  const second = await b.data('G_ACB');
  assert.equal(second.board._id, duel._id, 'the guest moves next');
  assert.equal(second.board.raund, 2);
  assert.equal(second.board.lastmove.pid, pa.pid);
  assert.deepEqual(second.board.lastmove.letterlist, [], 'a pass is a move without letters');
  await b.data('PS_RD');
  const between = await a.data('G_ACB');
  assert.notEqual(between.board._id, duel._id, 'the inviter first plays the random board handed out meanwhile');
  await a.data('PS_RD');
  assert.equal((await a.data('G_ACB')).board._id, duel._id, 'and then the duel board again');
});

test('a seed makes the game deterministic', async (t) => {
  const run = async (seed) => {
    const s = await startServer({ seed });
    try {
      const c = await s.connect();
      const p = await c.signIn('device-seed');
      const acb = await c.data('G_ACB');
      await c.data('PS_RD');
      const next = await c.data('G_ACB');
      return { pid: p.pid, board: acb.board, rack: acb.letters, next: next.board._id };
    } finally {
      await s.close();
    }
  };
  const [x, y, z] = [await run(42), await run(42), await run(43)];
  assert.deepEqual(x, y);
  assert.notDeepEqual(x, z);
});

test('players meet: duel and friendship requests, pushes, chat', async (t) => {
  const s = await startServer();
  t.after(() => s.close());
  const a = await s.connect();
  const b = await s.connect();
  const pa = await a.signIn('meet-a');
  const pb = await b.signIn('meet-b');

  const duelPush = b.waitFor('OA_DUL');
  await a.data('RD_HP', { opponentid: pb.pid, lang: 'en' });
  assert.equal((await duelPush).data.request.inviter.pid, pa.pid);
  assert.deepEqual((await b.data('G_RQC')).count, { duel: 1, friend: 0 });
  const listed = await b.data('G_ADR', { timestamp: String(Math.floor(Date.now() / 1000) + 5), count: '20' });
  assert.equal(listed.requestslist[0].inviter.pid, pa.pid);
  await b.data('UA_DR', { opponentid: pa.pid });
  assert.equal((await b.data('CH_UI', { opponentid: pa.pid })).data.duel.active, true);
  assert.equal((await a.data('G_PLD', {})).gold, rules.START.gold - rules.PRICES.DUEL_REQ);

  const friendPush = b.waitFor('OA_FRN');
  await a.data('RQ_FR', { opponentid: pb.pid });
  await friendPush;
  await b.data('UA_FR', { opponentid: pa.pid });
  assert.equal((await a.data('G_OPI', { opponentid: pb.pid })).interaction.friend.active, true);
  assert.equal((await a.data('G_PLD', {})).gem, rules.START.gem - rules.PRICES.FR_REQ);
  assert.match((await a.request('RQ_FR', { opponentid: pb.pid })).reply.error, /already friends/);

  const chatPush = b.waitFor('OA_MSG');
  const sent = await a.data('SD_CM', { content: 'Merhaba, nasılsın?', type: '1', opponentid: pb.pid });
  const pushed = (await chatPush).data.message;
  assert.equal(pushed.mid, sent.message.mid);
  assert.equal(pushed.pn, pa.pn);
  assert.equal((await b.data('G_UMC')).messagecount, 1);
  const history = await b.data('MO_BT', { timestamp: String(Date.now() / 1000 + 5), msgcount: '20', opponentid: pa.pid });
  assert.deepEqual(history.map((m) => m.messages.content), ['Merhaba, nasılsın?']);
  const conversations = (await b.data('ML_BT', { timestamp: String(Date.now() / 1000 * 2), msgcount: '20' })).messagelist;
  assert.ok(conversations.some((ch) => [ch.p1.pid, ch.p2.pid].includes(pa.pid) && ch.friend));
  await b.data('SO_MR', { opponentid: pa.pid });
  assert.equal((await b.data('G_UMC')).messagecount, 0);
});

test('with bots on, a bot answers on the random board a player left, and asks the player for a duel once', async (t) => {
  const s = await startServer({ bots: true, botDelay: 20 });
  t.after(() => s.close());
  const c = await s.connect();
  const player = await c.signIn('device-solo');
  await c.data('ONE_S', { onesignal: 'soloDeviceTopic' });
  const { board } = await c.data('G_ACB');
  const duelRequest = c.waitFor('OA_DUL');
  await c.data('PS_RD');
  let after;
  for (let i = 0; i < 100; i++) {
    after = (await s.admin(`board?id=${board._id}`)).body.board;
    if (after.raund > board.raund + 1) break;
    await new Promise((r) => setTimeout(r, 30));
  }
  assert.equal(after.raund, board.raund + 2, 'the pass and the bot\'s move');
  const mover = s.server.game.player(after.lastmove.pid);
  assert.ok(mover.bot);
  assert.ok(after.lastmove.letterlist.length > 0 && after.lastmove.point > 0, 'the bot laid a scored word');
  for (const l of after.lastmove.letterlist) assert.equal(after.letters[l.x][l.y], l.L);
  const waiting = (await c.data('G_WBD', { timestamp: '0', count: '20' })).list.map((w) => w._id);
  assert.ok(waiting.includes(board._id), 'the board waits for the player again');
  assert.notEqual(after.lastmove.pid, player.pid);

  assert.equal((await duelRequest).data.request.inviter.pid, mover.pid);
  const pushed = (await s.admin('push?topic=soloDeviceTopic')).body.messages;
  assert.deepEqual(pushed.map((m) => m.tags), [['duel']]);
  // The same bot answering again does not ask again.
  s.server.game.meeting.duelRequests.get(player.pid).clear();
  const next = (await c.data('G_ACB')).board;
  await c.data('PS_RD');
  for (let i = 0; i < 100 && (await s.admin(`board?id=${next._id}`)).body.board.raund < next.raund + 2; i++) {
    await new Promise((r) => setTimeout(r, 30));
  }
  const second = s.server.game.player((await s.admin(`board?id=${next._id}`)).body.board.lastmove.pid);
  const asked = (await s.admin('push?topic=soloDeviceTopic')).body.messages.length;
  assert.equal(asked, second.pid === mover.pid ? 1 : 2, 'one request per bot and player');
});
