// The web build in a real headless chromium: the page shows its first frame; a new player clicks
// through the lobby into a single game, hops with a touch screen and meets the game-over panel;
// the desktop's scripted game, played by the bot on the page, ends as on the desktop; reloads find
// the saves kept; the lobby and the game scene look as the desktop draws them at 540x960 and
// 768x1024; and replays recorded on the desktop play on the page with the same hashes, and the
// page's own replay plays on the desktop. Prints the figures worth keeping: page load to first frame, frame times, download.
//
// Run: node browser_test.mjs --web build-web --desktop build/hoophop [--out DIR]
// (--out keeps the screenshots; scripts/test runs it after scripts/web.)
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { existsSync } from 'node:fs';
import { cp, mkdir, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { availableParallelism, tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { parseArgs } from 'node:util';
import { launchChromium } from './chromium.mjs';
import { comparePictures, cropPicture } from './picture_compare.mjs';
import { measureLoad, PhoneNetwork } from './load_figures.mjs';
import { BallRest, GameScript, GameSeed, GameSize, MatchName, Options, ProfileScript, Scenes, SettleSeconds, Sizes, Taps, desktopGame, desktopShot, runDesktop } from './scenes.mjs';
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
// Games that no one touches play many fixed frames in each of the browser's frames: the same
// game frame for frame as at one a frame, in a fraction of the time.
const Fast = { fixed: '1', steps: '30' };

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
  // `context` shares one browser profile between tabs (as two tabs of one player); `ratio` is
  // the device pixel ratio, `mobile` a phone's browser.
  static async open(browser, size, { touch = false, ratio = 1, mobile = false, context = null } = {}) {
    context = context || await browser.createBrowserContext();
    const page = await context.newPage();
    const [width, height] = size.split('x').map(Number);
    await page.setViewport({ width, height, deviceScaleFactor: ratio, hasTouch: touch, isMobile: mobile });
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
      await sleep(0.1);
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
      await sleep(0.05);
    }
    assert.fail(`no summary on the console within ${seconds} s`);
  }

  close() {
    return this.context.close();
  }

  // The page's message box: its title and text while it is shown, else null.
  message() {
    return this.page.evaluate(() => {
      const box = document.getElementById('hh-box');
      if (!box || box.hidden) return null;
      const shown = (id) => !document.getElementById(id).hidden;
      return { title: document.getElementById('hh-title').textContent, text: document.getElementById('hh-text').textContent,
        retry: shown('hh-retry'), plain: shown('hh-plain') && document.getElementById('hh-plain').getAttribute('href'), here: shown('hh-here') };
    });
  }

  // Loads `url` and waits until the run is over (a failure reads as over at once).
  async loadUntilDone(url, seconds = FirstFrameTimeout) {
    this.console.length = 0;
    await this.page.goto(url, { waitUntil: 'load', timeout: seconds * 1000 });
    await this.page.waitForFunction(() => window.Module?.hoophopDone === true, { timeout: seconds * 1000, polling: 50 });
    return this.page.evaluate(() => Module.hoophopExitCode);
  }

  // A file of the page's data folder, as text (null when it is not there).
  dataFile(name) {
    return this.page.evaluate((n) => {
      try {
        return FS.readFile('/data/' + n, { encoding: 'utf8' });
      } catch {
        return null;
      }
    }, name);
  }
}

// The groups of cases below run side by side, each group's cases in turn: one page plays while
// another waits on a reload or a settling scene. Two at once already fill two cores (the
// software GPU draws on more than one), and more gain little until there are more cores;
// HOOPHOP_BROWSER_JOBS sets their number. Each group gets a chromium of its own: the pages of
// one browser queue on its single GPU process.
const Jobs = Number(process.env.HOOPHOP_BROWSER_JOBS) || Math.min(4, Math.max(2, Math.floor(availableParallelism() / 2) + 1));
// The long groups start first, so that none is left running alone at the end; the group that
// times the page's first frame starts before all, and the others wait for that figure, so that
// it is not the time of several browsers starting at once.
const longGroups = [];
const shortGroups = [];
let timesFirstFrame = null;
function group(name, cases, { long = false, firstFrame = false } = {}) {
  if (firstFrame) timesFirstFrame = [name, cases];
  else (long ? longGroups : shortGroups).push([name, cases]);
}
let firstFrameTimed;
const firstFrameQuiet = new Promise((done) => { firstFrameTimed = done; });
// Browsers started for the groups, and those no group is using now.
const browsers = [];
const idleBrowsers = [];

let server;
let outDir;
let ownOut = false;
const desktop = {};
const figures = {};

// A server of the group's own, for cases that hide files of the build or count what is sent:
// the groups beside them must neither meet the missing files nor add to the count.
function ownServer() {
  const own = {};
  before(async () => Object.assign(own, await serveFolder(webDir)));
  after(async () => own.close?.());
  return own;
}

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
  await Promise.all(browsers.map((b) => b.close()));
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

group('a new player at 540x960, with a mouse and a touch screen', (chromium) => {
  const server = ownServer();
  const size = '540x960';
  let tab;
  let whistlesAtGameOver;

  before(async () => {
    tab = await GameTab.open(chromium.browser, size, { touch: true });
  });
  after(async () => {
    firstFrameTimed();
    await tab?.close();
  });

  test('the page draws its first frame', async (t) => {
    server.resetBytes();
    // fixed=1: every frame is 1/60 s of game time, as on the headless desktop
    const ms = await tab.load(pageUrl(server.url, size, { fixed: '1' })).finally(firstFrameTimed);
    figures['page load to first frame'] = `${ms.toFixed(0)} ms`;
    figures['download (bytes served up to the first frame)'] = `${server.bytesSent()} bytes (${(server.bytesSent() / 1048576).toFixed(2)} MiB)`;
    t.diagnostic(`first frame after ${ms.toFixed(0)} ms, ${server.bytesSent()} bytes served`);
    // the browser asks for a favicon of its own accord
    const missing = server.requests.filter((r) => r.status !== 200 && r.path !== '/favicon.ico').map((r) => r.path);
    assert.deepEqual(missing, [], 'the page asked for files the build does not have');
    // nothing is wrong yet: no word of a font that no text has needed so far, say
    const warned = tab.console.map((m) => m.text).filter((text) => text.startsWith('[warning] '));
    assert.deepEqual(warned, [], 'the engine warned at the start');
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
    await tab.page.evaluate(() => { window.hoophopProbe.recording = true; });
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
    const sorted = (await tab.page.evaluate(() => window.hoophopProbe.intervals)).sort((a, b) => a - b);
    figures[`frame time at ${size} (between the browser's frames, a single game)`] =
      `p50 ${percentile(sorted, 0.5).toFixed(1)} ms, p99 ${percentile(sorted, 0.99).toFixed(1)} ms over ${sorted.length} frames`;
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
}, { firstFrame: true });

group('the desktop\'s scripted game, played by the page', (chromium) => {
  let tab;
  let web;
  before(async () => {
    tab = await GameTab.open(chromium.browser, GameSize);
  });
  after(async () => tab?.close());

  test('the bot plays it to the game-over panel, and the summary is on the console', async () => {
    await tab.load(pageUrl(server.url, GameSize, { seed: GameSeed, autoplay: '1', summary: '1', script: GameScript.join('\n'), ...Fast }));
    await tab.page.waitForFunction(() => Module.hoophopDone === true, { timeout: ScriptTimeout * 1000, polling: 100 });
    const code = await tab.page.evaluate(() => Module.hoophopExitCode);
    web = await tab.consoleSummary(SummaryTimeout);
    await desktop.ready;
    figures['seeded scripted game, web'] = web;
    figures['seeded scripted game, desktop (headless)'] = desktop.game;
    const differ = ['frames', 'score', 'whistles', 'isGameOver'].filter((k) => web[k] !== desktop.game[k]);
    figures['seeded scripted game, web against desktop'] = differ.length ? `differ in ${differ.join(', ')}` : 'same frames, score and whistles';
    // the same seed, size and fixed frames are the same game on both
    assert.deepEqual(differ, [], `the page's game is not the desktop's: web ${JSON.stringify(web)}, desktop ${JSON.stringify(desktop.game)}`);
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
    await tab.load(pageUrl(server.url, GameSize, { seconds: String(ReloadSeconds), summary: '1', ...Fast }));
    const s = await tab.consoleSummary(ReloadSeconds + SummaryTimeout);
    figures['summary on the console after the reload'] = s;
    assert.equal(s.scene, 'lobby');
    assert.equal(s.whistles, web.whistles);
    assertNoPageErrors(tab);
  });
});

for (const size of Sizes) {
  group(`the game scene at ${size}`, (chromium) => {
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

group('the lobby at 768x1024', (chromium) => {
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

// The address without the compared scenes' size: the page takes the browser window's own.
function ownSizeUrl(base, extra = {}) {
  return `${base}index.html?${new URLSearchParams({ ...Options, ...extra })}`;
}

group('links and loads that go wrong show a message, never a black page', (chromium) => {
  const server = ownServer();
  const size = '540x960';
  let tab;
  before(async () => {
    tab = await GameTab.open(chromium.browser, size);
  });
  after(async () => tab?.close());

  test('a bad value of an option says what is wrong and links to the plain game', async () => {
    const cases = [['seed=abc', /seed/], ['start=nope', /start/], ['size=', /size/], ['seed=%zz', /escape/],
      ['seed=1&seed=2', /twice/], ['autoplay=yes', /autoplay/]];
    for (const [query, says] of cases) {
      assert.equal(await tab.loadUntilDone(`${server.url}index.html?${query}`), 2, query);
      const m = await tab.message();
      assert.ok(m, `${query}: the page shows no message`);
      assert.match(m.text, says, query);
      assert.equal(m.plain, '/index.html', query);
    }
  });

  test('a file of the build that is missing says so at once, with a Retry', async () => {
    for (const file of ['/index.wasm', '/Box2D.wasm', '/fonts/DejaVuSans.ttf']) {
      server.hidden.add(file);
      try {
        assert.equal(await tab.loadUntilDone(pageUrl(server.url, size, {}), 20), 1, file);
        const m = await tab.message();
        assert.ok(m?.retry, `${file}: no message with a Retry`);
        assert.ok(m.text.includes(file.split('/').pop()), `${file}: the message does not name it: ${m.text}`);
      } finally {
        server.hidden.delete(file);
      }
    }
  });

  test('without WebGL the page says the browser cannot draw the game', async () => {
    const t = await GameTab.open(chromium.browser, size);
    try {
      await t.page.evaluateOnNewDocument(() => {
        const real = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
          return /webgl/.test(kind) ? null : real.call(this, kind, ...rest);
        };
      });
      assert.equal(await t.loadUntilDone(pageUrl(server.url, size, {})), 1);
      assert.match((await t.message())?.text || '', /WebGL/);
    } finally {
      await t.close();
    }
  });

  test('in a frame sandboxed from its site the page says where to play', async () => {
    const t = await GameTab.open(chromium.browser, size);
    try {
      await t.page.setContent(`<iframe sandbox="allow-scripts" style="width:540px;height:900px" src="${pageUrl(server.url, size, {})}"></iframe>`);
      const frame = await (await t.page.waitForSelector('iframe')).contentFrame();
      await frame.waitForFunction(() => window.Module?.hoophopDone === true, { timeout: FirstFrameTimeout * 1000 });
      assert.equal(await frame.evaluate(() => Module.hoophopExitCode), 1);
      assert.match(await frame.evaluate(() => document.getElementById('hh-text').textContent), /in a tab of its own/);
    } finally {
      await t.close();
    }
  });

  test('without IndexedDB the game plays and says its progress is not kept', async () => {
    const t = await GameTab.open(chromium.browser, size);
    try {
      await t.page.evaluateOnNewDocument(() => Object.defineProperty(window, 'indexedDB', { value: undefined }));
      await t.load(pageUrl(server.url, size, {}));
      assert.ok(t.console.some((m) => /progress is not kept/.test(m.text)), 'the page did not say the progress is not kept');
      assert.equal(await t.message(), null);
    } finally {
      await t.close();
    }
  });

  test('a link shared with fbclid and utm keys plays, with one warning', async () => {
    await tab.load(pageUrl(server.url, size, { fbclid: 'x', utm_source: 'news' }));
    const warned = tab.console.filter((m) => /not options of the game/.test(m.text));
    assert.equal(warned.length, 1, 'not one warning for the keys');
    assert.match(warned[0].text, /fbclid, utm_source/);
    assert.equal(await tab.message(), null);
  });
});

group('phones and a laptop', (chromium) => {
  const screens = [
    { name: 'a phone held upright, touch, pixel ratio 3', size: '390x844', ratio: 3, touch: true, mobile: true },
    { name: 'a phone held sideways, touch, pixel ratio 3', size: '844x390', ratio: 3, touch: true, mobile: true },
    { name: 'a laptop, letterboxed', size: '1366x768', ratio: 1 },
  ];
  for (const s of screens) {
    test(`${s.name}: the canvas has a device pixel for every pixel of the screen`, async () => {
      const tab = await GameTab.open(chromium.browser, s.size, s);
      try {
        await tab.load(ownSizeUrl(server.url));
        await sleep(SettleSeconds);
        const c = await tab.page.evaluate(() => {
          const canvas = document.getElementById('canvas');
          const box = canvas.getBoundingClientRect();
          return { width: canvas.width, height: canvas.height, cssWidth: box.width, cssHeight: box.height, ratio: devicePixelRatio };
        });
        await keep(`web-lobby-${s.size}@${s.ratio}x.png`, Buffer.from(await tab.page.screenshot({ type: 'png' })));
        assert.equal(c.ratio, s.ratio);
        assert.deepEqual([c.width, c.height], [Math.round(c.cssWidth * c.ratio), Math.round(c.cssHeight * c.ratio)],
          `the canvas is ${c.width}x${c.height} for ${c.cssWidth}x${c.cssHeight} CSS pixels at ratio ${c.ratio}`);
        assertNoPageErrors(tab);
      } finally {
        await tab.close();
      }
    });
  }

  test('a tap on the name field raises the keyboard: the entry is focused inside the touch', async () => {
    const tab = await GameTab.open(chromium.browser, '390x844', { touch: true, ratio: 3, mobile: true });
    try {
      await tab.page.evaluateOnNewDocument(() => {
        // A phone raises its keyboard only for a focus given while the browser runs the touch's
        // own handlers; one given later, from a frame, raises nothing. Every focus of the entry
        // notes the event being handled at that moment, if any.
        const focus = HTMLElement.prototype.focus;
        window.hoophopFocuses = [];
        HTMLElement.prototype.focus = function (...rest) {
          if (this === window.Module?.hhTextEntry) window.hoophopFocuses.push(window.event?.type ?? 'no event');
          return focus.apply(this, rest);
        };
      });
      await tab.load(ownSizeUrl(server.url, { script: ['wait 1', 'click Notice/Card/OK', 'wait 0.5', 'click PvP'].join('\n') }));
      await sleep(2.5);
      await tab.page.touchscreen.tap(195, 298); // the name field of the profile panel
      await sleep(0.5);
      const focuses = await tab.page.evaluate(() => window.hoophopFocuses);
      assert.ok(focuses.length > 0, 'the entry was never focused');
      assert.match(focuses[0], /^touch(start|end)$/, `the entry was first focused outside the touch (${focuses.join(', ')})`);
      assert.equal(await tab.page.evaluate(() => document.activeElement === Module.hhTextEntry), true, 'the entry lost the focus');
    } finally {
      await tab.close();
    }
  });

  test('a mouse makes the first game\'s tip say "Click to hop"', async () => {
    const tab = await GameTab.open(chromium.browser, '1366x768');
    try {
      // the script looks at the tip once the mouse has moved over the page, well inside its wait
      await tab.load(ownSizeUrl(server.url, { start: 'game', script: ['wait 4', 'expect text TapHint/Text Click to hop', 'quit'].join('\n') }));
      for (const [x, y] of [[600, 300], [700, 400], [683, 500]]) await tab.page.mouse.move(x, y, { steps: 3 });
      await tab.page.waitForFunction(() => Module.hoophopDone === true, { timeout: SceneChangeTimeout * 1000, polling: 100 });
      const said = tab.console.filter((m) => /TapHint/.test(m.text)).map((m) => m.text).join(' | ');
      assert.equal(await tab.page.evaluate(() => Module.hoophopExitCode), 0, `the tip does not follow the mouse: ${said}`);
    } finally {
      await tab.close();
    }
  });
}, { long: true });

group('a player\'s profile in kana and the settings, kept across a reload', (chromium) => {
  const server = ownServer();
  // without the font the name is boxes, and the comparison sees it
  const fontless = ownServer();
  let desktopPicture;
  before(async () => {
    fontless.hidden.add('/fonts/more/wqy-microhei-subset.ttf');
    desktopPicture = (await runDesktop(desktopBin, { size: GameSize, script: ProfileScript })).screenshot;
  });

  // Plays the profile script on a fresh page and returns the tab and the match panel's picture.
  async function playProfile(from) {
    const tab = await GameTab.open(chromium.browser, GameSize);
    try {
      assert.equal(await tab.loadUntilDone(pageUrl(from.url, GameSize, { fixed: '1', script: ProfileScript.join('\n') }), ScriptTimeout), 0);
      const shot = Buffer.from(await tab.page.evaluate(() => Array.from(FS.readFile('/shot.png'))));
      return { tab, name: await cropPicture(tab.page, shot, MatchName) };
    } catch (e) {
      await tab.close();
      throw e;
    }
  }

  test('さくら is drawn with the CJK font, fetched when the name needed it', async (t) => {
    // the two plays, one without the font, side by side
    const [boxes, kana] = await Promise.allSettled([playProfile(fontless), playProfile(server)]);
    try {
      if (boxes.status === 'rejected') throw boxes.reason;
      if (kana.status === 'rejected') throw kana.reason;
      const { tab, name } = kana.value;
      const want = await cropPicture(tab.page, desktopPicture, MatchName);
      await keep('web-name-boxes.png', boxes.value.name);
      await keep('desktop-name-kana.png', want);
      const asBoxes = await comparePictures(tab.page, want, boxes.value.name);
      assert.ok(server.requests.some((r) => r.path === '/fonts/more/wqy-microhei-subset.ttf' && r.status === 200), 'the CJK font was not fetched');
      await keep('web-name-kana.png', name);
      // the two libraries draw the glyphs a pixel or two apart, so the name is held against the
      // desktop's more closely than the boxes are, and the boxes are plainly not the name
      const r = await comparePictures(tab.page, want, name);
      const apart = await comparePictures(tab.page, boxes.value.name, name);
      t.diagnostic(`against the desktop's: the name ${r.reason}; the boxes ${asBoxes.reason}`);
      assert.equal(apart.similar, false, `the boxes look like the name: ${apart.reason}`);
      assert.ok(r.mean * 2 < asBoxes.mean, `the name is not nearer the desktop's than boxes are: ${r.reason}, boxes ${asBoxes.reason}`);
      // the reload finds the name and the switch kept
      await tab.page.waitForFunction(() => !Module.hoophopPersisting?.(), { timeout: PersistTimeout * 1000, polling: 50 });
      await tab.load(pageUrl(server.url, GameSize, { seconds: String(ReloadSeconds), summary: '1', ...Fast }));
      const saved = await tab.dataFile('GameData.txt');
      assert.match(saved || '', /"playerName":"さくら"/);
      assert.match(saved, /Boolean _\|_ Music _\|_ False/);
    } finally {
      await Promise.all([boxes, kana].filter((p) => p.status === 'fulfilled').map((p) => p.value.tab.close()));
    }
  });
}, { long: true });

group('two tabs of one player', (chromium) => {
  // Where the browser has no Web Locks the tabs settle it between them over a BroadcastChannel;
  // the page is made to meet such a browser before its own script runs.
  const ways = [
    { name: 'with Web Locks', init: null },
    { name: 'over a BroadcastChannel, without Web Locks', init: () => { delete Navigator.prototype.locks; } },
  ];
  for (const way of ways) {
    test(`${way.name}: the second tab waits while the first plays a game; "Play here" takes the save only after the first has let go, and nothing is lost`, async () => {
      const context = await chromium.browser.createBrowserContext();
      const open = async () => {
        const tab = await GameTab.open(chromium.browser, GameSize, { context });
        if (way.init) await tab.page.evaluateOnNewDocument(way.init);
        return tab;
      };
      try {
        // the first tab plays a game to its end: whistles, and the note for parents seen
        const first = await open();
        await first.load(pageUrl(server.url, GameSize, { seed: GameSeed, autoplay: '1', summary: '1', script: GameScript.join('\n'), ...Fast }));
        assert.equal(await first.page.evaluate(() => navigator.locks === undefined), !!way.init, 'the browser is not the one meant');
        // the second tab, opened meanwhile on the same player's storage, gives a name and turns
        // the music off once it plays: saves of its own, made on top of the first tab's
        const second = await open();
        const profile = ProfileScript.filter((line) => !/Notice/.test(line));
        await second.page.goto(pageUrl(server.url, GameSize, { script: profile.join('\n'), ...Fast }));
        await second.page.waitForFunction(() => document.getElementById('hh-here')?.offsetParent !== null, { timeout: FirstFrameTimeout * 1000 });
        assert.match((await second.message()).title, /open in another tab/);
        await first.page.bringToFront();
        await first.page.waitForFunction(() => Module.hoophopDone === true, { timeout: ScriptTimeout * 1000, polling: 100 });
        assert.equal(await first.page.evaluate(() => Module.hoophopExitCode), 0, 'the first tab\'s game failed');
        const game = await first.consoleSummary(SummaryTimeout);
        assert.ok(game.whistles > 0, 'the game collected no whistles, so their loss could not be seen');
        await second.page.bringToFront();
        await second.page.click('#hh-here');
        await second.page.waitForFunction(() => Module.hoophopDone === true, { timeout: ScriptTimeout * 1000, polling: 100 });
        assert.equal(await second.page.evaluate(() => Module.hoophopExitCode), 0,
          `the second tab's script failed: ${second.console.filter((m) => m.type === 'error').map((m) => m.text).join(' | ')}`);
        // the first tab let go and says so; it writes nothing after that
        await first.page.bringToFront();
        assert.match((await first.message())?.title || '', /open in another tab/);
        assert.equal(await first.page.evaluate(() => Module.hoophopSaveGiven), true);
        await second.page.bringToFront();
        await second.page.waitForFunction(() => !Module.hoophopPersisting?.(), { timeout: PersistTimeout * 1000, polling: 50 });
        await first.page.close();
        await second.load(pageUrl(server.url, GameSize, { seconds: String(ReloadSeconds), summary: '1', ...Fast }));
        const kept = await second.consoleSummary(ReloadSeconds + SummaryTimeout);
        assert.equal(kept.whistles, game.whistles, 'the first tab\'s whistles were lost');
        const saved = await second.dataFile('GameData.txt');
        assert.match(saved || '', /"playerName":"さくら"/);
        assert.match(saved, /Boolean _\|_ Music _\|_ False/);
      } finally {
        await context.close();
      }
    });
  }

  test('over a BroadcastChannel, two tabs opened at the same moment: one plays, the other waits', async () => {
    const context = await chromium.browser.createBrowserContext();
    try {
      const tabs = await Promise.all([0, 1].map(() => GameTab.open(chromium.browser, GameSize, { context })));
      await Promise.all(tabs.map((tab) => tab.page.evaluateOnNewDocument(() => { delete Navigator.prototype.locks; })));
      await Promise.all(tabs.map((tab) => tab.page.goto(pageUrl(server.url, GameSize, {}), { waitUntil: 'domcontentloaded' })));
      // each tab settles: it keeps the save, or it shows that the game is open in the other (a
      // tab behind the other draws no frames, so the save's owner is read from the page); a tab
      // that took the save and handed it over counts as waiting
      const states = await Promise.all(tabs.map((tab) => tab.page.evaluate(() => new Promise((done) => {
        let owns = false;
        Module.hoophopOwner.then(() => { owns = true; });
        setTimeout(() => done({
          owns: owns && !Module.hoophopSaveGiven,
          waits: /open in another tab/.test(document.getElementById('hh-title').textContent),
        }), 3000);
      }))));
      const said = JSON.stringify(states);
      assert.equal(states.filter((s) => s.owns).length, 1, `tabs keeping the save: ${said}; both would write the one save`);
      assert.ok(states.every((s) => s.owns !== s.waits), `a tab neither keeps the save nor waits, or does both: ${said}`);
    } finally {
      await context.close();
    }
  });

  test('a hidden tab stops its frames and its sounds, and goes on when shown', async () => {
    const tab = await GameTab.open(chromium.browser, GameSize);
    try {
      await tab.load(pageUrl(server.url, GameSize, { start: 'game' }));
      await sleep(SettleSeconds);
      const other = await tab.context.newPage();
      await other.bringToFront();
      await sleep(0.3);
      const frames = await tab.page.evaluate(() => Module.hoophopFrames);
      await sleep(1);
      assert.equal(await tab.page.evaluate(() => Module.hoophopFrames), frames, 'frames went on while hidden');
      assert.equal(await tab.page.evaluate(() => Module.hoophopAudioRunning()), false, 'the sound went on while hidden');
      await tab.page.bringToFront();
      await sleep(1);
      assert.ok(await tab.page.evaluate(() => Module.hoophopFrames) > frames + 10, 'the frames did not come back');
      assert.equal(await tab.page.evaluate(() => Module.hoophopAudioRunning()), true, 'the sound did not come back');
      await other.close();
    } finally {
      await tab.close();
    }
  });
}, { long: true });

// The desktop game itself, its exit status and what it printed.
function runDesktopBin(argv) {
  return new Promise((done) => {
    execFile(desktopBin, argv, { maxBuffer: 16 << 20, timeout: 120000 }, (err, stdout, stderr) =>
      done({ code: err ? (typeof err.code === 'number' ? err.code : -1) : 0, stdout, stderr }));
  });
}

group('replays between the desktop and the page', (chromium) => {
  let tab;
  let dir;
  before(async () => {
    tab = await GameTab.open(chromium.browser, GameSize);
    dir = await mkdtemp(join(tmpdir(), 'hoophop-replays-'));
  });
  after(async () => {
    await tab?.close();
    if (dir) await rm(dir, { recursive: true, force: true });
  });

  // challenge=5 is the line level: its swinging line carries the ball's body through a rotated
  // parent, where the two builds' own sine and cosine would part in the last bit.
  for (const start of ['game', 'battle', 'challenge=1', 'challenge=3', 'challenge=4', 'challenge=5']) {
    test(`a ${start} recorded on the desktop replays on the page with every hash equal`, async () => {
      const file = join(dir, `${start}.jsonl`);
      const rec = await runDesktopBin(['--headless', '--size', GameSize, '--data-dir', join(dir, start), '--seed', '9',
        '--date', Options.date, '--start', start, '--autoplay', '--seconds', '8', '--record', file, '--summary']);
      assert.equal(rec.code, 0, rec.stderr);
      const text = await readFile(file, 'utf8');
      const code = await tab.loadUntilDone(pageUrl(server.url, GameSize, { replay: text, summary: '1', steps: Fast.steps }), ScriptTimeout);
      const told = tab.console.map((m) => m.text).filter((t) => t.startsWith('replay: '));
      figures[`desktop ${start} replayed on the page`] = told.join(' | ');
      assert.equal(code, 0, `the page's replay: ${told.join(' | ')}`);
      assert.ok(told.some((t) => /hashes checked, all equal/.test(t)), told.join(' | '));
      assertNoPageErrors(tab);
    });
  }

  test('the page keeps the replay of its game, and the desktop replays it with every hash equal', async () => {
    await tab.load(pageUrl(server.url, GameSize, { start: 'game', autoplay: '1', record: '1', steps: Fast.steps }));
    await tab.page.waitForFunction(() => Module.hoophopFrames > 400, { timeout: ScriptTimeout * 1000, polling: 100 });
    // F9 downloads it: the link the page clicks names a .jsonl file and carries the replay.
    await tab.page.evaluate(() => {
      window.hoophopDownloads = [];
      HTMLAnchorElement.prototype.click = function () {
        window.hoophopDownloads.push(fetch(this.href).then((r) => r.text()).then((text) => ({ name: this.download, text })));
      };
    });
    await tab.page.keyboard.press('F9');
    const [download] = await tab.page.evaluate(() => Promise.all(window.hoophopDownloads));
    assert.ok(download, 'F9 downloaded nothing');
    assert.match(download.name, /^hoophop-replay-.*\.jsonl$/);
    assert.match(download.text, /^\{"ads":/);
    const text = await tab.page.evaluate(() => Module.hoophopReplay());
    const file = join(dir, 'page.jsonl');
    await writeFile(file, text);
    const r = await runDesktopBin(['--headless', '--replay', file, '--summary']);
    const told = r.stderr.split('\n').filter((t) => t.startsWith('replay: '));
    figures['the page\'s game replayed on the desktop'] = told.join(' | ');
    assert.equal(r.code, 0, told.join(' | '));
    assert.ok(told.some((t) => /hashes checked, all equal/.test(t)), told.join(' | '));
  });
});

group('offline, and on a phone\'s network', (chromium) => {
  const server = ownServer();
  test('after one visit the page opens and plays with the server gone', async () => {
    const own = await serveFolder(webDir);
    const tab = await GameTab.open(chromium.browser, GameSize);
    try {
      await tab.load(pageUrl(own.url, GameSize, {}));
      await tab.page.waitForFunction(() => navigator.serviceWorker?.controller != null, { timeout: 30000, polling: 100 });
      await own.close();
      await tab.load(pageUrl(own.url, GameSize, { start: 'game', autoplay: '1', ...Fast }));
      await tab.waitForSummary((s) => s.scene === 'main' && s.frames > 120, SceneChangeTimeout, 'the game did not start offline');
      // the bot plays it to the end, as a player would on the train
      const s = await tab.waitForSummary((s) => s.isGameOver, GameOverTimeout, 'the game did not end offline');
      figures['after one visit, with the server gone'] = `a game played to its end: score ${s.score}, ${s.frames} frames`;
      assertNoPageErrors(tab);
    } finally {
      await tab.close();
      await own.close().catch(() => {});
    }
  });

  test('a new build served takes over: a cache named after it, the old one removed', async () => {
    const dir = await mkdtemp(join(tmpdir(), 'hoophop-build-'));
    // a copy of the build, so its worker can be made to name another build
    await cp(webDir, dir, { recursive: true, filter: (src) => !/CMakeFiles|[\\/]include$|\.ninja|hoophop_app_icon/.test(src) });
    const own = await serveFolder(dir);
    const tab = await GameTab.open(chromium.browser, GameSize);
    const kept = () => tab.page.evaluate(() => caches.keys());
    try {
      await tab.load(pageUrl(own.url, GameSize, {}));
      await tab.page.waitForFunction(() => navigator.serviceWorker?.controller != null, { timeout: 30000, polling: 100 });
      const before = await kept();
      assert.equal(before.length, 1);
      const worker = join(dir, 'sw.js');
      await writeFile(worker, (await readFile(worker, 'utf8')).replace(/const Build = '[^']*'/, "const Build = 'next'"));
      await rm(worker + '.br', { force: true });
      await rm(worker + '.gz', { force: true });
      await tab.load(pageUrl(own.url, GameSize, {}));
      await tab.page.waitForFunction(async () => (await caches.keys()).join() === 'hoophop-next', { timeout: 30000, polling: 200 });
      assert.deepEqual(await kept(), ['hoophop-next']);
    } finally {
      await tab.close();
      await own.close();
      await rm(dir, { recursive: true, force: true });
    }
  });

  test('a first visit at 12 Mbit/s and 40 ms (figures)', async (t) => {
    const r = await measureLoad(chromium.browser, server, pageUrl(server.url, GameSize, {}), { network: PhoneNetwork });
    figures['first visit at 12 Mbit/s, 40 ms: first paint'] = `${r.firstPaintMs?.toFixed(0)} ms`;
    figures['first visit at 12 Mbit/s, 40 ms: everything downloaded, the game starting'] = `${r.startMs?.toFixed(0)} ms`;
    figures['first visit at 12 Mbit/s, 40 ms: first game frame'] = `${r.firstFrameMs.toFixed(0)} ms`;
    figures['first visit at 12 Mbit/s, 40 ms: bytes before the first frame'] = `${r.bytes} compressed, ${r.rawBytes} unpacked`;
    t.diagnostic(JSON.stringify(r));
  });
}, { long: true });

describe(`the web build in chromium, ${Jobs} group${Jobs > 1 ? 's' : ''} at a time`, { concurrency: Jobs }, () => {
  for (const [name, cases] of [timesFirstFrame, ...longGroups, ...shortGroups].filter(Boolean)) {
    describe(name, { concurrency: false }, () => {
      const chromium = {};
      before(async () => {
        if (name !== timesFirstFrame?.[0]) await firstFrameQuiet;
        chromium.browser = idleBrowsers.pop();
        if (chromium.browser) return;
        const started = await launchChromium();
        browsers.push(started);
        chromium.browser = started.browser;
      });
      after(() => idleBrowsers.push(chromium.browser));
      cases(chromium);
    });
  }
});
