'use strict';
// The game's world in a file (--state FILE), so that a restarted server keeps its players,
// boards and the replies it already gave, as a real server keeps them in its database.
// Connections, sessions and the replay buffer of connection state recovery are not kept: a
// restart loses them, as it does on a real server.
const fs = require('fs');
const path = require('path');

const FIELDS = ['players', 'byDevice', 'byFb', 'boards', 'randomBoards', 'relations', 'reports', 'guestCounter'];
// What the players met keep (meeting.js): the requests waiting and the newest message time.
const MEETING_FIELDS = ['duelRequests', 'friendRequests', 'lastTime'];

// Maps and Sets survive JSON as tagged arrays.
const replacer = (key, value) => {
  if (value instanceof Map) return { $map: [...value.entries()] };
  if (value instanceof Set) return { $set: [...value.values()] };
  return value;
};
const reviver = (key, value) => {
  if (value && typeof value === 'object' && !Array.isArray(value)) {
    if (Array.isArray(value.$map) && Object.keys(value).length === 1) return new Map(value.$map);
    if (Array.isArray(value.$set) && Object.keys(value).length === 1) return new Set(value.$set);
  }
  return value;
};

function saveState(file, { game, clock, replyCache }) {
  const world = {};
  for (const f of FIELDS) world[f] = game[f];
  world.meeting = {};
  for (const f of MEETING_FIELDS) world.meeting[f] = game.meeting[f];
  const text = JSON.stringify({ version: 1, world, rng: game.rng.state, clockOffset: clock.offset, replyCache }, replacer);
  const tmp = path.join(path.dirname(file), `.${path.basename(file)}.tmp-${process.pid}`);
  fs.writeFileSync(tmp, text, { mode: 0o600 });
  fs.renameSync(tmp, file);
}

// Returns false when there is no such file (a first start).
function loadState(file, { game, clock, replyCache }) {
  let text;
  try {
    text = fs.readFileSync(file, 'utf8');
  } catch (e) {
    if (e.code === 'ENOENT') return false;
    throw e;
  }
  const state = JSON.parse(text, reviver);
  if (!state || state.version !== 1) throw new Error(`${file} is no state file of this server`);
  for (const f of FIELDS) if (state.world[f] !== undefined) game[f] = state.world[f];
  // Files written before the requests moved to meeting.js keep them beside the other fields.
  const meeting = state.world.meeting || state.world;
  for (const f of MEETING_FIELDS) if (meeting[f] !== undefined) game.meeting[f] = meeting[f];
  game.rng.state = state.rng >>> 0;
  clock.offset = Number(state.clockOffset) || 0;
  replyCache.clear();
  for (const [pid, replies] of state.replyCache) replyCache.set(pid, replies);
  return true;
}

module.exports = { saveState, loadState };
