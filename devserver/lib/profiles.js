'use strict';
// The profile world: what other players see of a player (age, location, profile text, photos
// and liked pages), the checks on a new profile text, reports and blocks.
//
// A block is one-sided: the blocker no longer hears from the blocked player. The blocked
// player's friendship and duel requests and messages to the blocker are refused before any
// price is taken, and the requests already waiting for the blocker are withdrawn.
const rules = require('./rules');
const { UserError, str } = require('./values');

const MAX_PHOTOS = 100; // kept per player; the client shows MAX_NUMBER_OF_PROFILE_PHOTOS of them
const MAX_LIKES = 200;
const MAX_ITEM_TEXT = 2048; // one address or page name
const MAX_REPORT_TEXT = 500;

// Line breaks and other control characters have no place in a one-line profile text.
const CONTROL = /[\u0000-\u001f\u007f-\u009f\u2028\u2029]/u;

// The profile text as stored, or a refusal the player can read.
function checkBio(value) {
  if (typeof value !== 'string') throw new UserError('The profile text must be text.');
  if (Array.from(value).length > rules.BIO_LENGTH) {
    throw new UserError(`The profile text may have at most ${rules.BIO_LENGTH} characters.`);
  }
  if (CONTROL.test(value)) throw new UserError('The profile text may not contain line breaks or control characters.');
  return value;
}

const clip = (value) => str(value).slice(0, MAX_ITEM_TEXT);

// Social content sent by the client: an object keyed by decimal ids, in the client's order.
function socialItems(value, pick, limit) {
  if (!value || typeof value !== 'object' || Array.isArray(value)) throw new UserError('Bad social content.');
  const out = {};
  let n = 0;
  for (const [id, item] of Object.entries(value)) {
    if (!/^\d{1,32}$/.test(id) || !item || typeof item !== 'object') continue;
    if (n >= limit) break;
    out[id] = pick(item);
    n += 1;
  }
  return out;
}

function setLikes(p, likes) {
  p.fblikes = socialItems(likes, (i) => ({ name: clip(i.name), path: clip(i.path) }), MAX_LIKES);
}

// Imported photos replace the earlier imported ones; photos from elsewhere stay first.
function setImportedPhotos(p, photos) {
  const imported = socialItems(photos, (i) => ({ fb: true, path: clip(i.path), icon: clip(i.icon || i.path) }), MAX_PHOTOS);
  const kept = Object.entries(p.photos).filter(([id, ph]) => !ph.fb && !(id in imported));
  p.photos = Object.fromEntries([...kept, ...Object.entries(imported)].slice(0, MAX_PHOTOS));
}

function removePhoto(p, photoid) {
  const id = str(photoid);
  if (!Object.prototype.hasOwnProperty.call(p.photos, id)) throw new UserError('There is no such photo.');
  delete p.photos[id];
}

// Withdraws what the blocked player has waiting for the blocker.
function block(game, p, o) {
  p.blocked.add(o.pid);
  for (const table of [game.meeting.friendRequests, game.meeting.duelRequests]) {
    const mine = table.get(p.pid);
    if (mine) mine.delete(o.pid);
  }
  return { blocked: true };
}

function unblock(game, p, o) {
  p.blocked.delete(o.pid);
  return { blocked: false };
}

function report(game, p, o, data) {
  if (!game.reports) game.reports = [];
  p.reported.add(o.pid);
  game.reports.push({ reporter: p.pid, reported: o.pid, time: Math.floor(game.now()), reason: str(data.reason).slice(0, MAX_REPORT_TEXT) });
  return { reported: true };
}

function unreport(game, p, o) {
  p.reported.delete(o.pid);
  if (game.reports) game.reports = game.reports.filter((r) => !(r.reporter === p.pid && r.reported === o.pid));
  return { reported: false };
}

// Refuses what `from` sends to `to` when `to` has blocked `from`.
function refuseIfBlocked(to, from, what) {
  if (to.blocked.has(from.pid)) throw new UserError(`This player does not accept ${what} from you.`);
}

const BOT_PLACES = ['Istanbul', 'Ankara', 'Izmir', 'London', 'Leeds', 'Dublin', 'Bursa', 'Bristol'];
const BOT_LIKES = [
  ['Word Games', 'words'], ['Crosswords Daily', 'crosswords'], ['Board Game Night', 'boardgames'],
  ['The "Lexicon" Club', 'lexicon'], ['Tea & Letters', 'tea'], ['Puzzle Hunters', 'puzzles'],
];

// Every bot gets a full profile: age, place, photos and likes, taken from its place among the
// bots (no random numbers, so the world's random sequence stays as it was). Pictures are
// addresses of this server, so this runs again whenever the server starts on a port.
function seedBotProfiles(game, base) {
  const bots = [...game.players.values()].filter((p) => p.bot);
  bots.forEach((bot, i) => {
    bot.age = 19 + ((i * 7) % 40);
    bot.location = BOT_PLACES[i % BOT_PLACES.length];
    const key = bot.pid.slice(-10);
    const photoCount = i % 4 === 3 ? 0 : 2 + (i % 3) * 5; // 2, 7, 12 photos, or none
    const photos = {};
    for (let k = 0; k < photoCount; k++) {
      const id = `${7000 + i}${String(k).padStart(3, '0')}`;
      const tag = `bot${key}p${k}`;
      photos[id] = { fb: true, path: `${base}/img/${tag}/640x800.jpg`, icon: `${base}/img/${tag}/160x200.png` };
    }
    bot.photos = photos;
    const likes = {};
    for (let k = 0; k < 2 + (i % 4); k++) {
      const [name, tag] = BOT_LIKES[(i + k) % BOT_LIKES.length];
      likes[`${9000 + i}${String(k).padStart(3, '0')}`] = { name, path: `${base}/img/like${tag}/100x100.png` };
    }
    bot.fblikes = likes;
  });
}

module.exports = {
  checkBio, setLikes, setImportedPhotos, removePhoto, block, unblock, report, unreport, refuseIfBlocked,
  seedBotProfiles, MAX_PHOTOS, MAX_LIKES,
};
