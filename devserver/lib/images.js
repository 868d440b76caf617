'use strict';
// Pictures for the social endpoints, made on the fly: a tiny PNG writer over Node's zlib
// and a baseline JPEG encoder (4:4:4, fixed 8-bit Huffman codes), both for RGB pixels.
const zlib = require('zlib');
const crypto = require('crypto');

// ---- PNG --------------------------------------------------------------------------

const CRC_TABLE = (() => {
  const t = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    t[n] = c >>> 0;
  }
  return t;
})();

function crc32(buf) {
  let c = 0xffffffff;
  for (let i = 0; i < buf.length; i++) c = CRC_TABLE[(c ^ buf[i]) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const len = Buffer.alloc(4);
  len.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([len, body, crc]);
}

function encodePNG(width, height, rgb) {
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(width, 0);
  ihdr.writeUInt32BE(height, 4);
  ihdr[8] = 8; // bit depth
  ihdr[9] = 2; // colour type: RGB
  const raw = Buffer.alloc((width * 3 + 1) * height);
  for (let y = 0; y < height; y++) {
    raw[y * (width * 3 + 1)] = 0; // filter: none
    rgb.copy(raw, y * (width * 3 + 1) + 1, y * width * 3, (y + 1) * width * 3);
  }
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', ihdr),
    chunk('IDAT', zlib.deflateSync(raw)),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

// ---- JPEG -------------------------------------------------------------------------

const ZIGZAG = (() => {
  // ZIGZAG[i] = natural index (row * 8 + column) of the i-th coefficient in zigzag order.
  const out = [];
  for (let s = 0; s < 15; s++) {
    const cells = [];
    for (let r = 0; r < 8; r++) {
      const c = s - r;
      if (c >= 0 && c < 8) cells.push(r * 8 + c);
    }
    if (s % 2 === 0) cells.reverse(); // even diagonals run upwards
    out.push(...cells);
  }
  return out;
})();

const LUMA_Q = [
  16, 11, 10, 16, 24, 40, 51, 61, 12, 12, 14, 19, 26, 58, 60, 55,
  14, 13, 16, 24, 40, 57, 69, 56, 14, 17, 22, 29, 51, 87, 80, 62,
  18, 22, 37, 56, 68, 109, 103, 77, 24, 35, 55, 64, 81, 104, 113, 92,
  49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99,
];
const CHROMA_Q = [
  17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99,
  24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99, 99, 99, 99, 99, 99,
  ...new Array(32).fill(99),
];

function scaledTable(base, quality) {
  const q = Math.min(100, Math.max(1, quality));
  const scale = q < 50 ? 5000 / q : 200 - q * 2;
  return base.map((v) => Math.min(255, Math.max(1, Math.floor((v * scale + 50) / 100))));
}

// Huffman tables with fixed-length codes: every DC category gets a 4-bit code and every AC
// symbol an 8-bit code. Less compact than the usual tables, but valid and simple.
const DC_SYMBOLS = Array.from({ length: 12 }, (_, i) => i);
const AC_SYMBOLS = (() => {
  const s = [0x00, 0xf0];
  for (let run = 0; run < 16; run++) for (let size = 1; size <= 10; size++) s.push((run << 4) | size);
  return s;
})();

function fixedTable(symbols, length) {
  const codes = new Map();
  symbols.forEach((sym, i) => codes.set(sym, { code: i, length }));
  const bits = new Array(16).fill(0);
  bits[length - 1] = symbols.length;
  return { codes, bits, symbols };
}
const DC_TABLE = fixedTable(DC_SYMBOLS, 4);
const AC_TABLE = fixedTable(AC_SYMBOLS, 8);

class BitWriter {
  constructor() {
    this.bytes = [];
    this.acc = 0;
    this.n = 0;
  }

  write(value, length) {
    for (let i = length - 1; i >= 0; i--) {
      this.acc = (this.acc << 1) | ((value >> i) & 1);
      this.n += 1;
      if (this.n === 8) {
        this.bytes.push(this.acc);
        if (this.acc === 0xff) this.bytes.push(0); // byte stuffing
        this.acc = 0;
        this.n = 0;
      }
    }
  }

  flush() {
    while (this.n !== 0) this.write(1, 1);
    return Buffer.from(this.bytes);
  }
}

const COS = (() => {
  const t = [];
  for (let x = 0; x < 8; x++) for (let u = 0; u < 8; u++) t[x * 8 + u] = Math.cos(((2 * x + 1) * u * Math.PI) / 16);
  return t;
})();
const C = (u) => (u === 0 ? Math.SQRT1_2 : 1);

// Separable forward DCT of one 8x8 block (natural order in, natural order out).
function fdct(block) {
  const tmp = new Float64Array(64);
  for (let y = 0; y < 8; y++) {
    for (let u = 0; u < 8; u++) {
      let s = 0;
      for (let x = 0; x < 8; x++) s += block[y * 8 + x] * COS[x * 8 + u];
      tmp[y * 8 + u] = s * C(u) / 2;
    }
  }
  const out = new Float64Array(64);
  for (let u = 0; u < 8; u++) {
    for (let v = 0; v < 8; v++) {
      let s = 0;
      for (let y = 0; y < 8; y++) s += tmp[y * 8 + u] * COS[y * 8 + v];
      out[v * 8 + u] = s * C(v) / 2;
    }
  }
  return out;
}

const category = (v) => {
  let a = Math.abs(v);
  let n = 0;
  while (a) { n += 1; a >>= 1; }
  return n;
};
const amplitude = (v, n) => (v >= 0 ? v : v + (1 << n) - 1);

function encodeBlock(w, block, table, prevDC) {
  const coef = fdct(block);
  const q = ZIGZAG.map((natural, i) => Math.round(coef[natural] / table[i]));
  const diff = q[0] - prevDC;
  const dcCat = category(diff);
  const dc = DC_TABLE.codes.get(dcCat);
  w.write(dc.code, dc.length);
  if (dcCat) w.write(amplitude(diff, dcCat), dcCat);
  let run = 0;
  for (let i = 1; i < 64; i++) {
    if (q[i] === 0) { run += 1; continue; }
    while (run > 15) {
      const zrl = AC_TABLE.codes.get(0xf0);
      w.write(zrl.code, zrl.length);
      run -= 16;
    }
    const size = Math.min(category(q[i]), 10);
    const value = Math.max(-1023, Math.min(1023, q[i]));
    const sym = AC_TABLE.codes.get((run << 4) | size);
    w.write(sym.code, sym.length);
    w.write(amplitude(value, size), size);
    run = 0;
  }
  if (run > 0) {
    const eob = AC_TABLE.codes.get(0x00);
    w.write(eob.code, eob.length);
  }
  return q[0];
}

function segment(marker, payload) {
  const head = Buffer.from([0xff, marker, 0, 0]);
  head.writeUInt16BE(payload.length + 2, 2);
  return Buffer.concat([head, payload]);
}

function encodeJPEG(width, height, rgb, quality = 75) {
  const lq = scaledTable(LUMA_Q, quality);
  const cq = scaledTable(CHROMA_Q, quality);
  const dqt = segment(0xdb, Buffer.from([0x00, ...ZIGZAG.map((n) => lq[n]), 0x01, ...ZIGZAG.map((n) => cq[n])]));
  const lqz = ZIGZAG.map((n) => lq[n]);
  const cqz = ZIGZAG.map((n) => cq[n]);
  const sof = segment(0xc0, Buffer.from([8, height >> 8, height & 0xff, width >> 8, width & 0xff, 3,
    1, 0x11, 0, 2, 0x11, 1, 3, 0x11, 1]));
  const dhtPart = (cls, id, t) => Buffer.from([(cls << 4) | id, ...t.bits, ...t.symbols]);
  const dht = segment(0xc4, Buffer.concat([dhtPart(0, 0, DC_TABLE), dhtPart(1, 0, AC_TABLE), dhtPart(0, 1, DC_TABLE), dhtPart(1, 1, AC_TABLE)]));
  const sos = segment(0xda, Buffer.from([3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0]));
  const app0 = segment(0xe0, Buffer.from([0x4a, 0x46, 0x49, 0x46, 0, 1, 1, 0, 0, 1, 0, 1, 0, 0]));

  const w = new BitWriter();
  const prev = [0, 0, 0];
  const blocks = [new Float64Array(64), new Float64Array(64), new Float64Array(64)];
  for (let by = 0; by < height; by += 8) {
    for (let bx = 0; bx < width; bx += 8) {
      for (let y = 0; y < 8; y++) {
        for (let x = 0; x < 8; x++) {
          const px = Math.min(bx + x, width - 1); // edge pixels repeat into the padding
          const py = Math.min(by + y, height - 1);
          const o = (py * width + px) * 3;
          const r = rgb[o], g = rgb[o + 1], b = rgb[o + 2];
          blocks[0][y * 8 + x] = 0.299 * r + 0.587 * g + 0.114 * b - 128;
          blocks[1][y * 8 + x] = -0.168736 * r - 0.331264 * g + 0.5 * b;
          blocks[2][y * 8 + x] = 0.5 * r - 0.418688 * g - 0.081312 * b;
        }
      }
      prev[0] = encodeBlock(w, blocks[0], lqz, prev[0]);
      prev[1] = encodeBlock(w, blocks[1], cqz, prev[1]);
      prev[2] = encodeBlock(w, blocks[2], cqz, prev[2]);
    }
  }
  return Buffer.concat([Buffer.from([0xff, 0xd8]), app0, dqt, sof, dht, sos, w.flush(), Buffer.from([0xff, 0xd9])]);
}

// ---- pictures ---------------------------------------------------------------------

const SKIN = [[255, 219, 172], [241, 194, 125], [224, 172, 105], [198, 134, 66], [141, 85, 36], [96, 60, 32]];
const HAIR = [[35, 25, 20], [80, 50, 30], [150, 100, 50], [220, 190, 120], [120, 120, 125], [60, 30, 20]];

// A profile picture: head and shoulders in front of a gradient, colours from the key.
function portrait(width, height, h) {
  const rgb = Buffer.alloc(width * height * 3);
  const a = [h[0], h[1], h[2]];
  const b = [h[3], h[4], h[5]];
  const skin = SKIN[h[6] % SKIN.length];
  const hair = HAIR[h[7] % HAIR.length];
  const shirt = [h[8] % 200 + 30, h[9] % 200 + 30, h[10] % 200 + 30];
  const s = Math.min(width, height);
  const cx = width / 2, headY = height * 0.42, r = s * 0.2;
  const inEllipse = (x, y, ex, ey, rx, ry) => ((x - ex) / rx) ** 2 + ((y - ey) / ry) ** 2 <= 1;
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const t = (x + y) / Math.max(1, width + height - 2);
      let c = [0, 1, 2].map((k) => a[k] * (1 - t) + b[k] * t);
      if (inEllipse(x, y, cx, height * 1.02, width * 0.36, height * 0.34)) c = shirt;
      if (inEllipse(x, y, cx, headY - r * 0.12, r * 1.12, r * 1.12) && y < headY) c = hair;
      if (inEllipse(x, y, cx, headY, r * 0.92, r)) c = skin;
      const o = (y * width + x) * 3;
      for (let k = 0; k < 3; k++) rgb[o + k] = c[k];
    }
  }
  return rgb;
}

// A deterministic picture for a key: a portrait for a profile picture ("profile:..."), else a
// two-colour diagonal gradient with a light disc, so that different players and photos look
// different.
function picture(width, height, key) {
  const h = crypto.createHash('sha256').update(String(key)).digest();
  if (String(key).startsWith('profile:')) return portrait(width, height, h);
  const a = [h[0], h[1], h[2]];
  const b = [h[3], h[4], h[5]];
  const rgb = Buffer.alloc(width * height * 3);
  const cx = width / 2, cy = height / 2.2, radius = Math.min(width, height) / 4;
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const t = (x + y) / Math.max(1, width + height - 2);
      const o = (y * width + x) * 3;
      const inDisc = (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius;
      for (let k = 0; k < 3; k++) {
        const v = a[k] * (1 - t) + b[k] * t;
        rgb[o + k] = inDisc ? 255 - (255 - v) * 0.3 : v;
      }
    }
  }
  return rgb;
}

const cache = new Map();

function image(width, height, format, key) {
  const id = `${width}x${height}.${format}:${key}`;
  if (cache.has(id)) return cache.get(id);
  const rgb = picture(width, height, key);
  const body = format === 'png' ? encodePNG(width, height, rgb) : encodeJPEG(width, height, rgb, 75);
  cache.set(id, body);
  if (cache.size > 64) cache.delete(cache.keys().next().value);
  return body;
}

module.exports = { encodePNG, encodeJPEG, picture, image, crc32, ZIGZAG };
