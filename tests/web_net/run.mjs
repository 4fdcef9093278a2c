// Opens a test page in headless chromium and passes on its console; exits 0 when the page reports
// no failure. Sound may start without a gesture unless the URL asks for "?gesture": then the
// page is tapped, as on a phone, once it prints "READY for a tap".
// Usage: node run.mjs URL PUPPETEER_PACKAGE_JSON
import {createRequire} from 'module';
import fs from 'fs';
import os from 'os';
import path from 'path';

const [url, packageJson] = process.argv.slice(2);
const puppeteer = createRequire(packageJson)('puppeteer-core');
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'hoophop-net-'));
const args = ['--disable-background-networking', '--disable-component-update', '--disable-sync',
              '--no-first-run'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const gesture = url.endsWith('?gesture');
if (!gesture) args.push('--autoplay-policy=no-user-gesture-required');
const browser = await puppeteer.launch(
    {executablePath: '/usr/bin/chromium', headless: 'new', userDataDir: profile, args});
let failures = -1;
try {
  const page = await browser.newPage();
  let ready;
  const readyForTap = new Promise(resolve => ready = resolve);
  const done = new Promise(resolve => page.on('console', message => {
    const text = message.text();
    if (/^(PASS|FAIL|DONE)/.test(text)) console.log(text);
    if (text.startsWith('READY for a tap')) ready();
    const m = /^DONE failures=(\d+)/.exec(text);
    if (m) resolve(Number(m[1]));
  }));
  await page.goto(url);
  if (gesture) {
    await readyForTap;
    await page.touchscreen.tap(20, 20);
  }
  const limit = new Promise(resolve => setTimeout(() => resolve(-1), 60000));
  failures = await Promise.race([done, limit]);
  if (failures < 0) console.log('FAIL the page did not finish within 60 s');
} finally {
  await browser.close();
  fs.rmSync(profile, {recursive: true, force: true});
}
process.exit(failures === 0 ? 0 : 1);
