'use strict';
// Refusals in the player's language: every refusal the server can throw has a Turkish text, and
// a Turkish player reads it in Turkish (an English one in English), also after a language change.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const { refusalIn } = require('../lib/refusals');
const { startServer } = require('./helpers');

// Every English refusal written in lib/, its `${...}` parts given a sample value.
function refusalsInSource() {
  const dir = path.join(__dirname, '..', 'lib');
  const texts = new Set();
  for (const file of fs.readdirSync(dir).filter((f) => f.endsWith('.js') && f !== 'refusals.js')) {
    const source = fs.readFileSync(path.join(dir, file), 'utf8');
    for (const m of source.matchAll(/UserError\(\s*(?:'((?:[^'\\]|\\.)*)'|`([^`]*)`)/g)) {
      texts.add(m[1] !== undefined ? m[1].replace(/\\'/g, "'") : m[2].replace(/\$\{[^}]*\}/g, '7'));
    }
    for (const m of source.matchAll(/\?\s*'([^']*\.)'\s*:\s*'([^']*\.)'/g)) texts.add(m[1]).add(m[2]);
  }
  texts.delete('mode is ok, nofill or broken'); // the admin API's, not a player's
  return [...texts];
}

test('every refusal the server throws has a Turkish text', () => {
  const texts = refusalsInSource();
  assert.ok(texts.length > 40, `found ${texts.length}`);
  const missing = texts.filter((t) => refusalIn('tr', t) === t);
  assert.deepEqual(missing, []);
});

test('numbers in a refusal keep their places; other languages read English', () => {
  const cases = [
    ['tr', 'You need 10 crystals for this pack; you have 3.', 'Bu paket için 10 kristal gerekiyor; sizde 3 var.'],
    ['tr', 'Insufficient gems.', 'Yetersiz kristal.'],
    ['en', 'Insufficient gems.', 'Insufficient gems.'],
    [undefined, 'Insufficient gems.', 'Insufficient gems.'],
    ['tr', 'A text the table does not know.', 'A text the table does not know.'],
  ];
  for (const [lang, en, expected] of cases) assert.equal(refusalIn(lang, en), expected, `${lang}: ${en}`);
});

test('a player reads refusals in the language of the sign-in and of the last language change', async (t) => {
  const s = await startServer();
  t.after(() => s.close());
  const c = await s.connect();
  const player = await c.signIn('device-refusals', 'tr');
  await s.admin('player', { pid: player.pid, gem: 0 });
  const ask = async () => (await c.request('P_W_G', { itemtype: 'GOLD_BY_GEM_T1' })).reply.error;
  assert.match(await ask(), /^Bu paket için \d+ kristal gerekiyor; sizde 0 var\.$/);
  assert.equal((await c.request('UA_FR', { opponentid: player.pid })).reply.error, 'Böyle bir arkadaşlık isteği yok.');
  await c.data('LN_SL', { lang: 'en' });
  assert.match(await ask(), /^You need \d+ crystals for this pack; you have 0\.$/);
});
