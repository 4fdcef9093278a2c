// The web build in a real headless chromium: the page shows its first frame; a new player clicks
// through the lobby into a single game, hops with a touch screen and meets the game-over panel;
// the desktop's scripted game, played by the bot on the page, ends as on the desktop; reloads find
// the saves kept; and the lobby and the game scene look as the desktop draws them at 540x960 and
// 768x1024. Prints the figures worth keeping: page load to first frame, frame times, download.
//
// Run: node browser_test.mjs --web build-web --desktop build/hoophop [--out DIR]
// (--out keeps the screenshots; scripts/test runs it after scripts/web.)
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { mkdir, mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { parseArgs } from 'node:util';
import { launchChromium } from './chromium.mjs';
import { comparePictures } from './picture_compare.mjs';
import { BallRest, GameScript, GameSize, Options, Scenes, SettleSeconds, Sizes, Taps, desktopGame, desktopShot } from './scenes.mjs';
import { serveFolder } from './static_server.mjs';

const { values: args } = parseArgs({ options: { web: { type: 'string' }, desktop: { type: 'string' }, out: { type: 'string' } } });
if (!args.web || !args.desktop) {
  console.error('usage: node browser_test.mjs --web build-web --desktop build/hoophop [--out DIR]');
  process.exit(2);
}
const webDir = resolve(args.web);
const desktopBin = resolve(args.desktop);

// Limits, in seconds of real time: the page is slow to start under a software GPU, and the bot's
// game lasts a minute or two.
const FirstFrameTimeout = 60;
const SceneChangeTimeout = 15;
const GameOverTimeout = 120;
const ScriptTimeout = 300;
const PersistTimeout = 5;
const SummaryTimeout = 30;
// Seconds the reloaded page runs before it prints its summary and stops.
const ReloadSeconds = 3;

const LobbyScene = Scenes.find((s) => s.name === 'lobby');
const GameScene = Scenes.find((s) => s.name === 'game');
// Taps on the court in the game that the touch screen makes.
const CourtTaps = 3;

const sleep = (seconds) => new Promise((done) => setTimeout(done, seconds * 1000));

// Installed before the page's own scripts: notes when the first frame is drawn (in ms since the
// navigation started) and, while `recording`, the time between the browser's frames.
function probe() {
  const p = (window.hoophopProbe = { firstFrameMs: null, intervals: [], recording: false });
  let last = null;
  const tick = (now) => {
    if (p.firstFrameMs === null && window.Module && Module.hoophopFrames > 0) p.firstFrameMs = performance.now();
    if (p.recording && last !== null) p.intervals.push(now - last);
    last = now;
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
}

function percentile(sorted, q) {
  return sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))] : NaN;
}

function pageUrl(base, size, extra) {
  const q = new URLSearchParams({ size, ...Options, ...extra });
  return `${base}index.html?${q}`;
}

// One player's browser tab: its own storage (a browser context), the viewport of the screen size.
class GameTab {
  static async open(browser, size, { touch = false } = {}) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    const [width, height] = size.split('x').map(Number);
    await page.setViewport({ width, height, deviceScaleFactor: 1, hasTouch: touch, isMobile: false });
    await page.evaluateOnNewDocument(probe);
    const tab = new GameTab(context, page, size);
    page.on('console', (m) => tab.console.push({ type: m.type(), text: m.text() }));
    page.on('pageerror', (e) => tab.errors.push(String(e.message || e)));
    return tab;
  }

  constructor(context, page, size) {
    Object.assign(this, { context, page, size, console: [], errors: [] });
  }

  // Loads the page with `query` and waits for the game's first frame; returns its time in ms.
  async load(url) {
    this.console.length = 0;
    await this.page.goto(url, { waitUntil: 'load', timeout: FirstFrameTimeout * 1000 });
    await this.page.waitForFunction(() => window.hoophopProbe?.firstFrameMs !== null, { timeout: FirstFrameTimeout * 1000 });
    return this.page.evaluate(() => window.hoophopProbe.firstFrameMs);
  }

  async canvasBox() {
    const canvas = await this.page.$('#canvas');
    assert.ok(canvas, 'the page has no <canvas id="canvas">');
    return { canvas, box: await canvas.boundingBox() };
  }

  // Page coordinates of a point given in screen pixels of the game's logical screen.
  async pagePoint([x, y]) {
    const { box } = await this.canvasBox();
    const [width, height] = this.size.split('x').map(Number);
    return [box.x + (x * box.width) / width, box.y + (y * box.height) / height];
  }

  async click(point) {
    const [x, y] = await this.pagePoint(point);
    await this.page.mouse.click(x, y, { delay: 60 });
  }

  async touch(point) {
    const [x, y] = await this.pagePoint(point);
    await this.page.touchscreen.tap(x, y);
  }

  // The canvas as the player sees it, or only the part `rect` (x, y, width, height in screen
  // pixels of the game's logical screen).
  async screenshot(rect = null) {
    const { canvas } = await this.canvasBox();
    if (!rect) return Buffer.from(await canvas.screenshot({ type: 'png' }));
    const [x, y] = await this.pagePoint(rect);
    const [x2, y2] = await this.pagePoint([rect[0] + rect[2], rect[1] + rect[3]]);
    return Buffer.from(await this.page.screenshot({ type: 'png', clip: { x, y, width: x2 - x, height: y2 - y } }));
  }

  async summary() {
    return JSON.parse(await this.page.evaluate(() => Module.hoophopSummary()));
  }

  async waitForSummary(pred, seconds, what) {
    const deadline = Date.now() + seconds * 1000;
    let last = null;
    while (Date.now() < deadline) {
      last = await this.summary();
      if (pred(last)) return last;
      await sleep(0.25);
    }
    assert.fail(`${what} within ${seconds} s; the last summary was ${JSON.stringify(last)}`);
  }

  // The summary the page prints on its console at the end of a run with `seconds`.
  async consoleSummary(seconds) {
    const deadline = Date.now() + seconds * 1000;
    while (Date.now() < deadline) {
      for (const { text } of this.console) {
        if (!text.startsWith('{"')) continue;
        try {
          const s = JSON.parse(text);
          if ('frames' in s && 'scene' in s) return s;
        } catch {
          // another line that happens to start like JSON
        }
      }
      await sleep(0.25);
    }
    assert.fail(`no summary on the console within ${seconds} s`);
  }

  close() {
    return this.context.close();
  }
}

let server;
let chromium;
let outDir;
let ownOut = false;
const desktop = {};
const figures = {};

async function keep(name, png) {
  await writeFile(join(outDir, name), png);
}

before(async () => {
  assert.ok(existsSync(join(webDir, 'index.html')), `${webDir}/index.html is missing: build it with bash scripts/web`);
  if (args.out) {
    outDir = resolve(args.out);
    await mkdir(outDir, { recursive: true });
  } else {
    outDir = await mkdtemp(join(tmpdir(), 'hoophop-browser-'));
    ownOut = true;
  }
  server = await serveFolder(webDir);
  chromium = await launchChromium();
  // The desktop's side of every comparison, made while the browser works.
  desktop.ready = Promise.all([
    ...Sizes.flatMap((size) => Scenes.map(async (scene) => {
      desktop[`${scene.name}@${size}`] = await desktopShot(desktopBin, scene, size);
      await keep(`desktop-${scene.name}-${size}.png`, desktop[`${scene.name}@${size}`]);
    })),
    desktopGame(desktopBin).then((s) => { desktop.game = s; }),
  ]);
  desktop.ready.catch(() => {});
});

after(async () => {
  await chromium?.close();
  await server?.close();
  if (ownOut) await rm(outDir, { recursive: true, force: true });
  else await writeFile(join(outDir, 'figures.json'), JSON.stringify(figures, null, 2) + '\n');
  console.log('\nbrowser test figures:');
  for (const [k, v] of Object.entries(figures)) console.log(`  ${k}: ${typeof v === 'string' ? v : JSON.stringify(v)}`);
});

async function compareWithDesktop(tab, scene, t, shotName = scene.name) {
  const web = await tab.screenshot();
  await keep(`web-${shotName}-${tab.size}.png`, web);
  await desktop.ready;
  const r = await comparePictures(tab.page, desktop[`${scene.name}@${tab.size}`], web);
  figures[`${shotName} at ${tab.size} against the desktop`] = r.reason;
  t.diagnostic(r.reason);
  assert.ok(r.similar, `${scene.name} at ${tab.size} does not look like the desktop's: ${r.reason}`);
}

// Neither an uncaught exception nor an error line of the engine's log (which the page writes to
// the console), as every scene's smoke test on the desktop asks.
function assertNoPageErrors(tab) {
  assert.deepEqual(tab.errors, [], 'the page threw');
  const logged = tab.console.map((m) => m.text).filter((text) => text.startsWith('[error] '));
  assert.deepEqual(logged, [], 'the engine logged errors');
}

describe('a new player at 540x960, with a mouse and a touch screen', { concurrency: false }, () => {
  const size = '540x960';
  let tab;
  let whistlesAtGameOver;

  before(async () => {
    tab = await GameTab.open(chromium.browser, size, { touch: true });
  });
  after(async () => tab?.close());

  test('the page draws its first frame', async (t) => {
    server.resetBytes();
    // fixed=1: every frame is 1/60 s of game time, as on the headless desktop
    const ms = await tab.load(pageUrl(server.url, size, { fixed: '1' }));
    figures['page load to first frame'] = `${ms.toFixed(0)} ms`;
    figures['download (bytes served up to the first frame)'] = `${server.bytesSent()} bytes (${(server.bytesSent() / 1048576).toFixed(2)} MiB)`;
    t.diagnostic(`first frame after ${ms.toFixed(0)} ms, ${server.bytesSent()} bytes served`);
    // the browser asks for a favicon of its own accord
    const missing = server.requests.filter((r) => r.status !== 200 && r.path !== '/favicon.ico').map((r) => r.path);
    assert.deepEqual(missing, [], 'the page asked for files the build does not have');
    assertNoPageErrors(tab);
  });

  test('the lobby, once the note for parents is clicked away, looks like the desktop\'s', async (t) => {
    await sleep(SettleSeconds);
    await tab.click(Taps[size].noticeOk);
    await sleep(SettleSeconds);
    await compareWithDesktop(tab, LobbyScene, t);
  });

  test('a click on PLAY starts a single game; taps hop; the clock ends it at the game-over panel', async (t) => {
    await tab.click(Taps[size].play);
    await tab.waitForSummary((s) => s.scene === 'main', SceneChangeTimeout, 'the game scene did not start');
    await sleep(SettleSeconds);
    const resting = await tab.screenshot(BallRest);
    for (let i = 0; i < CourtTaps; i++) {
      await tab.touch(Taps[size].court);
      await sleep(0.3);
    }
    // the ball has left the spot where it rested
    const moved = await comparePictures(tab.page, resting, await tab.screenshot(BallRest));
    t.diagnostic(`where the ball rested, after the taps: ${moved.reason}`);
    assert.equal(moved.similar, false, `the taps did not move the ball: ${moved.reason}`);
    const s = await tab.waitForSummary((s) => s.isGameOver, GameOverTimeout, 'the game did not end');
    await sleep(SettleSeconds);
    await keep(`web-gameover-${size}.png`, await tab.screenshot());
    whistlesAtGameOver = s.whistles;
    assertNoPageErrors(tab);
  });

  test('a reload remembers the note and keeps the whistles', async (t) => {
    assert.ok(whistlesAtGameOver !== undefined, 'no game was played');
    // the page copies each save into the browser's store as it is written; reload as soon as
    // that copy is done, as a player closing the tab at once would
    await tab.page.waitForFunction(() => !Module.hoophopPersisting?.(), { timeout: PersistTimeout * 1000, polling: 50 });
    await tab.load(pageUrl(server.url, size, { seconds: String(ReloadSeconds), summary: '1' }));
    await sleep(SettleSeconds);
    // no note for parents this time: the lobby looks as it did after the note was closed
    await compareWithDesktop(tab, LobbyScene, t, 'lobby-reloaded');
    const s = await tab.consoleSummary(ReloadSeconds + SummaryTimeout);
    assert.equal(s.scene, 'lobby');
    assert.equal(s.whistles, whistlesAtGameOver);
    assertNoPageErrors(tab);
  });
});

describe('the desktop\'s scripted game, played by the page', { concurrency: false }, () => {
  let tab;
  let web;
  before(async () => {
    tab = await GameTab.open(chromium.browser, GameSize);
  });
  after(async () => tab?.close());

  test('the bot plays it to the game-over panel, and the summary is on the console', async () => {
    await tab.load(pageUrl(server.url, GameSize, { autoplay: '1', fixed: '1', summary: '1', script: GameScript.join('\n') }));
    await tab.page.evaluate(() => { window.hoophopProbe.recording = true; });
    await tab.page.waitForFunction(() => Module.hoophopDone === true, { timeout: ScriptTimeout * 1000, polling: 500 });
    const intervals = await tab.page.evaluate(() => window.hoophopProbe.intervals);
    const code = await tab.page.evaluate(() => Module.hoophopExitCode);
    web = await tab.consoleSummary(SummaryTimeout);
    await desktop.ready;
    const sorted = [...intervals].sort((a, b) => a - b);
    figures[`frame time at ${GameSize} (between the browser's frames, whole scripted game)`] =
      `p50 ${percentile(sorted, 0.5).toFixed(1)} ms, p99 ${percentile(sorted, 0.99).toFixed(1)} ms over ${sorted.length} frames`;
    figures['seeded scripted game, web'] = web;
    figures['seeded scripted game, desktop (headless)'] = desktop.game;
    const differ = ['frames', 'score', 'whistles', 'isGameOver'].filter((k) => web[k] !== desktop.game[k]);
    figures['seeded scripted game, web against desktop'] = differ.length ? `differ in ${differ.join(', ')}` : 'same frames, score and whistles';
    // the script's own expectations (the game scene, then the game-over panel) decide the code
    assert.equal(code, 0, `the script failed on the page: ${tab.console.filter((m) => m.type === 'error').map((m) => m.text).join(' | ')}`);
    assert.equal(web.isGameOver, true);
    assert.equal(desktop.game.isGameOver, true);
    assertNoPageErrors(tab);
  });

  test('a reload finds the whistles of that game kept', async () => {
    assert.ok(web, 'no game was played');
    // a game without a single pickup would leave nothing to find
    assert.ok(web.whistles > 0, 'the game collected no whistles, so the reload would prove nothing');
    await tab.page.waitForFunction(() => !Module.hoophopPersisting?.(), { timeout: PersistTimeout * 1000, polling: 50 });
    await tab.load(pageUrl(server.url, GameSize, { seconds: String(ReloadSeconds), summary: '1' }));
    const s = await tab.consoleSummary(ReloadSeconds + SummaryTimeout);
    figures['summary on the console after the reload'] = s;
    assert.equal(s.scene, 'lobby');
    assert.equal(s.whistles, web.whistles);
    assertNoPageErrors(tab);
  });
});

for (const size of Sizes) {
  describe(`the game scene at ${size}`, { concurrency: false }, () => {
    let tab;
    before(async () => {
      tab = await GameTab.open(chromium.browser, size);
    });
    after(async () => tab?.close());

    test('looks like the desktop\'s', async (t) => {
      await tab.load(pageUrl(server.url, size, { start: 'game' }));
      await sleep(SettleSeconds);
      await compareWithDesktop(tab, GameScene, t);
      assertNoPageErrors(tab);
    });
  });
}

describe('the lobby at 768x1024', { concurrency: false }, () => {
  const size = '768x1024';
  let tab;
  before(async () => {
    tab = await GameTab.open(chromium.browser, size);
  });
  after(async () => tab?.close());

  test('looks like the desktop\'s', async (t) => {
    await tab.load(pageUrl(server.url, size, {}));
    await sleep(SettleSeconds);
    await tab.click(Taps[size].noticeOk);
    await sleep(SettleSeconds);
    await compareWithDesktop(tab, LobbyScene, t);
    assertNoPageErrors(tab);
  });
});
