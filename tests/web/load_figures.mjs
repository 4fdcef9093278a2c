// How long a first visit takes on a given network: the page opened in a fresh browser context
// (nothing cached), chromium's network throttled through the DevTools protocol. Figures only;
// the caller decides what to assert.
const FirstFrameTimeout = 120000;

// A phone on a fair mobile link: 12 Mbit/s down and up, 40 ms of latency.
export const PhoneNetwork = { latency: 40, downloadThroughput: (12e6 / 8), uploadThroughput: (12e6 / 8) };

// Loads `url` and resolves to { firstPaintMs, startMs, firstFrameMs, bytes, rawBytes }: startMs
// is when everything was downloaded and the game began to start; the bytes are what `server`
// sent up to the first game frame (compressed, and what that stands for).
export async function measureLoad(browser, server, url, { network = null, viewport = { width: 540, height: 960 } } = {}) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.setViewport(viewport);
    if (network) {
      const cdp = await page.createCDPSession();
      await cdp.send('Network.enable');
      await cdp.send('Network.emulateNetworkConditions', { offline: false, ...network });
    }
    server.resetBytes();
    await page.goto(url, { waitUntil: 'domcontentloaded', timeout: FirstFrameTimeout });
    await page.waitForFunction(() => window.Module && Module.hoophopFirstFrameMs > 0, { timeout: FirstFrameTimeout, polling: 10 });
    const bytes = server.bytesSent();
    const rawBytes = server.rawBytesSent();
    const times = await page.evaluate(() => {
      const paint = performance.getEntriesByType('paint').find((e) => e.name === 'first-paint');
      return { firstPaintMs: paint ? paint.startTime : null, startMs: Module.hoophopStartMs ?? null, firstFrameMs: Module.hoophopFirstFrameMs };
    });
    return { ...times, bytes, rawBytes };
  } finally {
    await context.close();
  }
}
