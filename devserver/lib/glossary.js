'use strict';
// A small glossary so that the definition popup has something to show after a move.
// Texts may hold HTML character entities, as the real service's do.
const GLOSSARY = {
  en: {
    CAT: [{ type: 'noun', definition: 'A small domesticated carnivorous mammal.', example: 'The cat sat on the mat.' }],
    DOG: [{ type: 'noun', definition: 'A domesticated canine kept as a pet or for work.', example: 'The dog barked at the postman.' }],
    SUN: [{ type: 'noun', definition: 'The star around which the earth orbits.' }],
    SEA: [{ type: 'noun', definition: 'The expanse of salt water that covers most of the earth&#39;s surface.' }],
    TREE: [{ type: 'noun', definition: 'A woody perennial plant with a trunk &amp; branches.' }],
    BOOK: [
      { type: 'noun', definition: 'A written or printed work of pages bound together.', example: 'She read the book in one night.' },
      { type: 'verb', definition: 'To reserve a place in advance.', example: '&quot;I booked a table for two.&quot;' },
    ],
    GAME: [{ type: 'noun', definition: 'A form of play with rules.' }],
    WORD: [{ type: 'noun', definition: 'A single unit of language that has meaning.' }],
    STAR: [{ type: 'noun', definition: 'A luminous point in the night sky.' }],
    HOME: [{ type: 'noun', definition: 'The place where one lives.' }],
    PLAY: [{ type: 'verb', definition: 'To take part in a game.' }, { type: 'noun', definition: 'A dramatic work for the stage.' }],
    WATER: [{ type: 'noun', definition: 'A colourless, transparent liquid &ndash; H&#8322;O.' }],
    HOUSE: [{ type: 'noun', definition: 'A building for people to live in.' }],
    APPLE: [{ type: 'noun', definition: 'The round fruit of a tree of the rose family.' }],
    LIGHT: [{ type: 'noun', definition: 'The natural agent that makes things visible.' }, { definition: 'Having little weight.' }],
    RIVER: [{ type: 'noun', definition: 'A large natural stream of water.' }],
    MOON: [{ type: 'noun', definition: 'The natural satellite of the earth.' }],
    TEA: [{ type: 'noun', definition: 'A hot drink made from dried leaves.', example: 'A cup of tea.' }],
    RED: [{ type: 'adjective', definition: 'Of the colour of blood.' }],
    GOLD: [{ type: 'noun', definition: 'A yellow precious metal.' }],
  },
  tr: {
    EV: [{ type: 'isim', definition: 'İnsanların içinde yaşadığı yapı, konut.', example: 'Eve erken döndü.' }],
    SU: [{ type: 'isim', definition: 'Renksiz, kokusuz, tatsız sıvı.' }],
    GÜL: [{ type: 'isim', definition: 'Güzel kokulu, dikenli bir çiçek.' }, { type: 'fiil', definition: 'Sevinç belirtisi göstermek.' }],
    KEDİ: [{ type: 'isim', definition: 'Evcil, küçük bir memeli hayvan.', example: 'Kedi pencerede uyuyordu.' }],
    KİTAP: [{ type: 'isim', definition: 'Ciltlenmiş, basılı ya da yazılı sayfalar bütünü.' }],
    DENİZ: [{ type: 'isim', definition: 'Yer yüzeyinin büyük bir bölümünü kaplayan tuzlu su.' }],
    ELMA: [{ type: 'isim', definition: 'Gülgillerden bir ağacın yuvarlak meyvesi.' }],
    GÜN: [{ type: 'isim', definition: 'Yirmi dört saatlik zaman dilimi.' }],
    YOL: [{ type: 'isim', definition: 'Bir yerden bir yere gidilen alan &amp; güzergâh.' }],
    DİL: [{ type: 'isim', definition: 'Ağız içinde bulunan tat alma organı.' }, { definition: 'İnsanların anlaşma aracı.' }],
    AY: [{ type: 'isim', definition: 'Dünyanın uydusu.' }],
    ÇAY: [{ type: 'isim', definition: 'Yaprakları demlenerek içilen bitki ve içeceği.', example: '&quot;Bir çay alır mısın?&quot;' }],
    OKUL: [{ type: 'isim', definition: 'Eğitim ve öğretim yapılan yer.' }],
    MASA: [{ type: 'isim', definition: 'Üzerinde yemek yenen, yazı yazılan eşya.' }],
    KALEM: [{ type: 'isim', definition: 'Yazı yazmaya yarayan araç.' }],
    YILDIZ: [{ type: 'isim', definition: 'Gökyüzünde ışık saçan gök cismi.' }],
  },
};

// The definition objects for the words of a move, in the order the words were formed.
function definitionsFor(lang, words) {
  const table = GLOSSARY[lang] || {};
  const seen = new Set();
  const out = [];
  for (const word of words) {
    if (seen.has(word)) continue;
    seen.add(word);
    out.push({ word, result: (table[word] || []).map((m) => ({ ...m })) });
  }
  return out;
}

module.exports = { GLOSSARY, definitionsFor };
