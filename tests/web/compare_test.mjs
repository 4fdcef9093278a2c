// The screenshot comparison must pass for the same scene and fail for what a broken web build
// shows: a black canvas, another scene, the game drawn at the wrong scale or stretched.
// Run: node compare_test.mjs path/to/hoophop (the desktop game makes the pictures).
import assert from 'node:assert/strict';
import { resolve } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { launchChromium } from './chromium.mjs';
import { comparePictures } from './picture_compare.mjs';
import { Scenes, Sizes, desktopShot } from './scenes.mjs';

const bin = process.argv[2] && resolve(process.argv[2]);
if (!bin) {
  console.error('usage: node compare_test.mjs path/to/hoophop');
  process.exit(2);
}

let chromium;
let page;
const shots = {};

before(async () => {
  chromium = await launchChromium();
  page = await chromium.browser.newPage();
  await Promise.all(Sizes.flatMap((size) => Scenes.map(async (scene) => {
    shots[`${scene.name}@${size}`] = await desktopShot(bin, scene, size);
    shots[`${scene.name}@${size} later`] = await desktopShot(bin, scene, size, 0.5);
  })));
});

after(async () => chromium?.close());

// Redraws a PNG onto a w x h canvas at (x, y, width, height) over black, in the browser.
async function redraw(png, w, h, rect) {
  const url = await page.evaluate(async (src, w, h, rect) => {
    const canvas = document.createElement('canvas');
    canvas.width = w;
    canvas.height = h;
    const g = canvas.getContext('2d');
    g.fillStyle = '#000';
    g.fillRect(0, 0, w, h);
    if (rect) {
      const img = new Image();
      img.src = src;
      await img.decode();
      g.drawImage(img, ...rect);
    }
    return canvas.toDataURL('image/png');
  }, 'data:image/png;base64,' + png.toString('base64'), w, h, rect);
  return Buffer.from(url.slice(url.indexOf(',') + 1), 'base64');
}

describe('pictures of one scene', () => {
  for (const size of Sizes) {
    for (const scene of Scenes) {
      test(`${scene.name} at ${size}, half a second apart, are similar`, async (t) => {
        const r = await comparePictures(page, shots[`${scene.name}@${size}`], shots[`${scene.name}@${size} later`]);
        t.diagnostic(r.reason);
        assert.ok(r.similar, r.reason);
      });
    }
  }
});

describe('pictures a broken build would show', () => {
  const cases = [
    // [what, size, reference scene, how the other picture is made]
    ['a black canvas', '540x960', 'lobby', (p) => redraw(p, 540, 960, null)],
    ['a black canvas', '768x1024', 'game', (p) => redraw(p, 768, 1024, null)],
    ['the game scene for the lobby', '540x960', 'lobby', () => shots['game@540x960']],
    ['the lobby for the game scene', '768x1024', 'game', () => shots['lobby@768x1024']],
    ['the scene at half scale in a corner', '540x960', 'game', (p) => redraw(p, 540, 960, [0, 0, 270, 480])],
    ['the scene 10% too large', '540x960', 'lobby', (p) => redraw(p, 540, 960, [-27, -48, 594, 1056])],
    ['the phone picture stretched over the tablet', '768x1024', 'lobby', () => redraw(shots['lobby@540x960'], 768, 1024, [0, 0, 768, 1024])],
  ];
  for (const [what, size, sceneName, make] of cases) {
    test(`${what} (${sceneName} at ${size}) is not similar`, async (t) => {
      const reference = shots[`${sceneName}@${size}`];
      const r = await comparePictures(page, reference, await make(reference));
      t.diagnostic(r.reason);
      assert.equal(r.similar, false, r.reason);
    });
  }

  test('pictures of different sizes are not similar', async () => {
    const r = await comparePictures(page, shots['lobby@540x960'], shots['lobby@768x1024']);
    assert.equal(r.similar, false);
    assert.match(r.reason, /sizes differ: 540x960 and 768x1024/);
  });
});
