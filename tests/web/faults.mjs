// The web build in headless Chromium when the browser or the network gets in
// its way: the tab hidden and shown again (Chromium freezes a hidden tab;
// the test freezes and wakes it at random moments, in the pause and in the
// banner), the window resized while the banner is typed, a reload in the
// middle of the banner, an asset or the module cut off in the middle of its
// body, a server that answers slowly. Each time: no hang (every wait has a
// deadline), the picture whole and the program going on where it can, a
// clear message where it cannot, and no worker left running.
//
// Usage: node faults.mjs SITE ARTIFACTS [FAULT...]; prints a line per fault
// and exits non-zero when any failed. WEB_FAULTS_SEED picks the moments.
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import {browser, canvasPixels, check, root, start} from './lib.mjs';

const [siteArg, artifacts, ...only] = process.argv.slice(2);
const site = path.resolve(siteArg);
const E2E = path.join(root, 'tests/e2e');
const SIZE = {width: 1024, height: 768};
const TEXT = 'TYPIST@EXAMPLE.COM';  // the dialog's text, kept by Cancel
// The program's threads end themselves at the end: their workers go at once.
const WORKERS_GONE_MS = 1000;
let seed = Number(process.env.WEB_FAULTS_SEED || Date.now() % 100000) >>> 0 || 1;
const random = (n) => {
  seed ^= seed << 13; seed >>>= 0;
  seed ^= seed >>> 17;
  seed ^= seed << 5; seed >>>= 0;
  return seed % n;
};
const usedSeed = seed;

const PYTHON = ['python3', '/usr/bin/python3'].find(
    (p) => spawnSync(p, ['-c', 'import numpy, PIL']).status === 0) || 'python3';
function python(script, args) {
  const r = spawnSync(PYTHON, [path.join(E2E, script), ...args], {encoding: 'utf8', timeout: 60000});
  return {ok: r.status === 0, out: (r.stdout || '') + (r.stderr || '')};
}

// The site as scripts/serve-web.py serves it, each file through `fault`
// (path -> {delayMs, bytesPerSecond, cutAt} or nothing).
function serveWith(fault = () => null) {
  const types = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
                 '.wasm': 'application/wasm', '.txt': 'text/plain', '.wav': 'audio/wav',
                 '.bmp': 'image/bmp'};
  const sockets = new Set();
  const server = http.createServer(async (req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
    const file = path.join(site, path.normalize(name));
    if (!file.startsWith(site) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    const body = fs.readFileSync(file);
    const f = fault(name) || {};
    if (f.delayMs) await new Promise((resolve) => setTimeout(resolve, f.delayMs));
    res.writeHead(200, {'Content-Type': types[path.extname(name)] || 'application/octet-stream',
                        'Content-Length': body.length, 'Cache-Control': 'no-cache',
                        'Cross-Origin-Opener-Policy': 'same-origin',
                        'Cross-Origin-Embedder-Policy': 'require-corp',
                        'Cross-Origin-Resource-Policy': 'same-origin'});
    const end = f.cutAt === undefined ? body.length : Math.floor(body.length * f.cutAt);
    const chunk = f.bytesPerSecond ? Math.max(1, Math.floor(f.bytesPerSecond / 20)) : end;
    for (let at = 0; at < end; at += chunk) {
      res.write(body.subarray(at, Math.min(end, at + chunk)));
      if (f.bytesPerSecond) await new Promise((resolve) => setTimeout(resolve, 50));
    }
    // Cut off: the connection ends before the length it announced.
    if (end < body.length) res.socket.destroy();
    else res.end();
  });
  server.on('connection', (s) => {
    sockets.add(s);
    s.on('close', () => sockets.delete(s));
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({
    url: `http://127.0.0.1:${server.address().port}/`,
    stop: () => {
      for (const s of sockets) s.destroy();
      server.close();
    },
  })));
}

const workers = (page) => page.workers().length;
const pageState = (page) => page.evaluate(() => ({state: document.body.dataset.state,
                                                  code: document.body.dataset.exitCode,
                                                  message: document.getElementById('message').textContent}));
async function until(what, ms, test) {
  const deadline = Date.now() + ms;
  for (;;) {
    if (await test()) return;
    if (Date.now() > deadline) throw new Error(`${what} (within ${ms} ms)`);
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}
async function saveCanvas(page, file) {
  const shot = await canvasPixels(page);
  fs.writeFileSync(file + '.rgba', shot.rgba);
  const r = spawnSync('convert', ['-size', `${shot.width}x${shot.height}`, '-depth', '8',
                                  'rgba:' + file + '.rgba', file]);
  fs.unlinkSync(file + '.rgba');
  check(r.status === 0, 'convert failed: ' + r.stderr);
}
// The canvas checked by check.py ARGS; its output when it passes.
async function canvasCheck(page, art, name, args) {
  const shot = path.join(art, name + '.png');
  await saveCanvas(page, shot);
  return python('check.py', [...args, '--assets', site, '--shot', shot]);
}
async function waitBanner(page, art, seconds) {
  const deadline = Date.now() + seconds * 1000;
  let last;
  do {
    last = await canvasCheck(page, art, 'banner-typed', ['progress', '--expect', 'all']);
    if (last.ok) return;
    await page.waitForTimeout(300);
  } while (Date.now() < deadline);
  throw new Error('the banner was not typed to its end: ' + last.out.trim().slice(-200));
}
// The picture as far as the banner has been typed: whole.
async function checkIntact(page, art, name) {
  const r = await canvasCheck(page, art, name, ['intact', '--text', path.join(art, 'expected-text'),
                                                '--out', art]);
  check(r.ok, `the picture is not whole (${name}): ${r.out.trim().slice(-300)}`);
  return JSON.parse(r.out.trim().split('\n').pop());
}

async function newPage(b, url) {
  const context = await b.newContext({viewport: SIZE, deviceScaleFactor: 1});
  const page = await context.newPage();
  const log = [];
  page.on('pageerror', (e) => log.push('page error: ' + e.message));
  page.on('console', (m) => log.push('console: ' + m.text()));
  page.log = log;
  await page.goto(url, {timeout: 30000});
  await page.waitForFunction(() => document.body.dataset.state === 'ready', null, {timeout: 30000});
  return page;
}
// Up to the dialog, closed by Cancel: the sequence goes on with its text.
async function runProgram(page) {
  await start(page);
  await page.waitForFunction(() => performance.getEntriesByName('quorbel-first-frame').length > 0,
                             null, {timeout: 30000});
  await page.waitForTimeout(200);
  await page.keyboard.press('Escape');
}
async function endsWithZero(page, what) {
  await page.keyboard.press('Escape');
  await until(`${what}: the page did not say the program ended`, 1000,
              async () => (await pageState(page)).state !== 'running');
  const end = await pageState(page);
  check(end.state === 'ended' && end.code === '0', `${what}: the page says ${JSON.stringify(end)}`);
  await until(`${what}: ${workers(page)} workers still running after the end`, WORKERS_GONE_MS,
              () => workers(page) === 0);
}

const faults = {
  // Frozen at random moments, from the pause through the banner, and woken:
  // each time the picture is whole, the banner goes on to its end, and
  // Escape still ends it.
  async hidden_tab({b, url, art}) {
    const page = await newPage(b, url);
    fs.writeFileSync(path.join(art, 'expected-text'), TEXT);
    await runProgram(page);
    const cdp = await page.context().newCDPSession(page);
    const moments = [];
    let typed = 0;
    for (let i = 0; i < 4; ++i) {
      const wait = 300 + random(2500), away = 200 + random(1500);
      await page.waitForTimeout(wait);
      await cdp.send('Page.setWebLifecycleState', {state: 'frozen'});
      await new Promise((resolve) => setTimeout(resolve, away));
      await cdp.send('Page.setWebLifecycleState', {state: 'active'});
      await page.waitForTimeout(300);  // a frame or more
      const seen = await checkIntact(page, art, `shown-${i + 1}`);
      moments.push(`${wait}+${away} ms: ${seen.typed} typed`);
      check(seen.typed >= typed, `the banner went back from ${typed} to ${seen.typed} glyphs`);
      typed = seen.typed;
    }
    fs.writeFileSync(path.join(art, 'moments'), moments.join('\n') + '\n');
    await waitBanner(page, art, 30);
    await checkIntact(page, art, 'last');
    await endsWithZero(page, 'Escape after the tab was hidden and shown');
    return moments.join('; ');
  },

  // The window resized while the banner is typed: the program's screen is
  // the canvas's, whatever the page's size; it goes on and stays whole.
  async resize_during_banner({b, url, art}) {
    const page = await newPage(b, url);
    fs.writeFileSync(path.join(art, 'expected-text'), TEXT);
    await runProgram(page);
    await page.waitForFunction(() => window.quorbelSounds >= 5, null, {timeout: 20000});
    for (const size of [{width: 640, height: 480}, {width: 1280, height: 600}, {width: 300, height: 900},
                        SIZE]) {
      await page.setViewportSize(size);
      await page.waitForTimeout(150 + random(400));
    }
    await waitBanner(page, art, 30);
    await checkIntact(page, art, 'last');
    await endsWithZero(page, 'Escape after the resizes');
  },

  // A reload in the middle of the banner: the page is back at its start, no
  // worker of the old run is left, and the program runs again.
  async reload_during_banner({b, url, art}) {
    const page = await newPage(b, url);
    await runProgram(page);
    await page.waitForFunction(() => window.quorbelSounds >= 5 + 0, null, {timeout: 20000});
    await page.waitForTimeout(random(3000));
    await page.reload({timeout: 10000});
    await until('the page was not back at its start', 1000,
                () => page.evaluate(() => document.body.dataset.state === 'ready'));
    await until(`${workers(page)} workers of the old run still running`, WORKERS_GONE_MS,
                () => workers(page) === 0);
    await runProgram(page);
    await page.waitForTimeout(300);
    await endsWithZero(page, 'Escape after the reload');
  },

  // An asset and the module, each cut off in the middle of its body: the
  // page says which file could not be loaded, or that the program could not
  // start, offers to try again, and runs nothing.
  async cut_off({b, art}) {
    const said = [];
    for (const [file, want] of [['BaseFont.bmp', /^Could not load the file BaseFont\.bmp: /],
                                ['TWENTERSND.wav', /^Could not load the file TWENTERSND\.wav: /],
                                ['quorbel.wasm', /^The program (stopped unexpectedly|could not start): /]]) {
      const server = await serveWith((name) => name === file ? {cutAt: 0.5} : null);
      try {
        const page = await newPage(b, server.url);
        await page.mouse.click(10, 10);
        await until(`${file} cut off: the page never said it could not go on`, 20000,
                    async () => ['failed', 'crashed'].includes((await pageState(page)).state));
        const end = await pageState(page);
        check(want.test(end.message), `${file} cut off: the page says "${end.message}"`);
        check(await page.isVisible('#start'), `${file} cut off: nothing offers to try again`);
        await until(`${file} cut off: ${workers(page)} workers still running`, WORKERS_GONE_MS,
                    () => workers(page) === 0);
        said.push(end.message);
        await page.context().close();
      } finally {
        server.stop();
      }
    }
    fs.writeFileSync(path.join(art, 'messages'), said.join('\n') + '\n');
    return said.join(' | ');
  },

  // Every answer 1.5 s late and its body at 300 kB/s: the page waits, says
  // it is starting meanwhile, and the program then runs as usual.
  async slow_server({b, art}) {
    const server = await serveWith(() => ({delayMs: 1500, bytesPerSecond: 300000}));
    try {
      const context = await b.newContext({viewport: SIZE, deviceScaleFactor: 1});
      const page = await context.newPage();
      await page.goto(server.url, {timeout: 60000});
      await page.waitForFunction(() => document.body.dataset.state === 'ready', null, {timeout: 60000});
      await page.mouse.click(10, 10);
      const starting = await pageState(page);
      check(starting.state === 'starting' && starting.message === 'Starting…',
            'while the files come: ' + JSON.stringify(starting));
      await page.waitForFunction(() => performance.getEntriesByName('quorbel-first-frame').length > 0,
                                 null, {timeout: 90000});
      await page.waitForTimeout(200);
      await page.screenshot({path: path.join(art, 'dialog.png')});
      await page.keyboard.press('Escape');
      await page.waitForTimeout(300);
      await endsWithZero(page, 'Escape in the pause after a slow start');
      await context.close();
    } finally {
      server.stop();
    }
  },
};

const names = only.length ? only : Object.keys(faults);
const b = await browser();
const server = await serveWith();
let failed = 0;
console.error(`web faults: seed ${usedSeed} (again: WEB_FAULTS_SEED=${usedSeed})`);
for (const name of names) {
  const art = path.join(artifacts, name);
  fs.rmSync(art, {recursive: true, force: true});
  fs.mkdirSync(art, {recursive: true});
  const began = Date.now();
  try {
    if (!faults[name]) throw new Error('no fault named ' + name);
    // The last resort: a fault that has not ended by then fails.
    let timer;
    const note = await Promise.race([faults[name]({b, url: server.url, art}), new Promise((_, reject) => {
      timer = setTimeout(() => reject(new Error('did not end within 180 s')), 180000);
    })]);
    clearTimeout(timer);
    console.log(`web/${name}: passed (${((Date.now() - began) / 1000).toFixed(1)} s)${note ? ': ' + note : ''}`);
  } catch (e) {
    ++failed;
    fs.writeFileSync(path.join(art, 'failure'), String(e.stack || e));
    console.log(`web/${name}: FAILED: ${e.message}`);
  }
}
await b.close();
server.stop();
process.exit(failed ? 1 : 0);
