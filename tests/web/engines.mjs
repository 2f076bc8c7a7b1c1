// The web build in the other engines, from Debian's packages: Firefox ESR
// (puppeteer-core over WebDriver BiDi, headless) and WebKitGTK (MiniBrowser
// under WebKitWebDriver, driven by selenium-webdriver, on an X server of its
// own, with SharedArrayBuffer switched on). In each: a text typed and the
// dialog closed with OK, the banner typed to its end and the final screen
// exact against the picture the assets make (tests/e2e/picture.py); the
// dialog's close box; Escape in the pause and while the banner is typed; a
// module that does not load; ?window (the picture in the page, placed by the
// presenting rule as the page is resized, Alt+Enter taking and leaving full
// screen; in Chromium too). No end may leave an uncaught error on the page.
//
// And the site kept by its service worker: a visit without a network runs
// the program, and a new build replaces the kept copy; the web app manifest
// and its icons.
//
// Usage: node engines.mjs ENGINE SITE ARTIFACTS [SCENARIO...], ENGINE firefox,
// webkit or chromium (whose other scenarios are scenarios.mjs's); prints a
// line per scenario and exits non-zero when any failed.
import {spawn, spawnSync} from 'node:child_process';
import fs from 'node:fs';
import {createRequire} from 'node:module';
import os from 'node:os';
import path from 'node:path';
import {browser as chromiumBrowser, check, escapeInThePause, freePort, launchFirefox, root, savedCanvas, serve, sleep,
        startWebKit, waitFor, within} from './lib.mjs';

const require = createRequire(import.meta.url);
const [engine, site, artifacts, ...only] = process.argv.slice(2);
const E2E = path.join(root, 'tests/e2e');
const SIZE = {width: 1024, height: 768};  // as the desktop scenarios' screen
const PYTHON = ['python3', '/usr/bin/python3'].find(
    (p) => spawnSync(p, ['-c', 'import numpy, PIL']).status === 0) || 'python3';

function python(script, args) {
  const r = spawnSync(PYTHON, [path.join(E2E, script), ...args], {encoding: 'utf8'});
  return {ok: r.status === 0, out: (r.stdout || '') + (r.stderr || '')};
}


// What the scenarios ask of a browser, the same for each engine:
// open(url), run(fn, ...args) in the page, click(x, y) in the viewport,
// press(key) / type(text) / down(key) / up(key), close().
async function firefox() {
  const browser = await launchFirefox(SIZE);
  let page = null;
  const errors = [];
  return {
    name: 'firefox',
    errors,
    async open(url) {
      if (page) await page.close();
      page = await browser.newPage();
      await page.setViewport(SIZE);
      page.on('pageerror', (e) => errors.push(String(e && e.message || e)));
      await page.goto(url);
    },
    run: (fn, ...args) => page.evaluate(fn, ...args),
    resize: (width, height) => page.setViewport({width, height}),
    click: (x, y) => page.mouse.click(x, y),
    press: (key) => page.keyboard.press(key),
    type: (text) => page.keyboard.type(text),
    down: (key) => page.keyboard.down(key),
    up: (key) => page.keyboard.up(key),
    close: () => browser.close(),
  };
}

async function chromium() {
  const browser = await chromiumBrowser();
  const context = await browser.newContext({viewport: SIZE, deviceScaleFactor: 1});
  let page = null;
  const errors = [];
  return {
    name: 'chromium',
    errors,
    async open(url) {
      if (page) await page.close();
      page = await context.newPage();
      page.on('pageerror', (e) => errors.push(e.message));
      await page.goto(url);
    },
    offline: (yes) => context.setOffline(yes),
    run: (fn, ...args) => page.evaluate(fn, args.length > 1 ? args : args[0]),
    resize: (width, height) => page.setViewportSize({width, height}),
    click: (x, y) => page.mouse.click(x, y),
    press: (key) => page.keyboard.press(key),
    type: (text) => page.keyboard.type(text),
    down: (key) => page.keyboard.down(key),
    up: (key) => page.keyboard.up(key),
    close: () => browser.close(),
  };
}

async function webkit({sharedMemory = true} = {}) {
  const {Key, Origin} = require('selenium-webdriver');
  const {driver, stop: stopAll} = await startWebKit(SIZE, {sharedMemory});
  const KEYS = {Tab: Key.TAB, Enter: Key.ENTER, Escape: Key.ESCAPE, Shift: Key.SHIFT, Alt: Key.ALT};
  const key = (k) => KEYS[k] || k;
  const actions = () => driver.actions({async: true});
  // The page's own list of what reached it uncaught.
  const errors = [];
  return {
    name: 'webkit',
    errors,
    async open(url) {
      await driver.get(url);
    },
    async run(fn, ...args) {
      return driver.executeScript(`return (${fn}).apply(null, arguments)`, ...args);
    },
    click: (x, y) => actions().move({x: Math.round(x), y: Math.round(y), origin: Origin.VIEWPORT})
                         .press().release().perform(),
    press: (k) => actions().keyDown(key(k)).keyUp(key(k)).perform(),
    type: (text) => actions().sendKeys(text).perform(),
    down: (k) => actions().keyDown(key(k)).perform(),
    up: (k) => actions().keyUp(key(k)).perform(),
    async close() {
      try {
        await within(10000, 'closing MiniBrowser', driver.quit());
      } finally {
        stopAll();
      }
    },
  };
}

// Polls `fn` here until it resolves to something truthy.
async function until(what, fn, seconds = 20) {
  const deadline = Date.now() + seconds * 1000;
  for (;;) {
    const value = await within(10000, what, fn());
    if (value) return value;
    if (Date.now() > deadline) throw new Error(what + ': not within ' + seconds + ' s');
    await sleep(200);
  }
}

const pageState = (b) => b.run(() => document.body.dataset.state);

// The program started from the start screen; its mode the screen's (full
// screen), or with `inPage` the page's size as it is.
async function startProgram(b, url, {inPage = false} = {}) {
  await b.open(url);
  await waitFor(b, 'the start screen', () => document.body.dataset.state === 'ready' ||
                                              document.body.dataset.state === 'failed');
  const message = await b.run(() => document.getElementById('message').textContent);
  check(await pageState(b) === 'ready', 'the page is not ready: ' + message);
  await b.click(10, 10);
  await waitFor(b, 'the dialog', () => document.body.dataset.state !== 'starting' &&
                                       (document.body.dataset.state !== 'running' ||
                                        performance.getEntriesByName('quorbel-first-frame').length > 0));
  check(await pageState(b) === 'running',
        'not running: ' + await b.run(() => document.getElementById('message').textContent));
  const mode = await b.run(() => [document.getElementById('screen').width, document.getElementById('screen').height]);
  const want = inPage ? await b.run(() => [document.getElementById('stage').clientWidth,
                                           document.getElementById('stage').clientHeight])
                      : [SIZE.width, SIZE.height];
  check(mode[0] === want[0] && mode[1] === want[1],
        'the display mode is ' + mode.join(' x ') + ', not ' + want.join(' x '));
  await sleep(300);  // the dialog painted
}

// Nothing reached the page uncaught, as the browser and as the page saw it.
async function noUncaught(b, what) {
  await sleep(300);  // an error thrown at the end is reported just after it
  const seen = [...b.errors, ...await b.run(() => window.quorbelUncaught || [])];
  check(seen.length === 0, `${what}: uncaught on the page: ${JSON.stringify(seen)}`);
}

async function endsWithZero(b, what, {press = true} = {}) {
  if (press) await b.press('Escape');
  await waitFor(b, what + ': the end', () => ['ended', 'crashed', 'failed'].includes(document.body.dataset.state), 30);
  const end = await b.run(() => ({state: document.body.dataset.state, code: document.body.dataset.exitCode,
                                  message: document.getElementById('message').textContent}));
  check(end.state === 'ended' && end.code === '0', `${what}: the program did not end with 0: ${JSON.stringify(end)}`);
  await noUncaught(b, what);
}

async function finalScreen(b, art, text, seconds = 40) {
  fs.writeFileSync(path.join(art, 'expected-text'), text);
  const deadline = Date.now() + seconds * 1000;
  let last;
  do {
    await savedCanvas(b, path.join(art, 'final.png'));
    last = python('check.py', ['final', '--assets', site, '--text', path.join(art, 'expected-text'),
                               '--shot', path.join(art, 'final.png'), '--out', art]);
    if (last.ok) return;
    await sleep(500);
  } while (Date.now() < deadline);
  throw new Error('the final screen is not the expected one: ' + last.out.trim().slice(-300));
}

// Where the page has put the canvas: x, y, width, height in CSS pixels.
const canvasPlace = (b) => b.run(() => {
  const s = document.getElementById('screen').style;
  return [s.left, s.top, s.width, s.height].map((v) => parseFloat(v));
});

async function altEnter(b) {
  await b.down('Alt');
  await b.press('Enter');
  await b.up('Alt');
}

const scenarios = {
  // ?window: the picture in the page without full screen, the mode the
  // page's size; the page resized places it by the presenting rule (the
  // largest whole factor that fits, centred; fitted where none fits);
  // Alt+Enter takes full screen and leaves it without ending the program.
  async in_window({b, url, art}) {
    await startProgram(b, url + '?window', {inPage: true});
    check(await b.run(() => document.fullscreenElement === null), 'the page asked for full screen');
    await b.press('Escape');  // the dialog: Cancel
    await finalScreen(b, art, 'TYPIST@EXAMPLE.COM');
    if (b.resize) {
      const cases = [[2048, 1536, [0, 0, 2048, 1536]], [1500, 1000, [238, 116, 1024, 768]],
                     [800, 700, [0, 50, 800, 600]], [SIZE.width, SIZE.height, [0, 0, SIZE.width, SIZE.height]]];
      for (const [width, height, want] of cases) {
        await b.resize(width, height);
        const seen = await until(`the canvas placed in ${width} x ${height}`, async () => {
          const place = await canvasPlace(b);
          return place.every((v, i) => v === want[i]) && place;
        }, 10).catch(async () => canvasPlace(b));
        check(seen.every((v, i) => v === want[i]),
              `in ${width} x ${height} the canvas is at ${JSON.stringify(seen)}, not ${JSON.stringify(want)}`);
      }
      const mode = await b.run(() => [document.getElementById('screen').width, document.getElementById('screen').height]);
      check(mode[0] === SIZE.width && mode[1] === SIZE.height, 'the mode changed: ' + mode.join(' x '));
    }
    await altEnter(b);
    await waitFor(b, 'full screen after Alt+Enter', () => document.fullscreenElement !== null, 10);
    await altEnter(b);
    await waitFor(b, 'full screen left after Alt+Enter', () => document.fullscreenElement === null, 10);
    await sleep(500);
    check(await pageState(b) === 'running', 'leaving full screen by Alt+Enter ended the program');
    await finalScreen(b, art, 'TYPIST@EXAMPLE.COM', 10);
    await endsWithZero(b, 'Escape after Alt+Enter twice');
  },

  // Typed with capitals and a new line, closed with OK, the banner typed to
  // its end: the last picture exact; Escape ends the program with 0.
  async type_and_banner({b, url, art}) {
    await startProgram(b, url);
    await b.press('Tab');
    await b.type('hello world');
    await b.press('Enter');
    await b.type('line two');
    await b.down('Shift');
    await b.press('Tab');
    await b.up('Shift');
    await b.press('Enter');
    await finalScreen(b, art, 'HELLO WORLD\r\nLINE TWO');
    const sounds = await b.run(() => window.quorbelSounds);
    check(sounds >= 20, `the banner's sounds were not all played (${sounds})`);
    await endsWithZero(b, 'Escape after the banner');
  },

  // The dialog's close box keeps the text, as OK does.
  async close_box({b, url, art}) {
    await startProgram(b, url);
    await b.press('Tab');
    await b.type('closed');
    await sleep(200);
    const shot = await savedCanvas(b, path.join(art, 'dialog.png'));
    let right = -1;
    for (let x = 0; x < shot.width; ++x) {
      const o = (8 * shot.width + x) * 4;
      if (shot.rgba[o] === 0 && shot.rgba[o + 1] === 0 && shot.rgba[o + 2] === 128) right = x;
    }
    check(right > 0, 'no caption on the screen');
    await b.click(right - 8, 10);
    await finalScreen(b, art, 'CLOSED');
    await endsWithZero(b, 'Escape after the banner');
  },

  // Escape in the dialog is Cancel; Escape in the pause ends the program
  // before the flip.
  async escape_during_pause({b, url, art}) {
    await startProgram(b, url);
    await b.run(escapeInThePause);
    await b.press('Escape');  // the dialog: Cancel
    await waitFor(b, 'the pause before the flip', () => window.quorbelPauseEscape !== null, 30);
    await endsWithZero(b, 'Escape in the pause', {press: false});
    await savedCanvas(b, path.join(art, 'last.png'));
    const r = python('check.py', ['blank', '--shot', path.join(art, 'last.png')]);
    check(r.ok, 'the screen showed more than one colour (the flip, or no full screen yet): ' + r.out.slice(-200));
  },

  async escape_while_typing({b, url}) {
    await startProgram(b, url);
    await b.press('Escape');
    await waitFor(b, 'the banner', () => window.quorbelSounds >= 8, 20);
    await endsWithZero(b, 'Escape while the banner is typed');
    const sounds = await b.run(() => window.quorbelSounds);
    check(sounds < 20, `the banner's first line was finished (${sounds} sounds)`);
  },

  // A module that does not compile: the page says the program stopped, and
  // nothing is left uncaught.
  async broken_module({b}) {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'quorbel-web-'));
    try {
      fs.cpSync(site, folder, {recursive: true});
      fs.writeFileSync(path.join(folder, 'quorbel.wasm'), 'not a module');
      const server = await serve(folder);
      try {
        await b.open(server.url);
        await waitFor(b, 'the start screen', () => document.body.dataset.state === 'ready');
        await b.click(10, 10);
        await waitFor(b, 'the end', () => ['ended', 'crashed', 'failed'].includes(document.body.dataset.state));
        const end = await b.run(() => ({state: document.body.dataset.state,
                                        message: document.getElementById('message').textContent}));
        check(end.state === 'crashed' && end.message.startsWith('The program stopped unexpectedly: '),
              'a module that does not compile: ' + JSON.stringify(end));
        await noUncaught(b, 'a module that does not compile');
      } finally {
        server.stop();
      }
    } finally {
      fs.rmSync(folder, {recursive: true, force: true});
    }
  },
};

// The site on a port of its own, so that a later server on the same port is
// the same origin (the same service worker, the same kept copy).
function serveOn(folder, port) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', [path.join(root, 'scripts/serve-web.py'), folder],
                         {env: {...process.env, PORT: String(port)}, stdio: ['ignore', 'pipe', 'inherit']});
    let out = '';
    server.stdout.on('data', (chunk) => {
      out += chunk;
      if (/on http:/.test(out)) resolve({url: `http://127.0.0.1:${port}/`, stop: () => new Promise((done) => {
        server.on('exit', done);
        server.kill();
      })});
    });
    server.on('exit', (code) => reject(new Error('serve-web.py ended with ' + code + ': ' + out)));
  });
}

// The names of the caches the site keeps, once its service worker is active.
const keptCaches = (b) => b.run(async () => {
  if (!navigator.serviceWorker) return null;
  const registration = await navigator.serviceWorker.ready;
  if (!registration.active || registration.active.state !== 'activated') return null;
  const names = (await caches.keys()).filter((n) => n.startsWith('quorbel-'));
  const counts = [];
  for (const name of names) counts.push((await (await caches.open(name)).keys()).length);
  return {names, counts};
});

// The version the folder's service worker names.
const versionOf = (folder) =>
  fs.readFileSync(path.join(folder, 'service-worker.js'), 'utf8').match(/const VERSION = '([0-9a-f]+)'/)[1];

scenarios.offline = async ({b, art}) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'quorbel-web-'));
  const port = await freePort();
  let server = null;
  const offline = async (yes) => {
    if (yes && server) {
      await server.stop();
      server = null;
    }
    if (b.offline) await b.offline(yes);
    if (!yes) server = await serveOn(folder, port);
  };
  try {
    fs.cpSync(site, folder, {recursive: true});
    const files = fs.readdirSync(folder, {recursive: true}).filter((f) => fs.statSync(path.join(folder, f)).isFile());
    await offline(false);
    const url = server.url;
    // The first visit: the service worker keeps every file of the site.
    await b.open(url);
    const first = await until('the kept copy', async () => {
      const kept = await keptCaches(b);
      return kept && kept.counts.length === 1 && kept.counts[0] >= files.length ? kept : null;
    }, 20);
    check(first.names[0] === 'quorbel-' + versionOf(folder), 'the kept copy: ' + JSON.stringify(first));

    // Without a network the whole program runs: the dialog cancelled, the
    // banner typed to its end with the kept assets, Escape.
    await offline(true);
    await startProgram(b, url);
    await b.press('Escape');
    await finalScreen(b, art, 'TYPIST@EXAMPLE.COM');
    await endsWithZero(b, 'Escape after the banner, offline');

    // A new build: the next visit with a network replaces the kept copy.
    const index = path.join(folder, 'index.html');
    fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace('<title>', '<meta name="build" content="next">\n<title>'));
    const r = spawnSync('cmake', ['-DFOLDER=' + folder, '-DTEMPLATE=' + path.join(root, 'platform/web/page/service-worker.js.in'),
                                  '-P', path.join(root, 'platform/web/web_site_worker.cmake')], {encoding: 'utf8'});
    check(r.status === 0, 'writing the service worker: ' + r.stderr);
    const next = 'quorbel-' + versionOf(folder);
    check(next !== first.names[0], 'a changed page made the same version');
    await offline(false);
    await b.open(url);
    await until('the new kept copy', async () => {
      const kept = await keptCaches(b);
      return kept && kept.names.length === 1 && kept.names[0] === next && kept.counts[0] >= files.length;
    }, 20);
    await offline(true);
    await b.open(url);
    await waitFor(b, 'the start screen', () => document.body.dataset.state === 'ready');
    check(await b.run(() => !!document.querySelector('meta[name=build][content=next]')),
          'offline, the page is not the new build\'s');
  } finally {
    if (b.offline) await b.offline(false);
    if (server) await server.stop();
    fs.rmSync(folder, {recursive: true, force: true});
  }
};

// Installable: the page names a web app manifest with the program's name,
// full screen, colours and icons of 192 and 512 pixels that are there.
scenarios.manifest = async ({b, url}) => {
  await b.open(url);
  const seen = await b.run(async () => {
    const link = document.querySelector('link[rel=manifest]');
    if (!link) return {error: 'no manifest link'};
    const response = await fetch(link.href);
    const manifest = await response.json();
    const icons = [];
    for (const icon of manifest.icons || []) {
      const image = new Image();
      image.src = new URL(icon.src, link.href).href;
      await image.decode().catch(() => {});
      icons.push({sizes: icon.sizes, type: icon.type, width: image.naturalWidth, height: image.naturalHeight});
    }
    return {type: response.headers.get('content-type'), manifest, icons};
  });
  check(!seen.error, seen.error);
  const m = seen.manifest;
  check(seen.type === 'application/manifest+json', 'the manifest is sent as ' + seen.type);
  check(m.name === 'Quorbel' && m.short_name === 'Quorbel' && m.display === 'fullscreen' &&
        /^#[0-9a-f]{6}$/i.test(m.theme_color) && /^#[0-9a-f]{6}$/i.test(m.background_color) && m.start_url,
        'the manifest: ' + JSON.stringify(m));
  for (const size of [192, 512]) {
    check(seen.icons.some((i) => i.sizes === `${size}x${size}` && i.type === 'image/png' &&
                                 i.width === size && i.height === size),
          `no icon of ${size} x ${size}: ${JSON.stringify(seen.icons)}`);
  }
};

// WebKitGTK without SharedArrayBuffer switched on: the page is isolated,
// and says that the browser withholds shared memory, and what would work.
if (engine === 'webkit') {
  scenarios.shared_memory_withheld = async ({url}) => {
    const plain = await webkit({sharedMemory: false});
    try {
      await plain.open(url);
      await waitFor(plain, 'the start screen', () => document.body.dataset.state === 'failed' ||
                                                  document.body.dataset.state === 'ready');
      const seen = await plain.run(() => ({state: document.body.dataset.state, isolated: window.crossOriginIsolated,
                                           message: document.getElementById('message').textContent,
                                           start: !document.getElementById('start').hidden}));
      check(seen.isolated && seen.state === 'failed' && !seen.start, 'the page: ' + JSON.stringify(seen));
      check(seen.message.startsWith('This browser withholds the shared memory (SharedArrayBuffer)') &&
            seen.message.includes('JSC_useSharedArrayBuffer=1'), 'the page says: ' + seen.message);
    } finally {
      await plain.close();
    }
  };
}

const open = {firefox, webkit, chromium}[engine];
if (!open) {
  console.error('usage: node engines.mjs firefox|webkit|chromium SITE ARTIFACTS [SCENARIO...]');
  process.exit(2);
}
// Chromium's other scenarios are scenarios.mjs's.
const names = only.length ? only : engine === 'chromium' ? ['offline', 'manifest', 'in_window'] : Object.keys(scenarios);
const server = await serve(site);
let failed = 0;
let b;
try {
  b = await within(60000, 'starting ' + engine, open());
} catch (e) {
  console.log(`${engine}: FAILED: the browser did not start: ${e.message}`);
  server.stop();
  process.exit(1);
}
for (const name of names) {
  const art = path.join(artifacts, name);
  fs.rmSync(art, {recursive: true, force: true});
  fs.mkdirSync(art, {recursive: true});
  b.errors.length = 0;
  const began = Date.now();
  try {
    if (!scenarios[name]) throw new Error('no scenario named ' + name);
    await within(120000, name, scenarios[name]({b, url: server.url, art}));
    console.log(`${engine}/${name}: passed (${((Date.now() - began) / 1000).toFixed(1)} s)`);
  } catch (e) {
    ++failed;
    fs.writeFileSync(path.join(art, 'failure'), String(e.stack || e));
    console.log(`${engine}/${name}: FAILED: ${e.message}`);
  }
}
await within(20000, 'closing ' + engine, b.close()).catch((e) => console.error(e.message));
server.stop();
console.log(`${names.length - failed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
