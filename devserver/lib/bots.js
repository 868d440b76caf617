'use strict';
// Optional computer opponents (--bots): a while after a player moved on a random board, a
// bot of the board's language answers there, so that a player alone keeps meeting
// opponents. The first time a bot answers a player, it also asks that player for a duel, so
// duel requests (and their push notifications) arrive while the player may be away. Bots
// choose deterministically (no random numbers), so --seed stays meaningful.
const B = require('./board');
const rules = require('./rules');
const economy = require('./economy');

const MAX_CANDIDATES = 4000;
const MAX_TRIES = 40000;

function candidateWords(words) {
  const out = [];
  for (const w of words) {
    const n = Array.from(w).length;
    if (n >= 2 && n <= 6) out.push(Array.from(w));
    if (out.length >= MAX_CANDIDATES) break;
  }
  return out;
}

// A move found by laying candidate words through the letters on the board: of the first
// few valid ones, the middle one by points, so that bots are beatable.
const MOVES_TO_COMPARE = 8;

function findMove(board, candidates, values, isWord) {
  const limit = B.remaining(board);
  const found = [];
  const pick = () => {
    if (found.length === 0) return null;
    const sorted = found.slice().sort((a, b) => a.points - b.points);
    return sorted[Math.floor((sorted.length - 1) / 2)];
  };
  let tries = 0;
  for (let x = 0; x < board.size; x++) {
    for (let y = 0; y < board.size; y++) {
      const anchor = board.letters[x][y];
      if (!anchor) continue;
      for (const word of candidates) {
        for (let i = 0; i < word.length; i++) {
          if (word[i] !== anchor) continue;
          for (const [dx, dy] of [[1, 0], [0, 1]]) {
            if (++tries > MAX_TRIES) return pick();
            const placed = [];
            let fits = true;
            for (let k = 0; k < word.length && fits; k++) {
              const cx = x + (k - i) * dx, cy = y + (k - i) * dy;
              if (cx < 0 || cy < 0 || cx >= board.size || cy >= board.size) fits = false;
              else if (!board.letters[cx][cy]) placed.push({ x: cx, y: cy, L: word[k] });
              else if (board.letters[cx][cy] !== word[k]) fits = false;
            }
            if (!fits || placed.length === 0 || placed.length > limit) continue;
            const r = B.evaluateMove(board, placed, values, isWord);
            if (r.ok) {
              found.push({ placed, points: r.points, words: r.words.map((w) => w.word) });
              if (found.length >= MOVES_TO_COMPARE) return pick();
            }
          }
        }
      }
    }
  }
  return pick();
}

// The candidate words of each game's languages, made once per language.
const CANDIDATES = new WeakMap(); // game -> { lang: candidates }

// A bot's turn on `board`, a random or a duel board: the bot pays it in energy like a player
// and refills with gems when it runs out (the house tops up the gems of a bot that has none
// left), then lays the move findMove chooses, or passes when it finds none.
function playBotTurn(game, bot, board) {
  game.refreshEnergy(bot);
  if (bot.energy < rules.ENERGY.perMove) {
    if (bot.gem < rules.ENERGY.fillGem) bot.gem += rules.ENERGY.fillGem * 10;
    economy.fillEnergyWithGem(game, bot);
  }
  if (!CANDIDATES.has(game)) CANDIDATES.set(game, {});
  const candidates = CANDIDATES.get(game);
  if (!candidates[board.lang]) candidates[board.lang] = candidateWords(game.words[board.lang].words);
  const move = findMove(board, candidates[board.lang], rules.letterValues(board.lang), (w) => game.isWord(board.lang, w));
  const placed = move ? move.placed.map((t, i) => ({ ...t, p: i })) : [];
  game.finishTurn(bot, board, placed, move ? move.points : 0, move ? move.words : []);
}

function startBots(game, { delay = 1500 } = {}) {
  const timers = new Set();
  const rotation = {};
  const challenged = new Set(); // "bot|player" pairs that had their duel request
  const challenge = (bot, player, lang) => {
    const key = `${bot.pid}|${player.pid}`;
    if (challenged.has(key)) return;
    challenged.add(key);
    const m = game.meeting;
    if (game.relation(bot.pid, player.pid).duelactive || m.pending('duel', player.pid, bot.pid) || m.pending('duel', bot.pid, player.pid)) return;
    if (player.blocked.has(bot.pid)) return; // a player who blocked the bot gets nothing
    m.invite('duel', bot, player, lang);
  };
  game.onTurn = (player, board) => {
    if (player.bot || board.type !== 1 || board.finished) return;
    const timer = setTimeout(() => {
      timers.delete(timer);
      if (board.finished || board.holder || !board.lastmove || board.lastmove.pid !== player.pid) return;
      const bots = [...game.players.values()].filter((p) => p.bot && p.lang === board.lang);
      if (bots.length === 0) return;
      rotation[board.lang] = ((rotation[board.lang] || 0) + 1) % bots.length;
      const bot = bots[rotation[board.lang]];
      playBotTurn(game, bot, board);
      challenge(bot, player, board.lang);
    }, delay);
    timer.unref();
    timers.add(timer);
  };
  return { stop: () => { for (const t of timers) clearTimeout(t); timers.clear(); } };
}

module.exports = { startBots, playBotTurn, findMove, candidateWords };
