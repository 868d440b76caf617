'use strict';
// Bots as people to meet (--bots): a bot accepts a friendship or duel request a moment after
// it arrives, plays its turns on its duel boards, answers chat messages, greets a new friend
// and a player who took its duel, and now and then invites a connected player to a duel. Choices are deterministic (rotation,
// no random numbers), so --seed stays meaningful.
const { playBotTurn } = require('./bots');

const REPLIES = {
  en: [
    'Hi! Good luck on the board.',
    'Nice move last time!',
    'Ready for a duel?',
    'Haha, that was close.',
    'I learn new words every day.',
    'See you on the next board!',
  ],
  tr: [
    'Merhaba! Tahtada bol şans.',
    'Son hamlen çok iyiydi!',
    'Bir düelloya var mısın?',
    'Haha, az kalsın.',
    'Her gün yeni kelimeler öğreniyorum.',
    'Bir sonraki tahtada görüşürüz!',
  ],
};
const GREETING = {
  en: 'Thanks for the friendship request! Shall we play?',
  tr: 'Arkadaşlık isteğin için teşekkürler! Oynayalım mı?',
};
const DUEL_ON = {
  en: 'Great, our duel is on! I make the first move.',
  tr: 'Harika, düellomuz başladı! İlk hamleyi ben yapıyorum.',
};

// `online()` lists the pids with a live connection; `inviteSeconds` is how long a player is
// connected before a bot's first duel invitation, and a ninth of the pause between later ones
// (0: bots never invite).
function startMeetingBots(game, { delay = 1500, inviteSeconds = 30, online = () => [] } = {}) {
  const meeting = game.meeting;
  const timers = new Set();
  const later = (fn, ms = delay) => {
    const t = setTimeout(() => {
      timers.delete(t);
      try {
        fn();
      } catch (e) {
        // A bot's answer that no longer fits (a player gone, a board finished) is dropped.
        process.stderr.write(`devserver: bot: ${e.message}\n`);
      }
    }, ms);
    t.unref();
    timers.add(t);
  };
  const isBot = (pid) => {
    const p = game.player(pid);
    return !!(p && p.bot);
  };

  // A bot's turn on a duel board waiting for it.
  function playDuel(board) {
    if (board.finished || !isBot(board.duel.turn)) return;
    later(() => {
      if (board.finished || !isBot(board.duel.turn)) return;
      playBotTurn(game, game.player(board.duel.turn), board);
    });
  }

  meeting.on('request', (kind, req) => {
    if (!isBot(req.guest) || isBot(req.inviter)) return;
    later(() => {
      const bot = game.player(req.guest);
      if (!meeting.pending(kind, bot.pid, req.inviter)) return; // withdrawn meanwhile
      if (kind === 'duel') {
        meeting.acceptDuel(bot, req.inviter);
      } else {
        meeting.acceptFriend(bot, req.inviter);
        const player = game.player(req.inviter);
        if (player) later(() => meeting.deliver(bot, player, GREETING[bot.lang] || GREETING.en));
      }
    });
  });
  meeting.on('duel', (board) => {
    playDuel(board);
    // A player took a bot's invitation: the bot says so, which also starts their conversation.
    const bot = game.player(board.duel.inviter);
    const player = game.player(board.duel.guest);
    if (bot && bot.bot && player && !player.bot) later(() => meeting.deliver(bot, player, DUEL_ON[bot.lang] || DUEL_ON.en));
  });

  const previousOnTurn = game.onTurn;
  game.onTurn = (player, board) => {
    if (previousOnTurn) previousOnTurn(player, board);
    if (!player.bot && board.type === 2) playDuel(board);
  };

  meeting.on('message', (m, from, to) => {
    if (!to.bot || from.bot) return;
    later(() => {
      const rel = game.relation(from.pid, to.pid);
      const replies = REPLIES[to.lang] || REPLIES.en;
      const answered = rel.messages.filter((x) => x.sender === to.pid).length;
      meeting.deliver(to, from, replies[answered % replies.length]);
    }, delay * 2);
  });

  // Now and then a bot of the player's language invites a connected player to a duel: never
  // while a bot's invitation waits, never a bot the player already duels or has a request with.
  const seen = new Map(); // pid -> { since, next } (ms)
  const rotation = {};
  function inviteTick() {
    const now = Date.now();
    const live = new Set(online());
    for (const pid of seen.keys()) if (!live.has(pid)) seen.delete(pid);
    for (const pid of live) {
      const p = game.player(pid);
      if (!p || p.bot) continue;
      if (!seen.has(pid)) seen.set(pid, { next: now + inviteSeconds * 1000 });
      const s = seen.get(pid);
      if (now < s.next) continue;
      s.next = now + inviteSeconds * 9000;
      const waiting = [...meeting.waiting('duel', pid).keys()];
      if (waiting.some(isBot)) continue;
      const bots = [...game.players.values()].filter((b) => b.bot && b.lang === p.lang &&
        !game.relation(b.pid, pid).duelactive && !meeting.pending('duel', b.pid, pid));
      if (bots.length === 0) continue;
      rotation[pid] = ((rotation[pid] ?? -1) + 1) % bots.length;
      meeting.invite('duel', bots[rotation[pid]], p, p.lang);
    }
  }
  let ticker = null;
  if (inviteSeconds > 0) {
    ticker = setInterval(inviteTick, Math.min(1000, inviteSeconds * 250));
    ticker.unref();
  }

  return {
    stop: () => {
      for (const t of timers) clearTimeout(t);
      timers.clear();
      if (ticker) clearInterval(ticker);
    },
  };
}

module.exports = { startMeetingBots, REPLIES, GREETING, DUEL_ON };
