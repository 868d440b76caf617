'use strict';
// The refusals of the game server in the player's language. Every refusal is thrown in English
// (UserError); the reply carries it in the language the player plays in, as presents are. A
// text holding numbers or names is matched by its English pattern, `{}` standing for each of
// them, and the Turkish text takes them in the same order.
const TURKISH = [
  ['Unknown language.', 'Bilinmeyen dil.'],
  ['Unknown player.', 'Bilinmeyen oyuncu.'],
  ['Unknown letter.', 'Bilinmeyen harf.'],
  ['Unknown board.', 'Bilinmeyen tahta.'],
  ['Insufficient gems.', 'Yetersiz kristal.'],
  ['Insufficient gold.', 'Yetersiz altın.'],
  ['That is you.', 'Bu sizsiniz.'],
  ['No player was named.', 'Bir oyuncu belirtilmedi.'],
  ['You cannot send a friendship request to yourself.', 'Kendinize arkadaşlık isteği gönderemezsiniz.'],
  ['You cannot send a message to yourself.', 'Kendinize mesaj gönderemezsiniz.'],
  ['You cannot read messages from yourself.', 'Kendinizden gelen mesajları okuyamazsınız.'],
  ['You cannot invite yourself.', 'Kendinizi davet edemezsiniz.'],
  ['You cannot look up yourself.', 'Kendinizle olan etkileşime bakamazsınız.'],
  ['You cannot {} yourself.', 'Bunu kendinize yapamazsınız.'],
  ['This push id cannot be used.', 'Bu bildirim kimliği kullanılamaz.'],
  ['The profile text must be text.', 'Profil yazısı metin olmalıdır.'],
  ['The profile text may have at most {} characters.', 'Profil yazısı en fazla {} karakter olabilir.'],
  ['The profile text may not contain line breaks or control characters.',
    'Profil yazısında satır sonu ya da kontrol karakteri bulunamaz.'],
  ['Bad social content.', 'Geçersiz sosyal içerik.'],
  ['There is no such photo.', 'Böyle bir fotoğraf yok.'],
  ['This player does not accept requests from you.', 'Bu oyuncu sizden istek kabul etmiyor.'],
  ['This player does not accept messages from you.', 'Bu oyuncu sizden mesaj kabul etmiyor.'],
  ['This player does not accept {} from you.', 'Bu oyuncu sizden bunu kabul etmiyor.'],
  ['Facebook sign-in failed: the access token is not valid.', 'Facebook girişi başarısız: erişim anahtarı geçersiz.'],
  ['A duel needs two different players.', 'Bir düello için iki farklı oyuncu gerekir.'],
  ['The board size must be {} to {}.', 'Tahta boyutu {} ile {} arasında olmalıdır.'],
  ['That letter is not on your rack.', 'Bu harf ıstakanızda yok.'],
  ['Your duel invitation to this player is still waiting for an answer.',
    'Bu oyuncuya gönderdiğiniz düello daveti hâlâ yanıt bekliyor.'],
  ['Your friendship request to this player is still waiting for an answer.',
    'Bu oyuncuya gönderdiğiniz arkadaşlık isteği hâlâ yanıt bekliyor.'],
  ['This player has already invited you to a duel: accept it in Invitations.',
    'Bu oyuncu sizi zaten düelloya davet etti: Davetler bölümünden kabul edin.'],
  ['This player has already asked to be your friend: accept it in Invitations.',
    'Bu oyuncu size zaten arkadaşlık isteği gönderdi: Davetler bölümünden kabul edin.'],
  ['You are already friends.', 'Zaten arkadaşsınız.'],
  ['A duel is already running with this player.', 'Bu oyuncuyla süren bir düello zaten var.'],
  ['There is no such duel request.', 'Böyle bir düello daveti yok.'],
  ['There is no such friendship request.', 'Böyle bir arkadaşlık isteği yok.'],
  ['The player who sent this request is gone.', 'Bu isteği gönderen oyuncu artık yok.'],
  ['The message is empty.', 'Mesaj boş.'],
  ['A message may have at most {} characters.', 'Bir mesaj en fazla {} karakter olabilir.'],
  ['This board has no opponent to challenge.', 'Bu tahtada düelloya davet edilecek bir rakip yok.'],
  ['There is no such item in the shop.', 'Markette böyle bir ürün yok.'],
  ['You need {} crystals for this pack; you have {}.', 'Bu paket için {} kristal gerekiyor; sizde {} var.'],
  ['You need {} crystals to refill your energy; you have {}.',
    'Enerjinizi doldurmak için {} kristal gerekiyor; sizde {} var.'],
  ['Your energy is already full.', 'Enerjiniz zaten dolu.'],
  ['No video reward is available yet.', 'Henüz bir video ödülü yok.'],
  ['There is no video to reward.', 'Ödüllendirilecek bir video yok.'],
  ['This video was not watched to the end.', 'Bu video sonuna kadar izlenmedi.'],
  ['There is no such present.', 'Böyle bir hediye yok.'],
  ['The server could not handle this request.', 'Sunucu bu isteği yerine getiremedi.'],
];

const escape = (s) => s.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

function compile(table) {
  const exact = new Map();
  const patterns = [];
  for (const [en, other] of table) {
    if (en.includes('{}')) patterns.push({ re: new RegExp(`^${en.split('{}').map(escape).join('(.+?)')}$`), other });
    else exact.set(en, other);
  }
  return { exact, patterns };
}

const LANGUAGES = { tr: compile(TURKISH) };

// `message` (English) in `lang`; the English text when there is no translation for it.
function refusalIn(lang, message) {
  const table = LANGUAGES[lang];
  if (!table) return message;
  const exact = table.exact.get(message);
  if (exact !== undefined) return exact;
  for (const { re, other } of table.patterns) {
    const m = re.exec(message);
    if (!m) continue;
    let i = 1;
    return other.replace(/\{\}/g, () => m[i++] ?? '');
  }
  return message;
}

module.exports = { refusalIn, TURKISH };
