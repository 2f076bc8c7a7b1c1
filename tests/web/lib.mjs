// What the browser scenarios share: the page served by scripts/serve-web.py
// on a free port, the system's Chromium headless, the page started by a
// click, and the canvas read back through its own pixels.
import fs from 'node:fs';
import {spawn} from 'node:child_process';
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

// The canvas's pixels, RGBA, exactly as drawn.
export async function canvasPixels(page) {
  const {width, height, data} = await page.evaluate(() => {
    const c = document.getElementById('screen');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let s = '';
    for (let i = 0; i < d.length; i += 8192) s += String.fromCharCode.apply(null, d.subarray(i, i + 8192));
    return {width: c.width, height: c.height, data: btoa(s)};
  });
  return {width, height, rgba: Buffer.from(data, 'base64')};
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
