'use strict';
// The hot-player world: players pay gems to be listed for a while in the lobby of their
// language; every connected player of that language hears of it ("OA_HPA"), and of the end of
// a period ("OA_HPR", then the new list as "OA_HPL"). With rotation on (the --bots world), the
// bots of each language take turns being hot for a few minutes, so the row keeps changing.
const rules = require('./rules');
const { UserError } = require('./values');

const TICK_MS = 1000;

function createHotWorld(game, { rotationSeconds = 0, botHotSeconds = 360 } = {}) {
  const firstRotation = game.now() + rotationSeconds;
  const nextRotation = {}; // lang -> server time of the next bot's turn
  const turn = {}; // lang -> index of the bot whose turn is next
  let timer = null;

  const now = () => Math.floor(game.now());
  const toLanguage = (lang, event, payloadFor) => {
    if (game.pushToLanguage) game.pushToLanguage(lang, event, payloadFor);
  };
  const announceAdded = (p) => toLanguage(p.lang, 'OA_HPA', () => ({ data: { hot: game.hotJSON(p) } }));

  // Makes p hot for `seconds` more (from now, or from the end of a running period).
  function makeHot(p, seconds) {
    const t = now();
    const running = p.hot.end > t;
    p.hot = { start: running ? p.hot.start : t, end: (running ? p.hot.end : t) + seconds };
    announceAdded(p);
  }

  function join(p) {
    if (p.gem < rules.PRICES.BE_HOT) throw new UserError('Insufficient gems.');
    p.gem -= rules.PRICES.BE_HOT;
    makeHot(p, rules.HOT_SECONDS);
    return game.hotLists(p);
  }

  function expire() {
    const t = game.now();
    for (const p of game.players.values()) {
      if (!(p.hot.end > 0) || p.hot.end > t || p.hot.announced === p.hot.end) continue;
      p.hot.announced = p.hot.end;
      toLanguage(p.lang, 'OA_HPR', () => ({ data: { pid: p.pid } }));
      toLanguage(p.lang, 'OA_HPL', (to) => ({ data: game.hotLists(to) }));
    }
  }

  function rotate() {
    if (!(rotationSeconds > 0)) return;
    const t = game.now();
    for (const lang of rules.LANGUAGES) {
      if (nextRotation[lang] === undefined) nextRotation[lang] = firstRotation;
      if (t < nextRotation[lang]) continue;
      nextRotation[lang] = t + rotationSeconds;
      const bots = [...game.players.values()].filter((x) => x.bot && x.lang === lang);
      for (let k = 0; k < bots.length; k++) {
        turn[lang] = ((turn[lang] || 0) + 1) % bots.length;
        const bot = bots[turn[lang]];
        if (bot.hot.end <= t) {
          makeHot(bot, botHotSeconds);
          break;
        }
      }
    }
  }

  function tick() {
    expire();
    rotate();
  }

  function start() {
    if (!timer) {
      timer = setInterval(tick, TICK_MS);
      timer.unref();
    }
  }

  function stop() {
    if (timer) clearInterval(timer);
    timer = null;
  }

  return { join, makeHot, tick, start, stop };
}

module.exports = { createHotWorld };
