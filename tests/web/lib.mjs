// What the browser scenarios share: the page served by scripts/serve-web.py
// on a free port, the system's Chromium and Firefox ESR headless and
// WebKitGTK on an X server of its own, the page started by a click, the
// canvas read back through its own pixels, and Escape in the program's
// pause.
import fs from 'node:fs';
import {spawn, spawnSync} from 'node:child_process';
import {createRequire} from 'node:module';
import net from 'node:net';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const require = createRequire(import.meta.url);
const {chromium} = require('playwright-core');
export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

// Serves `folder`; resolves to {url, stop}.
export function serve(folder) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', [path.join(root, 'scripts/serve-web.py'), folder],
                         {env: {...process.env, PORT: '0'}, stdio: ['ignore', 'pipe', 'inherit']});
    let out = '';
    server.stdout.on('data', (chunk) => {
      out += chunk;
      const found = out.match(/on (http:\/\/[^\s]+)/);
      if (found) resolve({url: found[1], stop: () => server.kill()});
    });
    server.on('exit', (code) => reject(new Error('serve-web.py ended with ' + code + ': ' + out)));
  });
}

// Serves `folder` as a static host does: no headers of ours.
export function servePlain(folder) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', ['-m', 'http.server', '--bind', '127.0.0.1', '--directory', folder, '0'],
                         {stdio: ['ignore', 'pipe', 'ignore']});
    let out = '';
    server.stdout.on('data', (chunk) => {
      out += chunk;
      const found = out.match(/\((http:\/\/[^\s)]+)\)/);
      if (found) resolve({url: found[1], stop: () => server.kill()});
    });
    server.on('exit', (code) => reject(new Error('http.server ended with ' + code + ': ' + out)));
  });
}

export async function browser() {
  return chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--autoplay-policy=no-user-gesture-required', '--no-sandbox'],
  });
}

export async function openPage(b, url, {width = 640, height = 480, serviceWorkers = 'allow'} = {}) {
  const context = await b.newContext({viewport: {width, height}, deviceScaleFactor: 1, serviceWorkers});
  const page = await context.newPage();
  page.on('console', (m) => console.error('console:', m.text()));
  // What reached the page uncaught (no end of the program may leave any).
  page.uncaught = [];
  page.on('pageerror', (e) => {
    page.uncaught.push(e.message);
    console.error('page error:', e.message);
  });
  await page.goto(url);
  await page.waitForFunction(() => document.body.dataset.state && document.body.dataset.state !== 'starting');
  return page;
}

export async function state(page) {
  return page.evaluate(() => document.body.dataset.state);
}

// Clicks the start screen; resolves once the program runs.
export async function start(page) {
  await page.mouse.click(10, 10);
  await page.waitForFunction(() => document.body.dataset.state !== 'ready' &&
                                   document.body.dataset.state !== 'starting');
}

// Waits for `pattern` in the program's output; returns the line.
export async function waitForLog(page, pattern, timeout = 20000) {
  const handle = await page.waitForFunction((source) => {
    const re = new RegExp(source);
    return (window.quorbelLog || []).find((line) => re.test(line)) || null;
  }, pattern.source, {timeout});
  return handle.jsonValue();
}

export async function waitForEnd(page, timeout = 30000) {
  await page.waitForFunction(() => ['ended', 'crashed', 'failed'].includes(document.body.dataset.state),
                             null, {timeout});
  return page.evaluate(() => ({state: document.body.dataset.state,
                               code: document.body.dataset.exitCode,
                               message: document.getElementById('message').textContent}));
}

// In the page: the canvas's pixels, RGBA exactly as drawn, in base64.
const canvasInPage = () => {
  const c = document.getElementById('screen');
  const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  let s = '';
  for (let i = 0; i < d.length; i += 8192) s += String.fromCharCode.apply(null, d.subarray(i, i + 8192));
  return {width: c.width, height: c.height, data: btoa(s)};
};
const shotOf = ({width, height, data}) => ({width, height, rgba: Buffer.from(data, 'base64')});

// The canvas's pixels (a playwright page): {width, height, rgba}.
export async function canvasPixels(page) {
  return shotOf(await page.evaluate(canvasInPage));
}

// A shot of canvasPixels' kind into a PNG file.
export function savePng(shot, file) {
  const raw = file + '.rgba';
  fs.writeFileSync(raw, shot.rgba);
  const r = spawnSync('convert', ['-size', `${shot.width}x${shot.height}`, '-depth', '8', 'rgba:' + raw, file]);
  fs.unlinkSync(raw);
  check(r.status === 0, 'convert failed: ' + r.stderr);
  return shot;
}

// The canvas of a browser of engines.mjs's kind (`b.run` runs a function in
// the page) into a PNG file; its pixels.
export async function savedCanvas(b, file) {
  return savePng(shotOf(await b.run(canvasInPage)), file);
}

// Polls `fn` in the page of such a browser until it returns something
// truthy; each look bounded too.
export async function waitFor(b, what, fn, seconds = 20, ...args) {
  const deadline = Date.now() + seconds * 1000;
  for (;;) {
    const value = await within(10000, what, b.run(fn, ...args));
    if (value) return value;
    if (Date.now() > deadline) throw new Error(what + ': not within ' + seconds + ' s');
    await sleep(100);
  }
}

// Firefox ESR headless, driven by puppeteer-core over WebDriver BiDi, its
// screen (and so full screen) `size`; sound without a gesture, full screen
// without its transitions and warning; `prefs` added.
export function launchFirefox(size, prefs = {}) {
  const puppeteer = require('puppeteer-core');
  return puppeteer.launch({
    browser: 'firefox',
    executablePath: process.env.FIREFOX || '/usr/bin/firefox-esr',
    headless: true,
    env: {...process.env, MOZ_HEADLESS_WIDTH: String(size.width), MOZ_HEADLESS_HEIGHT: String(size.height)},
    extraPrefsFirefox: {'media.autoplay.default': 0, 'media.autoplay.block-webaudio': false,
                        'full-screen-api.transition-duration.enter': '0 0',
                        'full-screen-api.transition-duration.leave': '0 0',
                        'full-screen-api.warning.timeout': 0, ...prefs},
  });
}

export function check(condition, what) {
  if (!condition) throw new Error(what);
}

// Records the page's audio output from now on (what its output node sends
// to the speakers), one channel of 32-bit floats. The recorder runs on the
// audio thread (an AudioWorklet) and posts each block to the page, so that
// a busy page receives the blocks late but loses none of them (a
// ScriptProcessorNode, run on the page's thread, drops what arrives while
// the page is busy).
export async function captureAudio(page) {
  await page.evaluate(async () => {
    const {context, output} = window.quorbelAudio;
    // Each block with its first frame on the context's clock (the first
    // blocks after the tap is connected may not be rendered) and the moment
    // it was rendered (the system's clock, to the microsecond where the
    // browser has Temporal, else to the ms: a worklet has no performance.now).
    const code = `registerProcessor('quorbel-capture', class extends AudioWorkletProcessor {
      process(inputs) {
        const channel = inputs[0] && inputs[0][0];
        const now = typeof Temporal == 'object' ? Number(Temporal.Now.instant().epochNanoseconds) / 1e6 : Date.now();
        this.port.postMessage([currentFrame, channel ? new Float32Array(channel) : new Float32Array(128), now]);
        return true;
      }
    });`;
    const url = URL.createObjectURL(new Blob([code], {type: 'text/javascript'}));
    await context.audioWorklet.addModule(url);
    URL.revokeObjectURL(url);
    const tap = new AudioWorkletNode(context, 'quorbel-capture',
                                     {numberOfInputs: 1, numberOfOutputs: 1, channelCount: 1,
                                      channelCountMode: 'explicit'});
    const chunks = [];
    // The system's clock less the page's.
    const system = (typeof Temporal == 'object' ? Number(Temporal.Now.instant().epochNanoseconds) / 1e6
                                                 : Date.now()) - performance.now();
    window.quorbelCapture = {chunks, rate: context.sampleRate, tap, system};
    tap.port.onmessage = (e) => chunks.push(e.data);
    output.connect(tap);
    tap.connect(context.destination);
  });
}

// The capture so far: {rate, samples (raw little-endian f32), rendered:
// for each block of 128 frames, when the graph rendered it on the page's
// clock (ms; null where a block is missing)}.
export async function capturedAudio(page) {
  const {rate, data, rendered} = await page.evaluate(() => {
    const {chunks, rate, system} = window.quorbelCapture;
    // The blocks at their frames, silence where one is missing.
    const first = chunks.length ? chunks[0][0] : 0;
    const last = chunks.length ? chunks[chunks.length - 1] : [0, []];
    const all = new Float32Array(last[0] + last[1].length - first);
    const rendered = new Array(Math.ceil(all.length / 128)).fill(null);
    for (const [frame, block, at] of chunks) {
      all.set(block, frame - first);
      rendered[(frame - first) >> 7] = at - system;
    }
    const bytes = new Uint8Array(all.buffer);
    let s = '';
    for (let i = 0; i < bytes.length; i += 8192) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
    return {rate, data: btoa(s), rendered};
  });
  return {rate, samples: Buffer.from(data, 'base64'), rendered};
}

// In the page: Escape as soon as the program is in its pause. The program
// prints its picture off screen (its text, then the display mode's line
// twice) and pauses a second before the flip: once the page has been told
// of the second line's last glyph, the page itself presses Escape, a key's
// events on the element that has the focus as a person's key would be,
// which the program takes as it takes any key. The moment is the
// program's: no round trip of a driver (in WebKitGTK each one through the
// driver and the browser) comes between, and no fixed gap after the first
// Escape, which under load ends before the program has even taken its full
// screen.
export const escapeInThePause = () => {
  let drawn = '';
  window.quorbelPauseEscape = null;
  window.addEventListener('quorbel-drawn', function seen(e) {
    drawn += e.detail;
    if ((drawn.match(/BPS/g) || []).length < 2) return;
    window.removeEventListener('quorbel-drawn', seen);
    const target = document.activeElement || document.body;
    for (const type of ['keydown', 'keyup']) {
      target.dispatchEvent(new KeyboardEvent(type, {key: 'Escape', code: 'Escape', keyCode: 27, bubbles: true,
                                                    cancelable: true, composed: true}));
    }
    window.quorbelPauseEscape = performance.now();
  });
};

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Resolves `promise`, or fails after `ms` with `what`.
export function within(ms, what, promise) {
  let timer;
  return Promise.race([promise, new Promise((resolve, reject) => {
    timer = setTimeout(() => reject(new Error(what + ': no answer in ' + ms / 1000 + ' s')), ms);
  })]).finally(() => clearTimeout(timer));
}

// A free port on this machine, for WebKitWebDriver.
export function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.listen(0, '127.0.0.1', () => {
      const {port} = server.address();
      server.close(() => resolve(port));
    });
    server.on('error', reject);
  });
}

// An X server of our own on a free display from 100 up (as scripts/xvfb.sh
// chooses: away from the low numbers a compositor's XWayland takes).
export async function startXvfb(screen) {
  const offset = Math.floor(Math.random() * 100);
  for (let i = 0; i < 100; i++) {
    const n = 100 + (offset + i) % 100;
    if (fs.existsSync(`/tmp/.X${n}-lock`)) continue;
    const started = await new Promise((resolve) => {
      const x = spawn('Xvfb', [':' + n, '-displayfd', '3', '-screen', '0', screen, '-nolisten', 'tcp'],
                      {stdio: ['ignore', 'ignore', 'ignore', 'pipe']});
      let out = '';
      x.stdio[3].on('data', (chunk) => {
        out += chunk;
        if (out.includes('\n')) resolve({display: ':' + out.trim(), stop: () => x.kill()});
      });
      x.on('exit', () => resolve(null));
    });
    if (started) return started;
  }
  throw new Error('no Xvfb would start on a display from 100 to 199');
}

// MiniBrowser under WebKitWebDriver on an Xvfb of its own, its window
// `size`; without `sharedMemory` WebKitGTK withholds SharedArrayBuffer.
// Gives the driver, the X server and stop() for both.
export async function startWebKit(size, {sharedMemory = true} = {}) {
  const {Builder} = require('selenium-webdriver');
  const x = await startXvfb('1280x800x24');
  const port = await freePort();
  const driverProcess = spawn('WebKitWebDriver', ['--port=' + port], {
    env: {...process.env, DISPLAY: x.display, JSC_useSharedArrayBuffer: sharedMemory ? '1' : '0'},
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  driverProcess.stderr.on('data', () => {});
  const stop = () => {
    driverProcess.kill();
    x.stop();
  };
  let driver;
  try {
    // The driver listens once it has started: try until it answers.
    const deadline = Date.now() + 20000;
    for (;;) {
      try {
        driver = await within(20000, 'WebKitWebDriver', new Builder()
            .usingServer('http://127.0.0.1:' + port)
            .withCapabilities({browserName: 'MiniBrowser', 'webkitgtk:browserOptions': {
              binary: '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser', args: ['--automation']}})
            .build());
        break;
      } catch (e) {
        if (Date.now() > deadline) throw e;
        await sleep(300);
      }
    }
    await driver.manage().window().setRect({x: 0, y: 0, ...size});
  } catch (e) {
    stop();
    throw e;
  }
  return {driver, x, stop};
}
