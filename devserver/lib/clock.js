'use strict';
// The server's clock in seconds since 1970-01-01 00:00 UTC. The admin API can move it
// forward so that tests of energy regeneration need not wait.
class Clock {
  constructor() {
    this.offset = 0;
  }

  now() {
    return Date.now() / 1000 + this.offset;
  }

  advance(seconds) {
    this.offset += seconds;
    return this.now();
  }
}

module.exports = { Clock };
