'use strict';
// What every module that answers a request shares: the refusal shown to the player and the
// readers of a request's loosely typed values. Nothing here requires another module of ours,
// so that the game and the modules built on it all stand on this one.

// A refusal shown to the player: becomes the reply's "error".
class UserError extends Error {}

// A whole number from a number or a decimal text; `fallback` for anything else.
function toInt(value, fallback = NaN) {
  if (typeof value === 'number' && Number.isFinite(value)) return Math.trunc(value);
  if (typeof value === 'string' && /^-?\d+$/.test(value.trim())) return parseInt(value, 10);
  return fallback;
}

// A text from any value; empty for a missing one.
function str(value) {
  return typeof value === 'string' ? value : value === undefined || value === null ? '' : String(value);
}

module.exports = { UserError, toInt, str };
