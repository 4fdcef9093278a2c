// Starts Debian's chromium headless for the browser tests, with a profile of its own that is
// thrown away afterwards, so every run meets the game as a new player would.
import { accessSync, constants, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { delimiter, join } from 'node:path';

// HOOPHOP_CHROMIUM names the browser to use; otherwise the first chromium on PATH.
export function findChromium() {
  const chosen = process.env.HOOPHOP_CHROMIUM;
  const candidates = chosen ? [chosen] : (process.env.PATH || '').split(delimiter).flatMap((dir) =>
    ['chromium', 'chromium-browser'].map((name) => join(dir, name)));
  for (const path of candidates) {
    try {
      accessSync(path, constants.X_OK);
      return path;
    } catch {
      // not this one
    }
  }
  throw new Error(chosen ? `HOOPHOP_CHROMIUM=${chosen} is not an executable file`
                         : 'no chromium on PATH (scripts/setup installs it; HOOPHOP_CHROMIUM names another)');
}

async function loadPuppeteer() {
  try {
    return (await import('puppeteer-core')).default;
  } catch (e) {
    throw new Error(`puppeteer-core is not installed in tests/web (bash scripts/setup runs npm ci there): ${e.message}`);
  }
}

export async function launchChromium() {
  const profile = mkdtempSync(join(tmpdir(), 'hoophop-chromium-'));
  const args = [
    // WebGL without a GPU
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    // the game's music and sounds start without a click first
    '--autoplay-policy=no-user-gesture-required',
    // nothing but the page under test talks to the network
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--no-first-run', '--no-default-browser-check',
    `--user-data-dir=${profile}`,
  ];
  // chromium refuses to start as root with its sandbox on
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  let browser;
  try {
    const puppeteer = await loadPuppeteer();
    browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, args, protocolTimeout: 300000 });
  } catch (e) {
    rmSync(profile, { recursive: true, force: true });
    throw e;
  }
  return {
    browser,
    async close() {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}
