// Draws the wordmark path and the favicon from a few geometric strokes, so the artwork can be
// redrawn from source instead of living only as opaque files.
//   node icons/draw-icons.mjs            writes icons/wordmark.ts and public/favicon.ico
//   node icons/draw-icons.mjs --preview  also writes a PNG of the wordmark to /tmp for a look
import { writeFileSync } from "node:fs";
import { deflateSync } from "node:zlib";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));

// Every shape is a clockwise polygon (screen coordinates), so the union fills under non-zero.
function rect(x0, y0, x1, y1) {
  return [[x0, y0], [x1, y0], [x1, y1], [x0, y1]];
}

// A ring sector swept clockwise from angle a0 to a1 (degrees, 0 = right, 90 = down).
function arc(cx, cy, rOut, rIn, a0, a1) {
  const steps = Math.max(8, Math.ceil(Math.abs(a1 - a0) / 6));
  const outer = [];
  const inner = [];
  for (let i = 0; i <= steps; i += 1) {
    const a = ((a0 + ((a1 - a0) * i) / steps) * Math.PI) / 180;
    outer.push([cx + rOut * Math.cos(a), cy + rOut * Math.sin(a)]);
    inner.push([cx + rIn * Math.cos(a), cy + rIn * Math.sin(a)]);
  }
  return [...outer, ...inner.reverse()];
}

const stroke = 32;
const baseline = 250;

function letterT(x) {
  return [rect(x + 30, 28, x + 30 + stroke, baseline), rect(x, 100, x + 96, 100 + stroke)];
}
function letterE(x) {
  const r = 75;
  const cx = x + r;
  const cy = baseline - r;
  return [arc(cx, cy, r, r - stroke, 38, 360), rect(x + 8, cy - stroke / 2, cx + r, cy + stroke / 2)];
}
function letterS(x) {
  const r = 29.5;
  const cx = x + r + stroke / 2;
  const top = baseline - 150 + stroke / 2;
  const cy1 = top + r;
  const cy2 = cy1 + 2 * r;
  return [
    arc(cx, cy1, r + stroke / 2, r - stroke / 2, 90, 335),
    arc(cx, cy2, r + stroke / 2, r - stroke / 2, 270, 515),
  ];
}
function letterL(x) {
  return [rect(x, 28, x + stroke, baseline)];
}

const wordmarkShapes = (() => {
  const gap = 22.6;
  const widths = { t: 96, e: 150, s: 91, l: stroke };
  const draw = { t: letterT, e: letterE, s: letterS, l: letterL };
  const shapes = [];
  let x = 0;
  for (const ch of "tessel") {
    shapes.push(...draw[ch](x));
    x += widths[ch] + gap;
  }
  return shapes;
})();

function toPathData(shapes) {
  const n = (v) => String(Math.round(v * 10) / 10);
  return shapes
    .map((poly) => "M" + poly.map(([x, y]) => `${n(x)} ${n(y)}`).join("L") + "Z")
    .join("");
}

// Scanline fill with non-zero winding, supersampled for smooth edges; returns coverage 0..1.
function rasterize(shapes, size, scale, offX, offY) {
  const ss = 4;
  const cover = new Float32Array(size * size);
  const edges = [];
  for (const poly of shapes) {
    for (let i = 0; i < poly.length; i += 1) {
      const [x0, y0] = poly[i];
      const [x1, y1] = poly[(i + 1) % poly.length];
      edges.push([x0 * scale + offX, y0 * scale + offY, x1 * scale + offX, y1 * scale + offY]);
    }
  }
  for (let sy = 0; sy < size * ss; sy += 1) {
    const y = (sy + 0.5) / ss;
    const hits = [];
    for (const [x0, y0, x1, y1] of edges) {
      if ((y0 <= y && y1 > y) || (y1 <= y && y0 > y)) {
        hits.push([x0 + ((y - y0) * (x1 - x0)) / (y1 - y0), y1 > y0 ? 1 : -1]);
      }
    }
    hits.sort((a, b) => a[0] - b[0]);
    let winding = 0;
    for (let i = 0; i < hits.length - 1; i += 1) {
      winding += hits[i][1];
      if (winding === 0) continue;
      for (let sx = Math.ceil(hits[i][0] * ss - 0.5); (sx + 0.5) / ss < hits[i + 1][0]; sx += 1) {
        if (sx < 0 || sx >= size * ss) continue;
        cover[Math.floor(sy / ss) * size + Math.floor(sx / ss)] += 1 / (ss * ss);
      }
    }
  }
  return cover;
}

function crc32(buf) {
  let c = ~0;
  for (const b of buf) {
    c ^= b;
    for (let k = 0; k < 8; k += 1) c = (c >>> 1) ^ (0xedb88320 & -(c & 1));
  }
  return ~c >>> 0;
}

function png(width, height, rgba) {
  const chunk = (type, data) => {
    const out = Buffer.alloc(12 + data.length);
    out.writeUInt32BE(data.length, 0);
    out.write(type, 4, "ascii");
    data.copy(out, 8);
    out.writeUInt32BE(crc32(out.subarray(4, 8 + data.length)), 8 + data.length);
    return out;
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;
  header[9] = 6;
  const raw = Buffer.alloc((width * 4 + 1) * height);
  for (let y = 0; y < height; y += 1) {
    rgba.copy(raw, y * (width * 4 + 1) + 1, y * width * 4, (y + 1) * width * 4);
  }
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk("IHDR", header),
    chunk("IDAT", deflateSync(raw)),
    chunk("IEND", Buffer.alloc(0)),
  ]);
}

// The favicon: a rounded near-black square with the wordmark's "t" in white.
function faviconImage(size) {
  const rr = size * 0.18;
  const square = [rect(0, 0, size, size)];
  const squareCover = rasterize(square, size, 1, 0, 0);
  const monogram = letterT(0);
  const scale = (size * 0.7) / 222;
  const mono = rasterize(monogram, size, scale, (size - 96 * scale) / 2, size * 0.15 - 28 * scale);
  const rgba = Buffer.alloc(size * size * 4);
  for (let y = 0; y < size; y += 1) {
    for (let x = 0; x < size; x += 1) {
      const dx = Math.max(rr - x - 0.5, x + 0.5 - (size - rr), 0);
      const dy = Math.max(rr - y - 0.5, y + 0.5 - (size - rr), 0);
      const cornerAlpha = Math.min(1, Math.max(0, rr - Math.hypot(dx, dy) + 0.5));
      const i = y * size + x;
      const m = Math.min(1, mono[i]);
      const v = Math.round(20 + (255 - 20) * m);
      rgba[i * 4] = v;
      rgba[i * 4 + 1] = v;
      rgba[i * 4 + 2] = Math.round(24 + (255 - 24) * m);
      rgba[i * 4 + 3] = Math.round(255 * Math.min(1, squareCover[i]) * cornerAlpha);
    }
  }
  return png(size, size, rgba);
}

function ico(images) {
  const header = Buffer.alloc(6 + 16 * images.length);
  header.writeUInt16LE(0, 0);
  header.writeUInt16LE(1, 2);
  header.writeUInt16LE(images.length, 4);
  let offset = header.length;
  images.forEach(({ size, data }, i) => {
    const e = 6 + i * 16;
    header[e] = size >= 256 ? 0 : size;
    header[e + 1] = size >= 256 ? 0 : size;
    header.writeUInt16LE(1, e + 4);
    header.writeUInt16LE(32, e + 6);
    header.writeUInt32LE(data.length, e + 8);
    header.writeUInt32LE(offset, e + 12);
    offset += data.length;
  });
  return Buffer.concat([header, ...images.map((img) => img.data)]);
}

const wordmark = toPathData(wordmarkShapes);
writeFileSync(
  join(here, "wordmark.ts"),
  "// Generated by icons/draw-icons.mjs: the product name in lower case, view box 0 0 723 270.\n" +
    `export const wordmarkViewBox = "0 0 723 270";\n\nexport const wordmarkPath =\n  "${wordmark}";\n`,
);
const sizes = [16, 24, 32, 48, 64, 256];
writeFileSync(
  join(here, "..", "public", "favicon.ico"),
  ico(sizes.map((size) => ({ size, data: faviconImage(size) }))),
);

if (process.argv.includes("--preview")) {
  const w = 723;
  const h = 270;
  const cover = rasterize(wordmarkShapes, Math.max(w, h), 1, 0, 0);
  const rgba = Buffer.alloc(w * h * 4, 255);
  for (let y = 0; y < h; y += 1) {
    for (let x = 0; x < w; x += 1) {
      const v = Math.round(255 * (1 - Math.min(1, cover[y * Math.max(w, h) + x])));
      rgba.fill(v, (y * w + x) * 4, (y * w + x) * 4 + 3);
    }
  }
  writeFileSync("/tmp/wordmark-preview.png", png(w, h, rgba));
  writeFileSync("/tmp/favicon-preview.png", faviconImage(256));
}
