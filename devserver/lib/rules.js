'use strict';
// The game's fixed rules: letter values and counts per language, prices, energy,
// gold packs, experience and the bonus layouts of the boards.

// [letter, points, count in a full bag]
const LETTERS = {
  tr: [
    ['A', 1, 12], ['B', 3, 2], ['C', 4, 2], ['Ç', 4, 2], ['D', 3, 2], ['E', 1, 8],
    ['F', 7, 1], ['G', 5, 1], ['Ğ', 8, 1], ['H', 5, 1], ['I', 2, 4], ['İ', 1, 7],
    ['J', 10, 1], ['K', 1, 7], ['L', 1, 7], ['M', 2, 4], ['N', 1, 5], ['O', 2, 3],
    ['Ö', 7, 1], ['P', 5, 1], ['R', 1, 6], ['S', 2, 3], ['Ş', 4, 2], ['T', 1, 5],
    ['U', 2, 3], ['Ü', 3, 2], ['V', 7, 1], ['Y', 3, 2], ['Z', 4, 2],
  ],
  en: [
    ['A', 1, 9], ['B', 3, 2], ['C', 3, 2], ['D', 2, 4], ['E', 1, 12], ['F', 4, 2],
    ['G', 2, 3], ['H', 4, 2], ['I', 1, 9], ['J', 8, 1], ['K', 5, 1], ['L', 1, 4],
    ['M', 3, 2], ['N', 1, 6], ['O', 1, 8], ['P', 3, 2], ['Q', 10, 1], ['R', 1, 6],
    ['S', 1, 4], ['T', 1, 6], ['U', 1, 4], ['V', 4, 2], ['W', 4, 2], ['X', 8, 1],
    ['Y', 4, 2], ['Z', 10, 1],
  ],
};

const LANGUAGES = Object.keys(LETTERS);

function letterValues(lang) {
  const out = {};
  for (const [l, p] of LETTERS[lang]) out[l] = p;
  return out;
}

function letterCounts(lang) {
  const out = {};
  for (const [l, , c] of LETTERS[lang]) out[l] = c;
  return out;
}

const PRICES = {
  FR_REQ: 20, // gems
  DUEL_REQ: 150, // gold
  BE_HOT: 100, // gems
  CH_LTR: 20, // gold, first letter change
  CH_LTR_INC: 10, // gold added per change already made
};

const ENERGY = { max: 10, charge: 180, fillGem: 15, perMove: 1 };

const GOLD_PACKS = {
  GOLD_BY_GEM_T1: { gem: 10, gold: 250 },
  GOLD_BY_GEM_T2: { gem: 25, gold: 700 },
  GOLD_BY_GEM_T3: { gem: 50, gold: 1500 },
};

const RACK_SIZE = 7;
const FILL_RATIO = 0.4;
const BIO_LENGTH = 140;
const MAX_LEVEL = 50;
const HOT_SECONDS = 24 * 3600;
const VIDEO_REWARD_GEM = 5;
const VIDEO_COOLDOWN = 600;

// Enough gems for a new player to join the hot players once (100) and still send a request.
const START = { gold: 500, gem: 150, energy: ENERGY.max, level: 1 };

// Experience that completes a level.
function expLimit(level) {
  return 100 * level;
}

// Gold won by a move: half its points, and a bonus for beating the previous move.
function goldForMove(points, previousPoints, hadPrevious) {
  let gold = Math.floor(points / 2);
  if (hadPrevious && points > previousPoints) gold += 10;
  return gold;
}

function letterChangePrice(recycle) {
  return PRICES.CH_LTR + recycle * PRICES.CH_LTR_INC;
}

// One quarter of the bonus pattern, indexed by the distance of a cell to the nearest
// edge in each direction; it is mirrored to the whole board so every size 9..12 gets its
// own symmetric layout. Positive: letter bonus; negative: word bonus; 1: plain.
const QUADRANT = [
  [-3, 1, 1, 2, 1, 1],
  [1, -2, 1, 1, 3, 1],
  [1, 1, -2, 1, 1, 2],
  [2, 1, 1, -2, 1, 1],
  [1, 3, 1, 1, 2, 1],
  [1, 1, 2, 1, 1, 1],
];

const MIN_SIZE = 9;
const MAX_SIZE = 12;

// grid[column][row]
function bonusLayout(size) {
  const grid = [];
  for (let x = 0; x < size; x++) {
    const col = [];
    for (let y = 0; y < size; y++) {
      const a = Math.min(x, size - 1 - x, 5);
      const b = Math.min(y, size - 1 - y, 5);
      col.push(QUADRANT[a][b]);
    }
    grid.push(col);
  }
  return grid;
}

function gameParameters() {
  const letters = {};
  const counts = {};
  for (const lang of LANGUAGES) {
    letters[lang] = letterValues(lang);
    counts[lang] = letterCounts(lang);
  }
  return {
    store: {
      action: {
        FR_REQ: { price: PRICES.FR_REQ },
        DUEL_REQ: { price: PRICES.DUEL_REQ },
        BE_HOT: { price: PRICES.BE_HOT },
        CH_LTR: { price: PRICES.CH_LTR, bid: PRICES.CH_LTR_INC },
      },
    },
    letters,
    lettercounts: counts,
    biolength: BIO_LENGTH,
    fillratio: FILL_RATIO,
    energymax: ENERGY.max,
    energycharge: ENERGY.charge,
    gemtofillenergy: ENERGY.fillGem,
    goldbygem: GOLD_PACKS,
  };
}

module.exports = {
  LETTERS, LANGUAGES, PRICES, ENERGY, GOLD_PACKS, RACK_SIZE, FILL_RATIO, BIO_LENGTH,
  MAX_LEVEL, HOT_SECONDS, VIDEO_REWARD_GEM, VIDEO_COOLDOWN, START, MIN_SIZE, MAX_SIZE,
  letterValues, letterCounts, expLimit, goldForMove, letterChangePrice, bonusLayout,
  gameParameters,
};
