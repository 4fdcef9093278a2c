// Says whether two screenshots show the same scene: both PNGs are decoded by chromium itself
// (an <img> drawn onto a canvas), averaged over a coarse grid of cells, and compared cell by
// cell. The grid forgives what legitimately differs between the desktop's software renderer and
// WebGL (antialiasing, a glyph's hinting, a sparkle a frame apart) and still sees a black
// canvas, another scene or a picture drawn at the wrong scale.
import { readFile } from 'node:fs/promises';

// Cells across the picture; cells down follow the picture's shape.
const GridColumns = 30;
// Mean over all cells of the per-channel difference, 0..255. The browser's picture of a scene
// differs from the desktop's by about 1 (WebGL blends a level or two apart from SDL's software
// renderer), the lobby from the game scene by about 40, the lobby from itself 10% too large
// by 12 or more.
export const MaxMeanDifference = 6;
// The worst tenth of cells may differ more (a moving ball, a counting clock): about 3 between
// the browser and the desktop; a missing panel or a shifted layout moves many cells a long way.
export const MaxP90Difference = 20;

function dataUrl(png) {
  return 'data:image/png;base64,' + Buffer.from(png).toString('base64');
}

// Runs in the page: decodes both pictures and returns the per-cell differences.
async function cellDifferences(urlA, urlB, columns) {
  async function decode(url) {
    const img = new Image();
    img.src = url;
    await img.decode();
    const canvas = document.createElement('canvas');
    canvas.width = img.naturalWidth;
    canvas.height = img.naturalHeight;
    const g = canvas.getContext('2d', { willReadFrequently: true });
    g.drawImage(img, 0, 0);
    return { width: canvas.width, height: canvas.height, data: g.getImageData(0, 0, canvas.width, canvas.height).data };
  }
  function cells(pic, cols, rows) {
    const sums = new Float64Array(cols * rows * 3);
    const counts = new Float64Array(cols * rows);
    for (let y = 0; y < pic.height; y++) {
      const row = Math.min(rows - 1, Math.floor((y * rows) / pic.height));
      for (let x = 0; x < pic.width; x++) {
        const cell = row * cols + Math.min(cols - 1, Math.floor((x * cols) / pic.width));
        const i = (y * pic.width + x) * 4;
        sums[cell * 3] += pic.data[i];
        sums[cell * 3 + 1] += pic.data[i + 1];
        sums[cell * 3 + 2] += pic.data[i + 2];
        counts[cell] += 1;
      }
    }
    for (let c = 0; c < counts.length; c++) for (let k = 0; k < 3; k++) sums[c * 3 + k] /= counts[c];
    return sums;
  }
  const a = await decode(urlA);
  const b = await decode(urlB);
  const sizeA = [a.width, a.height];
  const sizeB = [b.width, b.height];
  if (a.width !== b.width || a.height !== b.height) return { sizeA, sizeB, diffs: null };
  const rows = Math.max(1, Math.round((columns * a.height) / a.width));
  const ca = cells(a, columns, rows);
  const cb = cells(b, columns, rows);
  const diffs = [];
  for (let c = 0; c < columns * rows; c++) {
    let d = 0;
    for (let k = 0; k < 3; k++) d += Math.abs(ca[c * 3 + k] - cb[c * 3 + k]);
    diffs.push(d / 3);
  }
  return { sizeA, sizeB, diffs };
}

// Compares two PNGs (Buffers or file paths) in `page`, any page of a running chromium.
// Returns { similar, reason, mean, p90, sizeA, sizeB }.
export async function comparePictures(page, a, b) {
  const pngA = typeof a === 'string' ? await readFile(a) : a;
  const pngB = typeof b === 'string' ? await readFile(b) : b;
  const r = await page.evaluate(cellDifferences, dataUrl(pngA), dataUrl(pngB), GridColumns);
  if (!r.diffs) {
    return { similar: false, reason: `sizes differ: ${r.sizeA.join('x')} and ${r.sizeB.join('x')}`, ...r };
  }
  const sorted = [...r.diffs].sort((x, y) => x - y);
  const mean = sorted.reduce((s, d) => s + d, 0) / sorted.length;
  const p90 = sorted[Math.floor(0.9 * (sorted.length - 1))];
  const similar = mean <= MaxMeanDifference && p90 <= MaxP90Difference;
  const reason = `mean cell difference ${mean.toFixed(1)} (at most ${MaxMeanDifference}), ` +
    `90th percentile ${p90.toFixed(1)} (at most ${MaxP90Difference})`;
  return { similar, reason, mean, p90, sizeA: r.sizeA, sizeB: r.sizeB };
}

// The part `rect` ([x, y, width, height] in pixels) of a PNG, as a PNG, cut in `page`.
export async function cropPicture(page, png, [x, y, width, height]) {
  const url = await page.evaluate(async (src, x, y, w, h) => {
    const img = new Image();
    img.src = src;
    await img.decode();
    const canvas = document.createElement('canvas');
    canvas.width = w;
    canvas.height = h;
    canvas.getContext('2d').drawImage(img, x, y, w, h, 0, 0, w, h);
    return canvas.toDataURL('image/png');
  }, dataUrl(png), x, y, width, height);
  return Buffer.from(url.split(',')[1], 'base64');
}
