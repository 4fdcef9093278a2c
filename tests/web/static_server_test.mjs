// The browser test's file server hands out files of its folder and nothing outside it.
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, realpathSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, relative } from 'node:path';
import { get } from 'node:http';
import { after, test } from 'node:test';
import { fileFor, serveFolder } from './static_server.mjs';

const top = mkdtempSync(join(tmpdir(), 'hoophop-serve-'));
const root = join(top, 'site');
mkdirSync(join(root, 'sub'), { recursive: true });
writeFileSync(join(root, 'index.html'), '<p>game</p>');
writeFileSync(join(root, 'sub', 'index.html'), '<p>sub</p>');
writeFileSync(join(root, 'index.wasm'), Buffer.from([0, 97, 115, 109]));
writeFileSync(join(top, 'secret.txt'), 'not for the page');
symlinkSync(join(top, 'secret.txt'), join(root, 'link.txt'));
after(() => rmSync(top, { recursive: true, force: true }));

test('request paths name files inside the folder only', async () => {
  const cases = [
    ['/', 'index.html'],
    ['/index.html?seed=7&size=540x960', 'index.html'],
    ['/sub/', join('sub', 'index.html')],
    ['/../secret.txt', null],
    ['/%2e%2e/secret.txt', null],
    ['/sub/..%2f..%2fsecret.txt', null],
    ['/link.txt', null],
    ['/index.html%00.png', null],
    ['/%zz', null],
    ['/sub', null],
    ['/missing.js', null],
  ];
  for (const [path, expected] of cases) {
    const found = await fileFor(root, path);
    assert.equal(found && relative(realpathSync(root), found.file), expected, path);
  }
});

test('the server sends .wasm as application/wasm and counts what it sends', async () => {
  const server = await serveFolder(root);
  try {
    const wasm = await fetch(server.url + 'index.wasm');
    assert.equal(wasm.status, 200);
    assert.equal(wasm.headers.get('content-type'), 'application/wasm');
    assert.equal((await wasm.arrayBuffer()).byteLength, 4);
    assert.equal((await fetch(server.url + '../secret.txt')).status, 404);
    assert.equal((await fetch(server.url + 'x', { method: 'POST' })).status, 405);
    assert.equal(server.bytesSent(), 4);
  } finally {
    await server.close();
  }
});

test('a precompressed twin goes out to a browser that takes its encoding, the file itself to others', async () => {
  writeFileSync(join(root, 'game.js'), 'let x = 1;');
  writeFileSync(join(root, 'game.js.br'), 'BR');
  writeFileSync(join(root, 'game.js.gz'), 'GZ');
  const server = await serveFolder(root);
  try {
    const cases = [['br, gzip', 'br', 'BR'], ['gzip', 'gzip', 'GZ'], ['identity', null, 'let x = 1;']];
    for (const [accept, encoding, body] of cases) {
      const r = await new Promise((ok) => get(server.url + 'game.js', { headers: { 'Accept-Encoding': accept } }, (res) => {
        let text = '';
        res.on('data', (d) => { text += d; });
        res.on('end', () => ok({ encoding: res.headers['content-encoding'] ?? null, type: res.headers['content-type'], text }));
      }));
      assert.deepEqual([r.encoding, r.text], [encoding, body], accept);
      assert.match(r.type, /^text\/javascript/, accept);
    }
    server.hidden.add('/game.js');
    assert.equal((await fetch(server.url + 'game.js')).status, 404);
  } finally {
    await server.close();
  }
});
