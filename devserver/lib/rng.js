'use strict';
// Seeded pseudo-random numbers (mulberry32) so that a run started with --seed
// hands out the same players, boards and racks every time.
const crypto = require('crypto');

class Rng {
  constructor(seed) {
    if (seed === undefined || seed === null || Number.isNaN(Number(seed))) {
      seed = crypto.randomBytes(4).readUInt32LE(0);
    }
    this.state = Number(seed) >>> 0;
  }

  // Float in [0, 1).
  next() {
    let t = (this.state = (this.state + 0x6d2b79f5) >>> 0);
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  }

  // Integer in [min, max].
  int(min, max) {
    return min + Math.floor(this.next() * (max - min + 1));
  }

  pick(array) {
    return array[Math.floor(this.next() * array.length)];
  }

  hex(length) {
    let s = '';
    for (let i = 0; i < length; i++) s += Math.floor(this.next() * 16).toString(16);
    return s;
  }
}

module.exports = { Rng };
