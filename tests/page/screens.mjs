// Screens as colour indices: indexed PNG files (the native program's
// --screenshot, the page's Save PNG) and the page's canvas.
import { readFileSync } from 'node:fs';
import { inflateSync } from 'node:zlib';

const paeth = (a, b, c) => {
  const p = a + b - c;
  const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
};

// { width, height, pixels (one index a byte), palette (0xRRGGBB each) } of an
// indexed, non-interlaced PNG of 1 to 8 bits a pixel.
export function readIndexedPng(bytes, what = 'PNG') {
  const buf = Buffer.isBuffer(bytes) ? bytes : readFileSync(bytes);
  if (buf.length < 8 || buf.readUInt32BE(0) !== 0x89504e47) throw new Error(`${what}: not a PNG`);
  let pos = 8, width = 0, height = 0, depth = 0, type = 0;
  const palette = [];
  const idat = [];
  while (pos + 8 <= buf.length) {
    const length = buf.readUInt32BE(pos);
    const kind = buf.toString('latin1', pos + 4, pos + 8);
    const data = buf.subarray(pos + 8, pos + 8 + length);
    if (kind === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      depth = data[8];
      type = data[9];
      if (data[12] !== 0) throw new Error(`${what}: interlaced`);
    } else if (kind === 'PLTE') {
      for (let i = 0; i + 2 < data.length; i += 3) palette.push((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]);
    } else if (kind === 'IDAT') idat.push(data);
    else if (kind === 'IEND') break;
    pos += 12 + length;
  }
  if (type !== 3 || depth > 8) throw new Error(`${what}: not an indexed PNG (type ${type}, ${depth} bits)`);
  const raw = inflateSync(Buffer.concat(idat));
  const stride = Math.ceil((width * depth) / 8);
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const src = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = rows.subarray(y * stride, (y + 1) * stride);
    const up = y > 0 ? rows.subarray((y - 1) * stride, y * stride) : Buffer.alloc(stride);
    for (let i = 0; i < stride; ++i) {
      const a = i > 0 ? out[i - 1] : 0, b = up[i], c = i > 0 ? up[i - 1] : 0; // filters step a whole byte below 8 bits
      const predicted = [0, a, b, (a + b) >> 1, paeth(a, b, c)][filter];
      if (predicted === undefined) throw new Error(`${what}: bad filter ${filter}`);
      out[i] = (src[i] + predicted) & 0xff;
    }
  }
  const pixels = new Uint8Array(width * height);
  const perByte = 8 / depth, mask = (1 << depth) - 1;
  for (let y = 0; y < height; ++y)
    for (let x = 0; x < width; ++x) {
      const byte = rows[y * stride + Math.floor(x / perByte)];
      pixels[y * width + x] = (byte >> (8 - depth * (1 + (x % perByte)))) & mask;
    }
  return { width, height, pixels, palette };
}

// The first pixel where two screens differ, said in words; null when they are equal.
export function firstDifference(a, b) {
  if (a.width !== b.width || a.height !== b.height) return `size ${a.width}x${a.height} against ${b.width}x${b.height}`;
  for (let i = 0; i < a.pixels.length; ++i)
    if (a.pixels[i] !== b.pixels[i])
      return `pixel (${i % a.width}, ${Math.floor(i / a.width)}): colour ${a.pixels[i]} against ${b.pixels[i]}`;
  return null;
}

// The canvas's pixels as colour indices, through a palette (0xRRGGBB each);
// 255 for a colour that is none of it.
export async function canvasScreen(page, palette) {
  const { width, height, rgb } = await page.evaluate(() => {
    const c = document.getElementById('screen');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    const rgb = new Array(c.width * c.height);
    for (let i = 0; i < rgb.length; ++i) rgb[i] = (d[4 * i] << 16) | (d[4 * i + 1] << 8) | d[4 * i + 2];
    return { width: c.width, height: c.height, rgb };
  });
  const index = new Map(palette.map((c, i) => [c, i]));
  return { width, height, pixels: Uint8Array.from(rgb, (c) => index.get(c) ?? 255) };
}
