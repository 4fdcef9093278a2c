import puppeteer from 'puppeteer-core';
const extra = process.argv.slice(2);
const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true, args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', ...extra] });
const page = await browser.newPage();
await page.setContent('<canvas></canvas>');
const n = await page.evaluate(() => new Promise((ok) => { let n = 0; const t0 = performance.now(); const f = () => { n++; if (performance.now() - t0 < 2000) requestAnimationFrame(f); else ok(n / 2); }; requestAnimationFrame(f); }));
console.log(extra.join(' '), 'rAF per s:', n);
await browser.close();
