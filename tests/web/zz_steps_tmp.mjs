import { launchChromium } from './chromium.mjs';
import { serveFolder } from './static_server.mjs';
import { GameScript, GameSeed, GameSize, Options, desktopGame } from './scenes.mjs';
const server = await serveFolder('/work/wt-i24/build-web');
const chromium = await launchChromium();
const want = await desktopGame('/work/wt-i24/build/hoophop');
console.log('desktop', JSON.stringify(want));
for (const steps of process.argv.slice(2)) {
  const ctx = await chromium.browser.createBrowserContext();
  const page = await ctx.newPage();
  await page.setViewport({ width: 540, height: 960 });
  const lines = [];
  page.on('console', (m) => lines.push(m.text()));
  const q = new URLSearchParams({ size: GameSize, ...Options, seed: GameSeed, autoplay: '1', fixed: '1', summary: '1', script: GameScript.join('\n'), steps });
  const t0 = Date.now();
  await page.goto(`${server.url}index.html?${q}`);
  await page.waitForFunction(() => Module.hoophopDone === true, { timeout: 300000, polling: 100 });
  const t = (Date.now() - t0) / 1000;
  const s = lines.find((l) => l.startsWith('{"') && l.includes('"frames"'));
  console.log('steps', steps, t.toFixed(1), 's', 'exit', await page.evaluate(() => Module.hoophopExitCode), s);
  await ctx.close();
}
await chromium.close(); await server.close();
