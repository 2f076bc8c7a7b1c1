// The web build as a person uses it, in headless Chromium: the start screen,
// the dialog typed into with real key events and closed, the final screen
// read from the canvas's own pixels against the picture the assets make
// (tests/e2e/picture.py), the banner's sounds found in the page's audio
// output (tests/e2e/audio.py), Escape at any moment, broken assets.
//
// Usage: node scenarios.mjs SITE ARTIFACTS [SCENARIO...]; prints a line per
// scenario and exits non-zero when any failed.
import {spawn, spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {browser, canvasPixels, captureAudio, capturedAudio, check, escapeInThePause, openPage, root, savePng, serve,
        servePlain, start, waitForEnd} from './lib.mjs';

const [site, artifacts, ...only] = process.argv.slice(2);
const E2E = path.join(root, 'tests/e2e');
const SIZE = {width: 1024, height: 768};  // as the desktop scenarios' screen
const DEFAULT_TEXT = 'TYPIST@EXAMPLE.COM';

// A Python with numpy and PIL, as tests/e2e/lib.sh finds one.
const PYTHON = ['python3', '/usr/bin/python3'].find(
    (p) => spawnSync(p, ['-c', 'import numpy, PIL']).status === 0) || 'python3';

function python(script, args) {
  const r = spawnSync(PYTHON, [path.join(E2E, script), ...args], {encoding: 'utf8'});
  return {ok: r.status === 0, out: (r.stdout || '') + (r.stderr || '')};
}

const saveCanvas = async (page, file) => savePng(await canvasPixels(page), file);

// Polls the canvas until check.py's SUBCOMMAND passes; returns its output.
async function waitScreen(page, art, name, seconds, args) {
  const deadline = Date.now() + seconds * 1000;
  let last;
  do {
    await saveCanvas(page, path.join(art, name + '.png'));
    last = python('check.py', [...args, '--shot', path.join(art, name + '.png')]);
    if (last.ok) return last.out;
    await page.waitForTimeout(300);
  } while (Date.now() < deadline);
  throw new Error(`the screen never became ${name}: ${last.out.trim().slice(-300)}`);
}

// Until the capture holds the banner's sounds in order (the sequence ran
// to its end), found with the site's own wave files.
async function waitSounds(page, art, files, seconds, extra = []) {
  const deadline = Date.now() + seconds * 1000;
  let last;
  do {
    const {rate, samples, rendered} = await capturedAudio(page);
    fs.writeFileSync(path.join(art, 'audio.f32'), samples);
    last = python('audio.py', ['--capture', path.join(art, 'audio.f32'), '--format', `f32:1:${rate}`,
                               '--key', path.join(files, 'TWSND.wav'),
                               '--carriage-return', path.join(files, 'TWENTERSND.wav'),
                               '--out', art, ...extra]);
    if (last.ok) {
      if (!extra.length) await soundSync(page, art, rate, rendered);
      return last.out;
    }
    await page.waitForTimeout(1000);
  } while (Date.now() < deadline);
  throw new Error('the banner\'s sounds were not all heard: ' + last.out.trim().slice(-300));
}

// Each key strike against its glyph, as the desktop's benchmark times them
// (bench/tools/sound_sync.py): the typewriter draws a glyph, presents it,
// and asks for the next sound at once; that sound's onset in the page's
// audio output less the glyph's Present (the program's clock, brought to
// the page's) is the offset, positive when the sound comes after. The
// onset's time is that of its frame in the graph: the time its render
// cycle began (the capture's first block of the cycle) plus the frames
// before it in the cycle. What the device adds after the graph (the
// context's outputLatency) is the browser's, as what the screen adds after
// the canvas is. Into sync.json.
async function soundSync(page, art, rate, rendered) {
  const events = JSON.parse(fs.readFileSync(path.join(art, 'audio.json'))).events;
  const {sounds, frames, programAhead} = await page.evaluate(() => window.quorbelTimings);
  const outputLatency = await page.evaluate(() => window.quorbelAudio.context.outputLatency * 1000);
  const sync = {heard: events.length, asked: sounds.length, presents: frames.length,
                program_clock_ahead_ms: programAhead, output_latency_ms: outputLatency, offsets_ms: [], strikes: []};
  // A cycle renders its blocks one right after the other.
  const cycleStart = [];
  for (let k = 0; k < rendered.length; ++k) {
    const previous = k > 0 ? cycleStart[k - 1] : null;
    cycleStart[k] = rendered[k] === null ? null
        : previous !== null && rendered[k] - rendered[k - 1] < 0.5 ? previous : k;
  }
  const frameTime = (frame) => {
    const k = Math.floor(frame / 128), first = cycleStart[k];
    return first === null || first === undefined ? null : rendered[first] + (frame - first * 128) / rate * 1000;
  };
  // Every sound was heard, in order: the i-th onset is the i-th request's.
  // A glyph's strike is the request nearest its Present, within 40 ms
  // (DirectDraw presents a blit up to a few ms after it, the typewriter asks
  // for the sound right after drawing): each Present with one.
  if (programAhead !== undefined && events.length === sounds.length) {
    const taken = new Set();
    for (const present of frames) {
      let best = -1;
      for (let i = 0; i < sounds.length; ++i) {
        const gap = Math.abs(sounds[i][0] - present);
        if (gap < 40 && !taken.has(i) && (best < 0 || gap < Math.abs(sounds[best][0] - present))) best = i;
      }
      if (best < 0) continue;
      const at = frameTime(Math.round(events[best].t * rate));
      if (at === null) continue;
      taken.add(best);
      sync.offsets_ms.push(+(at + programAhead - present).toFixed(2));
      // Where the time went: Present until the request, the request until the onset.
      sync.strikes.push([best, +(sounds[best][0] - present).toFixed(2), +(at + programAhead - sounds[best][0]).toFixed(2)]);
    }
  }
  // What the figures come from (ms): each request, each Present, each onset.
  sync.asked_ms = sounds.map((x) => +x[0].toFixed(2));
  sync.presents_ms = frames.map((t) => +t.toFixed(2));
  sync.onsets_ms = events.map((e) => {
    const at = frameTime(Math.round(e.t * rate));
    return at === null ? null : +(at + programAhead).toFixed(2);
  });
  // The graph's longest waits between two blocks (ms, and when, on the page's clock).
  const waits = [];
  for (let k = 1; k < rendered.length; ++k)
    if (rendered[k] !== null && rendered[k - 1] !== null) waits.push([+(rendered[k] - rendered[k - 1]).toFixed(2), +rendered[k].toFixed(1)]);
  sync.longest_render_waits = waits.sort((x, y) => y[0] - x[0]).slice(0, 10);
  fs.writeFileSync(path.join(art, 'sync.json'), JSON.stringify(sync));
}

async function startProgram(b, url, art) {
  const page = await openPage(b, url, SIZE);
  if (art) await page.screenshot({path: path.join(art, 'start.png')});
  check(await page.evaluate(() => document.body.dataset.state) === 'ready', 'the page is not ready');
  check(await page.textContent('#start') === 'Click to start', 'no "Click to start" on the start screen');
  await start(page);
  check(await page.evaluate(() => document.body.dataset.state) === 'running',
        'not running: ' + await page.textContent('#message'));
  await captureAudio(page);
  await page.waitForFunction(() => performance.getEntriesByName('quorbel-first-frame').length > 0);
  await page.waitForTimeout(300);  // the dialog painted
  return page;
}

async function endsWithZero(page, what, {press = true} = {}) {
  if (press) await page.keyboard.press('Escape');
  const end = await waitForEnd(page);
  check(end.state === 'ended' && end.code === '0',
        `${what}: the program did not end with code 0: ${JSON.stringify(end)}`);
  check(end.message === 'The program ended, exit code 0.', 'the end screen says: ' + end.message);
  check(await page.isVisible('#start') && await page.textContent('#start') === 'Start again',
        'the end screen offers no "Start again"');
  // Its threads ended themselves at the end: the browser ends an idle
  // worker at once, one still in a wait seconds later.
  const deadline = Date.now() + 1000;
  while (page.workers().length > 0 && Date.now() < deadline) await page.waitForTimeout(10);
  check(page.workers().length === 0, `${what}: ${page.workers().length} workers left 1 s after the end`);
  await page.waitForTimeout(200);  // an error thrown at the end is reported just after it
  check(page.uncaught.length === 0, `${what}: uncaught on the page: ${JSON.stringify(page.uncaught)}`);
}

const textFile = (art, text) => {
  fs.writeFileSync(path.join(art, 'expected-text'), text);
  return path.join(art, 'expected-text');
};

const scenarios = {
  // Typed with capitals and a new line, closed with OK; the last picture
  // exact in its glyph pixels, every sound heard in order; Escape ends it.
  async final_screen({b, url, art}) {
    const page = await startProgram(b, url, art);
    await page.screenshot({path: path.join(art, 'dialog.png')});
    await page.keyboard.press('Tab');
    await page.keyboard.type('hello world');
    await page.keyboard.press('Enter');
    await page.keyboard.type('line two');
    await page.keyboard.press('Shift+Tab');
    await page.keyboard.press('Enter');
    const text = textFile(art, 'HELLO WORLD\r\nLINE TWO');
    await waitScreen(page, art, 'final', 30, ['final', '--assets', site, '--text', text, '--out', art]);
    await waitSounds(page, art, site, 30);
    await page.screenshot({path: path.join(art, 'page.png')});
    await endsWithZero(page, 'Escape after the banner');
    // Starting again runs the program anew, up to its dialog.
    await page.click('#start');
    await page.waitForFunction(() => document.body.dataset.state !== 'starting' &&
                                     performance.getEntriesByName('quorbel-first-frame').length > 1,
                               null, {timeout: 10000});
    check(await page.evaluate(() => document.body.dataset.state) === 'running', 'no second run');
    await page.waitForTimeout(300);
    await page.keyboard.press('Escape');  // the dialog: Cancel
    await page.waitForTimeout(300);
    await endsWithZero(page, 'Escape in the pause of the second run');
  },

  // Text pasted from the browser's clipboard into the box (Ctrl+V).
  async paste({b, url, art}) {
    const page = await startProgram(b, url);
    await page.context().grantPermissions(['clipboard-read', 'clipboard-write'], {origin: url});
    await page.evaluate(() => navigator.clipboard.writeText('pasted text'));
    await page.keyboard.press('Tab');
    await page.keyboard.press('Control+V');
    await page.keyboard.press('Shift+Tab');
    await page.keyboard.press('Enter');
    const text = textFile(art, 'PASTED TEXT');
    await waitScreen(page, art, 'final', 30, ['final', '--assets', site, '--text', text, '--out', art]);
    await endsWithZero(page, 'Escape after the banner');
  },

  // The dialog's close box keeps the text, as OK does.
  async close_box({b, url, art}) {
    const page = await startProgram(b, url);
    await page.keyboard.press('Tab');
    await page.keyboard.type('closed');
    // The close box: the caption's right end, found in the canvas.
    const shot = await canvasPixels(page);
    let right = -1;
    for (let x = 0; x < shot.width; ++x) {
      const o = (8 * shot.width + x) * 4;
      if (shot.rgba[o] === 0 && shot.rgba[o + 1] === 0 && shot.rgba[o + 2] === 128) right = x;
    }
    check(right > 0, 'no caption on the screen');
    await page.mouse.click(right - 8, 10);
    const text = textFile(art, 'CLOSED');
    await waitScreen(page, art, 'final', 30, ['final', '--assets', site, '--text', text, '--out', art]);
    await endsWithZero(page, 'Escape after the banner');
  },

  // Escape in the dialog is Cancel; Escape in the pause before the flip ends
  // the program before the flip.
  async escape_during_pause({b, url, art}) {
    const page = await startProgram(b, url);
    await page.evaluate(escapeInThePause);
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => window.quorbelPauseEscape !== null, null, {timeout: 30000});
    await endsWithZero(page, 'Escape in the pause', {press: false});
    await saveCanvas(page, path.join(art, 'last.png'));
    const r = python('check.py', ['blank', '--shot', path.join(art, 'last.png')]);
    check(r.ok, 'the screen showed more than one colour (the flip, or no full screen yet): ' + r.out.slice(-200));
  },

  async escape_while_typing({b, url, art}) {
    const page = await startProgram(b, url);
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => window.quorbelSounds >= 8, null, {timeout: 20000});
    await endsWithZero(page, 'Escape while the banner is typed');
    const sounds = await page.evaluate(() => window.quorbelSounds);
    check(sounds < 20, `the banner's first line was finished (${sounds} sounds)`);
  },

  // The page's thread busy for 300 ms, six times while the banner is typed
  // (as a loaded machine or another script on the page holds it): the
  // banner goes on to its end, every sound is heard in order, and the
  // picture is exact.
  async busy_page({b, url, art}) {
    const page = await startProgram(b, url, art);
    await page.keyboard.press('Escape');  // Cancel: the sequence's own text
    await page.waitForFunction(() => window.quorbelSounds >= 3, null, {timeout: 20000});
    for (let i = 0; i < 6; ++i) {
      await page.evaluate(() => {
        const end = performance.now() + 300;
        while (performance.now() < end);
      });
      await page.waitForTimeout(700);
    }
    const text = textFile(art, DEFAULT_TEXT);
    await waitScreen(page, art, 'final', 30, ['final', '--assets', site, '--text', text, '--out', art]);
    await waitSounds(page, art, site, 30);
    await endsWithZero(page, 'Escape after the banner');
  },

  // Every core busy with a process of its own from before the start to the
  // end: the banner goes on to its end, every sound is heard in order, and
  // the picture is exact.
  async busy_cores({b, url, art}) {
    const load = busyLoad(os.availableParallelism());
    try {
      const page = await startProgram(b, url, art);
      await page.keyboard.press('Escape');  // Cancel: the sequence's own text
      const text = textFile(art, DEFAULT_TEXT);
      await waitScreen(page, art, 'final', 40, ['final', '--assets', site, '--text', text, '--out', art]);
      await waitSounds(page, art, site, 40);
      await endsWithZero(page, 'Escape after the banner');
    } finally {
      load.stop();
    }
  },
};

// COUNT busy processes of our own (as scripts/busy-load.sh makes them) until
// stop(), each ended by its id; each ends by itself should this one end
// without stopping them.
function busyLoad(count) {
  const busy = Array.from({length: count}, () =>
    spawn('bash', ['-c', 'while kill -0 $PPID 2>/dev/null; do :; done'], {stdio: 'ignore'}));
  const stop = () => {
    process.removeListener('exit', stop);
    for (const p of busy) if (p.exitCode === null && p.signalCode === null) p.kill('SIGKILL');
  };
  process.on('exit', stop);
  return {stop};
}

// A static host that sends no headers: the service worker beside the page
// adds them, and the program runs.
scenarios.static_host = async ({b, art}) => {
  const plain = await servePlain(site);
  try {
    const page = await openPage(b, plain.url, SIZE);
    await page.waitForFunction(() => document.body.dataset.state === 'ready' && window.crossOriginIsolated,
                               null, {timeout: 15000});
    await start(page);
    await page.waitForFunction(() => performance.getEntriesByName('quorbel-first-frame').length > 0);
    await page.screenshot({path: path.join(art, 'dialog.png')});
    await page.keyboard.press('Escape');
    await page.waitForTimeout(300);
    await endsWithZero(page, 'Escape in the pause');
  } finally {
    plain.stop();
  }
};

// Without the headers and without service workers the browser refuses the
// threads: the page says so instead of starting.
scenarios.threads_refused = async ({b, art}) => {
  const plain = await servePlain(site);
  try {
    const page = await openPage(b, plain.url, {...SIZE, serviceWorkers: 'block'});
    await page.screenshot({path: path.join(art, 'refused.png')});
    check(await page.evaluate(() => document.body.dataset.state) === 'failed', 'the page did not refuse');
    const text = await page.textContent('#message');
    check(text.startsWith('This browser refuses the threads the program needs: the page is not ' +
                          'cross-origin isolated.'), 'the page says: ' + text);
    check(!await page.isVisible('#start'), 'the refusing page offers to start');
  } finally {
    plain.stop();
  }
};

// What the page says when it cannot run the program: an asset the server
// fails to send, a module that does not compile, no WebAssembly at all.
scenarios.load_failures = async ({b, url, art}) => {
  // Without the service worker, whose requests the routes below would not see.
  let page = await openPage(b, url, {...SIZE, serviceWorkers: 'block'});
  await page.route('**/TWSND.wav', (route) => route.fulfill({status: 500, body: 'broken'}));
  await start(page);
  let end = await waitForEnd(page);
  check(end.state === 'failed' && end.message === 'Could not load the file TWSND.wav: HTTP 500 Internal Server Error',
        'an asset the server fails to send: ' + JSON.stringify(end));
  check(await page.textContent('#start') === 'Try again', 'no "Try again"');
  await page.screenshot({path: path.join(art, 'asset-failed.png')});
  await page.context().close();

  page = await openPage(b, url, {...SIZE, serviceWorkers: 'block'});
  await page.route('**/quorbel.wasm', (route) => route.fulfill({
    status: 200, contentType: 'application/wasm', body: Buffer.from('not a module'),
    headers: {'Cross-Origin-Resource-Policy': 'same-origin'}}));
  await start(page);
  end = await waitForEnd(page);
  check(end.state === 'crashed' && end.message.startsWith('The program stopped unexpectedly: '),
        'a module that does not compile: ' + JSON.stringify(end));
  await page.waitForTimeout(200);
  check(page.uncaught.length === 0, 'a module that does not compile: uncaught on the page: ' +
                                    JSON.stringify(page.uncaught));
  await page.screenshot({path: path.join(art, 'crashed.png')});
  await page.context().close();

  const context = await b.newContext({viewport: SIZE});
  await context.addInitScript(() => { delete window.WebAssembly; });
  page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => document.body.dataset.state === 'failed');
  const text = await page.textContent('#message');
  check(text === 'This browser cannot run WebAssembly, which the program needs.', 'without WebAssembly: ' + text);
  await context.close();
};

// Broken assets, as on the desktop (tests/e2e/scenarios-assets.sh): the
// sequence runs to its end, the picture is what these assets make, Escape
// ends the program with 0.
function garbage(count, seed) {
  const out = Buffer.alloc(count);
  let x = seed >>> 0;
  for (let i = 0; i < count; ++i) {
    x = (Math.imul(x, 1664525) + 1013904223) >>> 0;
    out[i] = x >>> 24;
  }
  return out;
}
const BAD = {
  metrics_missing: {look: 'backdrop', break: (d) => fs.unlinkSync(path.join(d, 'BaseFont.txt'))},
  metrics_garbage: {look: 'backdrop', break: (d) => fs.writeFileSync(path.join(d, 'BaseFont.txt'), garbage(4096, 1998))},
  sheet_missing: {look: 'black', break: (d) => fs.unlinkSync(path.join(d, 'BaseFont.bmp'))},
  sheet_truncated: {look: 'black', break: (d) => {
    const f = path.join(d, 'BaseFont.bmp');
    fs.truncateSync(f, Math.floor(fs.statSync(f).size / 2));
  }},
  sheet_huge: {look: 'black', break: (d) => {
    const f = path.join(d, 'BaseFont.bmp');
    const bytes = fs.readFileSync(f);
    bytes.writeInt32LE(100000, 18);
    bytes.writeInt32LE(100000, 22);
    fs.writeFileSync(f, bytes);
  }},
  key_sound_missing: {look: 'whole', sounds: ['--without', 'K'],
                      break: (d) => fs.unlinkSync(path.join(d, 'TWSND.wav'))},
  return_sound_corrupt: {look: 'whole', sounds: ['--without', 'C'], break: (d) => {
    const f = path.join(d, 'TWENTERSND.wav');
    const bytes = fs.readFileSync(f);
    garbage(bytes.length - 12, 4242).copy(bytes, 12);
    fs.writeFileSync(f, bytes);
  }},
};
for (const [name, bad] of Object.entries(BAD)) {
  scenarios['bad_' + name] = async ({b, art}) => {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'quorbel-web-'));
    try {
      fs.cpSync(site, folder, {recursive: true});
      bad.break(folder);
      const server = await serve(folder);
      try {
        const page = await startProgram(b, server.url);
        await page.keyboard.press('Escape');  // the dialog: Cancel
        if (bad.look === 'whole') {
          await waitScreen(page, art, 'typed', 30, ['progress', '--expect', 'all', '--assets', folder]);
        }
        await waitSounds(page, art, site, 40, bad.sounds || []);
        await page.waitForTimeout(500);
        await saveCanvas(page, path.join(art, 'final.png'));
        const text = textFile(art, DEFAULT_TEXT);
        const r = bad.look === 'black'
            ? python('check.py', ['blank', '--shot', path.join(art, 'final.png'), '--colour', '0', '0', '0'])
            : python('check.py', ['final', '--lenient-metrics', '--assets', folder, '--text', text,
                                  '--shot', path.join(art, 'final.png'), '--out', art]);
        check(r.ok, `the last picture is not the ${bad.look} one: ${r.out.slice(-300)}`);
        await endsWithZero(page, 'Escape after the banner');
      } finally {
        server.stop();
      }
    } finally {
      fs.rmSync(folder, {recursive: true, force: true});
    }
  };
}

const names = only.length ? only : Object.keys(scenarios);
const b = await browser();
const server = await serve(site);
let failed = 0;
// run NAME: one run of a scenario, its artifacts in a folder of its own;
// the error it failed with, or null.
async function run(name) {
  const art = path.join(artifacts, name);
  fs.rmSync(art, {recursive: true, force: true});
  fs.mkdirSync(art, {recursive: true});
  try {
    if (!scenarios[name]) throw new Error('no scenario named ' + name);
    await scenarios[name]({b, url: server.url, art});
    return null;
  } catch (e) {
    fs.writeFileSync(path.join(art, 'failure'), String(e.stack || e));
    return e;
  }
}
// The strikes' offsets from their glyphs in a run (sync.json), or null.
function offsets(name) {
  const file = path.join(artifacts, name, 'sync.json');
  return fs.existsSync(file) ? JSON.parse(fs.readFileSync(file)).offsets_ms : null;
}
const quantile = (xs, q) => {
  const sorted = [...xs].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
};
const figures = (xs) => xs.length
  ? `onset less Present p50 ${quantile(xs, 0.5).toFixed(1)} |p95| ` +
    `${quantile(xs.map(Math.abs), 0.95).toFixed(1)} max ${Math.max(...xs).toFixed(1)} ms, ${xs.length} strikes`
  : 'no strike timed';
function report(name, began, e) {
  if (e) ++failed;
  const sync = e ? null : offsets(name.split(' ')[0]);
  console.log(e ? `web/${name}: FAILED: ${e.message}`
                : `web/${name}: passed (${((Date.now() - began) / 1000).toFixed(1)} s` +
                  `${sync ? '; ' + figures(sync) : ''})`);
}
// WEB_REPEAT=N: each scenario N times, its runs' artifacts kept (NAME.runs/K,
// the failed ones whole), then the figures over all of them.
const repeat = +(process.env.WEB_REPEAT || 1);
const summary = {};
for (const name of names) {
  const all = [];
  let passed = 0;
  for (let k = 1; k <= repeat; ++k) {
    const began = Date.now();
    const e = await run(name);
    // A scenario's context goes with it: repeated runs would otherwise keep
    // every page's renderer (and its module's memory) until the end.
    for (const c of b.contexts()) await c.close().catch(() => {});
    report(repeat > 1 ? `${name} (run ${k} of ${repeat})` : name, began, e);
    if (repeat === 1) continue;
    passed += !e;
    const kept = path.join(artifacts, name + '.runs', String(k));
    fs.rmSync(kept, {recursive: true, force: true});
    fs.mkdirSync(path.dirname(kept), {recursive: true});
    if (e) {
      fs.renameSync(path.join(artifacts, name), kept);
    } else {
      fs.mkdirSync(kept);
      for (const f of ['sync.json', 'audio.json'])
        if (fs.existsSync(path.join(artifacts, name, f))) fs.copyFileSync(path.join(artifacts, name, f), path.join(kept, f));
      all.push(...(offsets(name) || []));
    }
  }
  if (repeat > 1) {
    summary[name] = {runs: repeat, passed, offsets_ms: all};
    console.log(`web/${name}: ${passed} of ${repeat} runs passed; over the passed runs ${figures(all)}`);
  }
}
if (repeat > 1) fs.writeFileSync(path.join(artifacts, 'repeated.json'), JSON.stringify(summary));
await b.close();
server.stop();
console.log(`${names.length * repeat - failed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
