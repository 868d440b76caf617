'use strict';
// Every request code the client knows, in the client's order, with the handler that
// builds the reply's "data". A handler gets (game, player, data) and returns the data
// object, or throws UserError for a reply with "error".
const rules = require('./rules');
const { UserError, toInt, str } = require('./values');
const economy = require('./economy');
const { registerPushId } = require('./push');
const profiles = require('./profiles');
const { HANDLERS: M } = require('./meeting'); // requests, friends, chat

const count = (data, key, fallback = 20) => {
  const n = toInt(data[key], fallback);
  return n > 0 ? Math.min(n, 200) : fallback;
};
const num = (value) => {
  const n = typeof value === 'number' ? value : parseFloat(value);
  return Number.isFinite(n) ? n : undefined;
};
const lang = (data, fallback) => (rules.LANGUAGES.includes(data.lang) ? data.lang : fallback);

// [code, needs a session, handler]
const CATALOGUE = [
  ['CH_SR', false, () => ({})],
  ['CH_SK', false, () => ({})],
  ['LG_LV', false, null], // sign-in binds the session; handled by the server
  ['LN_SL', true, (g, p, d) => {
    if (!rules.LANGUAGES.includes(d.lang)) throw new UserError('Unknown language.');
    p.lang = d.lang;
    // The new language's share of the player: its rack, its letter cards and its hot players.
    return { lang: p.lang, letters: p.racks[p.lang].slice(), cards: JSON.parse(JSON.stringify(p.cards[p.lang])), ...g.hotLists(p) };
  }],
  ['G_PLD', true, (g, p) => g.playerJSON(p)],
  ['G_OPI', true, (g, p, d) => {
    const o = g.other(p, d);
    const profile = { gender: o.gender };
    if (o.age !== undefined) profile.age = o.age;
    if (o.location !== undefined) profile.location = o.location;
    const interaction = { ...g.meeting.interaction(p, o), blocked: p.blocked.has(o.pid) };
    return { profile, interaction, challenge: g.challengeJSON(g.relation(p.pid, o.pid)) };
  }],
  ['G_PBI', true, (g, p, d) => {
    const o = g.player(str(d.pid || d.gameid || d.opponentid));
    if (!o) throw new UserError('Unknown player.');
    return { profile: { pid: o.pid, pn: o.pn, gender: o.gender, level: o.level, fbid: o.fbid || '', bio: o.bio || '' } };
  }],
  ['G_HPL', true, (g, p) => g.hotLists(p)],
  ['G_HPBL', true, (g, p) => g.hotLists(p)],
  ['G_WBD', true, (g, p, d) => ({ list: g.waitingBoards(p, count(d, 'count')) })],
  ['G_PRS', true, economy.getPresents],
  ['J_HPL', true, (g, p) => g.hot.join(p)],
  ['G_ACB', true, (g, p) => {
    const board = g.activeBoard(p);
    const opponent = g.opponentOf(p, board);
    return {
      board: g.boardJSON(board),
      challenge: opponent ? g.challengeJSON(g.relation(p.pid, opponent)) : null,
      letters: p.racks[board.lang].slice(),
    };
  }],
  ['G_CHD', true, (g, p, d) => ({ challenge: g.challengeJSON(g.relation(p.pid, g.other(p, d).pid)) })],
  ['G_PLL', true, (g, p, d) => {
    const l = lang(d, p.lang);
    return { letters: p.racks[l].slice(), cards: JSON.parse(JSON.stringify(p.cards[l])) };
  }],
  ['CH_PL', true, (g, p, d) => g.changeLetter(p, d)],
  ['PL_RD', true, (g, p, d) => g.playMove(p, d)],
  ['PS_RD', true, (g, p) => g.passMove(p)],
  ['BL_OP', true, (g, p, d) => profiles.block(g, p, g.other(p, d))],
  ['UB_OP', true, (g, p, d) => profiles.unblock(g, p, g.other(p, d))],
  ['RP_OP', true, (g, p, d) => profiles.report(g, p, g.other(p, d), d)],
  ['UR_OP', true, (g, p, d) => profiles.unreport(g, p, g.other(p, d))],
  ['RD_HP', true, M.RD_HP],
  ['RD_RB', true, M.RD_RB],
  ['RD_FR', true, M.RD_FR],
  ['UA_DR', true, M.UA_DR],
  ['UA_ADR', true, M.UA_ADR],
  ['UR_DR', true, M.UR_DR],
  ['G_ADR', true, M.G_ADR],
  ['G_RQC', true, M.G_RQC],
  ['SD_CM', true, M.SD_CM],
  ['OP_PR', true, economy.openPresent],
  ['U_PLL', true, (g, p, d) => {
    const l = lang(d, p.lang);
    const card = p.cards[l][str(d.letter)];
    if (!card) throw new UserError('Unknown letter.');
    return { cards: { [str(d.letter)]: { ...card } } };
  }],
  ['S_FBL', true, (g, p, d) => {
    profiles.setLikes(p, d.likes);
    return { player: g.playerJSON(p) };
  }],
  ['S_UPH', true, (g, p, d) => {
    profiles.setImportedPhotos(p, d.photos);
    return { player: g.playerJSON(p) };
  }],
  ['R_PFP', true, (g, p, d) => {
    profiles.removePhoto(p, d.photoid);
    return { player: g.playerJSON(p) };
  }],
  ['PB_UP', true, (g, p, d) => {
    p.bio = profiles.checkBio(d.bio);
    return {};
  }],
  ['GO_SI', true, (g, p, d) => ({ social: g.socialJSON(g.player(str(d.opponentid || d.pid)) || p) })],
  ['RQ_FR', true, M.RQ_FR],
  ['GA_FR', true, M.GA_FR],
  ['UA_FR', true, M.UA_FR],
  ['UA_AFR', true, M.UA_AFR],
  ['UR_FR', true, M.UR_FR],
  ['G_FRN', true, M.G_FRN],
  ['CH_UI', true, M.CH_UI],
  ['P_W_G', true, economy.purchaseWithGem],
  ['RW_UVA', true, economy.videoReward],
  ['RW_RT', true, economy.videoRemainingTime],
  ['GG_PR', false, () => rules.gameParameters()],
  ['ML_BT', true, M.ML_BT],
  ['MO_BT', true, M.MO_BT],
  ['ML_AT', true, M.ML_AT],
  ['MO_AT', true, M.MO_AT],
  ['G_UMC', true, M.G_UMC],
  ['SO_MR', true, M.SO_MR],
  ['ONE_S', true, (g, p, d) => registerPushId(g, p, str(d.onesignal))],
  ['RW_FWG', true, economy.fillEnergyWithGem],
  ['RW_FE', true, economy.videoFillEnergy],
  ['G_SOCD', true, (g, p, d) => {
    const o = g.player(str(d.pid));
    if (!o) throw new UserError('Unknown player.');
    return { social: g.socialJSON(o) };
  }],
];

const CODES = CATALOGUE.map(([code]) => code);
const ENTRIES = new Map(CATALOGUE.map(([code, needsSession, handler]) => [code, { needsSession, handler }]));

module.exports = { CATALOGUE, CODES, ENTRIES };
