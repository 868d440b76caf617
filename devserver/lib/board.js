'use strict';
// Boards, move validation and scoring. Cells are addressed (column, row); every grid is
// indexed [column][row].
const rules = require('./rules');

const MOVE_ERRORS = {
  NOT_SAME_LINE: 'ERROR_TEXT.NOT_SAME_ROW_OR_COLUMN',
  NOT_ADJACENT: 'ERROR_TEXT.NEED_ADJANCED_LETTERS',
  GAP: 'ERROR_TEXT.LETTERS_MUST_BE_USED_FOR_SAME_WORD',
  WRONG_WORDS: 'ERROR_TEXT.WORD_CANNOT_BE_FOUND',
  BAD_LETTERS: 'ERROR_TEXT.INVALID_LETTERS',
  TOO_MANY: 'ERROR_TEXT.BOARD_IS_FULL',
};

function emptyGrid(size, value) {
  return Array.from({ length: size }, () => Array.from({ length: size }, () => value));
}

function newBoard({ id, size, lang, type }) {
  if (!Number.isInteger(size) || size < rules.MIN_SIZE || size > rules.MAX_SIZE) {
    throw new Error(`board size must be ${rules.MIN_SIZE}..${rules.MAX_SIZE}`);
  }
  return {
    id,
    size,
    lang,
    type, // 1 random, 2 duel
    raund: 1,
    changed: 0,
    grid: rules.bonusLayout(size),
    letters: emptyGrid(size, null),
    lastmove: null, // { letterlist, pid, pn, level, point, fbid, bio, wdefs }
    duel: null, // { inviter: pid, guest: pid, points: { pid: n }, turn: pid }
    holder: null,
    holderSince: 0,
    finished: false,
    updated: 0,
  };
}

function letterCount(board) {
  let n = 0;
  for (const col of board.letters) for (const l of col) if (l) n++;
  return n;
}

function fillLimit(board) {
  return Math.floor(Math.fround(rules.FILL_RATIO) * board.size * board.size);
}

function remaining(board) {
  return fillLimit(board) - letterCount(board);
}

// Lays a word across the middle row, as the letters a fresh board starts with.
function placeSeedWord(board, word) {
  const letters = Array.from(word);
  const row = Math.floor(board.size / 2);
  const start = Math.floor((board.size - letters.length) / 2);
  letters.forEach((l, i) => {
    board.letters[start + i][row] = l;
  });
  return letters.map((L, i) => ({ x: start + i, y: row, L }));
}

const inside = (board, x, y) => x >= 0 && y >= 0 && x < board.size && y < board.size;

// Checks a move against the board and the word list and scores it.
// placed: [{x, y, L}] (already checked to be on empty cells). Returns
// { ok, error?, words: [{word, points}], wrongWords, points }.
function evaluateMove(board, placed, values, isWord) {
  const fresh = new Map();
  for (const t of placed) fresh.set(`${t.x},${t.y}`, t.L);
  const at = (x, y) => fresh.get(`${x},${y}`) || board.letters[x][y];
  const isNew = (x, y) => fresh.has(`${x},${y}`);

  const xs = placed.map((t) => t.x);
  const ys = placed.map((t) => t.y);
  const minX = Math.min(...xs), maxX = Math.max(...xs);
  const minY = Math.min(...ys), maxY = Math.max(...ys);
  let vertical;
  if (minX === maxX) vertical = true;
  else if (minY === maxY) vertical = false;
  else return { ok: false, error: MOVE_ERRORS.NOT_SAME_LINE };

  const touches = placed.some(({ x, y }) =>
    [[1, 0], [-1, 0], [0, 1], [0, -1]].some(([dx, dy]) => {
      const nx = x + dx, ny = y + dy;
      return inside(board, nx, ny) && board.letters[nx][ny] && !isNew(nx, ny);
    }));
  if (!touches) return { ok: false, error: MOVE_ERRORS.NOT_ADJACENT };

  if (vertical) {
    for (let y = minY; y <= maxY; y++) if (!at(minX, y)) return { ok: false, error: MOVE_ERRORS.GAP };
  } else {
    for (let x = minX; x <= maxX; x++) if (!at(x, minY)) return { ok: false, error: MOVE_ERRORS.GAP };
  }

  // The run of letters through (x, y) in one direction, with its points.
  const wordThrough = (x, y, down) => {
    const [dx, dy] = down ? [0, 1] : [1, 0];
    while (inside(board, x - dx, y - dy) && at(x - dx, y - dy)) { x -= dx; y -= dy; }
    let word = '';
    let sum = 0;
    let factor = 1;
    for (; inside(board, x, y) && at(x, y); x += dx, y += dy) {
      const letter = at(x, y);
      const value = values[letter] || 0;
      const bonus = board.grid[x][y];
      const placedNow = isNew(x, y);
      word += letter;
      if (bonus >= 1) sum += placedNow ? value * bonus : value;
      else if (bonus < 0) {
        sum += value;
        if (placedNow) factor *= -bonus;
      }
    }
    return { word, points: sum * factor };
  };

  const formed = [wordThrough(minX, minY, vertical)];
  for (const t of placed) formed.push(wordThrough(t.x, t.y, !vertical));
  const words = formed.filter((w) => Array.from(w.word).length >= 2);
  const wrongWords = words.filter((w) => !isWord(w.word)).map((w) => w.word);
  const points = words.reduce((s, w) => s + w.points, 0);
  if (wrongWords.length) return { ok: false, error: MOVE_ERRORS.WRONG_WORDS, words, wrongWords, points };
  return { ok: true, words, wrongWords, points };
}

// The board as the client reads it.
function boardJSON(board, people) {
  const out = {
    gridsize: board.size,
    _id: board.id,
    lang: board.lang,
    type: board.type,
    raund: board.raund,
    changed: board.changed,
    grid: board.grid.map((c) => c.slice()),
    letters: board.letters.map((c) => c.slice()),
    skin: board.grid.map((c) => c.map(() => 0)),
    lastmove: board.lastmove ? { ...board.lastmove } : { letterlist: null },
  };
  if (board.type === 2 && board.duel) {
    const side = (pid) => {
      const p = people(pid) || {};
      return {
        pid, fbid: p.fbid || '', bio: p.bio || '', pn: p.pn || '', level: p.level || 0,
        point: board.duel.points[pid] || 0,
      };
    };
    out.duel = { inviter: side(board.duel.inviter), guest: side(board.duel.guest) };
  }
  return out;
}

module.exports = {
  MOVE_ERRORS, newBoard, letterCount, remaining, fillLimit, placeSeedWord, evaluateMove, boardJSON,
  emptyGrid,
};
