// The web build on a phone and a tablet: Chromium's mobile emulation (touch,
// a device pixel ratio). The display mode is the page's size in CSS pixels,
// enlarged to device pixels as crisp blocks; a tap is a click (the dialog
// closed by tapping its close box); when the page turns, the mode stays and
// the picture is scaled to fit, centred, and taps still land where it is
// shown; the final screen is exact; leaving full screen (a phone's back
// gesture) ends the program as Escape does. ?pixels=device keeps device
// pixels.
//
// Usage: node phone.mjs SITE ARTIFACTS [CASE...]; prints a line per case and
// exits non-zero when any failed. PHONE_MEDIA=FILE also writes the phone's
// final screen there, as a person sees it (for the README).
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {browser, canvasPixels, check, root, savePng, serve} from './lib.mjs';

const [site, artifacts, ...only] = process.argv.slice(2);
const E2E = path.join(root, 'tests/e2e');
const PYTHON = ['python3', '/usr/bin/python3'].find(
    (p) => spawnSync(p, ['-c', 'import numpy, PIL']).status === 0) || 'python3';
const DEFAULT_TEXT = 'TYPIST@EXAMPLE.COM';

function python(script, args) {
  const r = spawnSync(PYTHON, [path.join(E2E, script), ...args], {encoding: 'utf8'});
  return {ok: r.status === 0, out: (r.stdout || '') + (r.stderr || '')};
}

async function saveCanvas(page, file) {
  return savePng(await canvasPixels(page), file);
}

// The canvas's box on the page, its size in pixels and how it is drawn.
const placement = (page) => page.evaluate(() => {
  const c = document.getElementById('screen');
  const r = c.getBoundingClientRect();
  return {left: r.left, top: r.top, width: r.width, height: r.height, pixels: [c.width, c.height],
          page: [innerWidth, innerHeight], rendering: getComputedStyle(c).imageRendering};
});

const near = (a, b) => Math.abs(a - b) < 0.51;

// The picture is the mode scaled to fit the page, centred.
function checkFit(box, mode, what) {
  const scale = Math.min(box.page[0] / mode[0], box.page[1] / mode[1]);
  const want = {width: mode[0] * scale, height: mode[1] * scale};
  check(near(box.width, want.width) && near(box.height, want.height) &&
        near(box.left, (box.page[0] - want.width) / 2) && near(box.top, (box.page[1] - want.height) / 2),
        `${what}: the picture is not fitted and centred: ${JSON.stringify(box)}`);
  check(box.rendering === 'pixelated', `${what}: the picture is scaled as ${box.rendering}`);
}

async function tapStart(page) {
  await page.touchscreen.tap(20, 20);
  await page.waitForFunction(() => document.body.dataset.state !== 'ready' && document.body.dataset.state !== 'starting' &&
                                   (document.body.dataset.state !== 'running' ||
                                    performance.getEntriesByName('quorbel-first-frame').length > 0),
                             null, {timeout: 20000});
  check(await page.evaluate(() => document.body.dataset.state) === 'running',
        'not running: ' + await page.textContent('#message'));
  await page.waitForTimeout(300);  // the dialog painted
}

async function waitForEnd(page) {
  await page.waitForFunction(() => ['ended', 'crashed', 'failed'].includes(document.body.dataset.state),
                             null, {timeout: 30000});
  return page.evaluate(() => ({state: document.body.dataset.state, code: document.body.dataset.exitCode}));
}

const CASES = {
  // In CSS pixels: the page's size is the mode; the dialog is closed with a
  // tap on its close box after the page has turned; leaving full screen
  // ends the program.
  phone: {viewport: {width: 412, height: 839}, ratio: 2.625, turn: true},
  tablet: {viewport: {width: 768, height: 576}, ratio: 2, turn: true},
  // In device pixels, by the page's address.
  tablet_device_pixels: {viewport: {width: 768, height: 576}, ratio: 2, query: '?pixels=device'},
};

async function run(b, url, art, c) {
  const context = await b.newContext({viewport: c.viewport, deviceScaleFactor: c.ratio, isMobile: true,
                                      hasTouch: true});
  try {
    const page = await context.newPage();
    const uncaught = [];
    page.on('pageerror', (e) => uncaught.push(e.message));
    await page.goto(url + (c.query || ''));
    await page.waitForFunction(() => document.body.dataset.state === 'ready', null, {timeout: 20000});
    await tapStart(page);
    let box = await placement(page);
    const ratio = c.query ? c.ratio : 1;
    const mode = [Math.round(c.viewport.width * ratio), Math.round(c.viewport.height * ratio)];
    check(box.pixels[0] === mode[0] && box.pixels[1] === mode[1],
          `the display mode is ${box.pixels.join(' x ')}, not ${mode.join(' x ')}`);
    checkFit(box, mode, 'at the start');
    if (!c.turn) {
      await page.keyboard.press('Escape');  // the dialog: Cancel
      await page.waitForTimeout(300);
      await page.keyboard.press('Escape');  // in the pause: the end
      const end = await waitForEnd(page);
      check(end.state === 'ended' && end.code === '0', 'the end: ' + JSON.stringify(end));
      check(uncaught.length === 0, 'uncaught on the page: ' + JSON.stringify(uncaught));
      return;
    }

    // The page turns: the mode stays, the picture is fitted and centred.
    await page.setViewportSize({width: c.viewport.height, height: c.viewport.width});
    await page.waitForFunction(([w, h]) => innerWidth === w && innerHeight === h,
                               [c.viewport.height, c.viewport.width], {timeout: 5000});
    await page.waitForTimeout(200);
    box = await placement(page);
    check(box.pixels[0] === mode[0] && box.pixels[1] === mode[1], 'the mode changed: ' + box.pixels.join(' x '));
    checkFit(box, mode, 'turned');
    await page.screenshot({path: path.join(art, 'turned.png')});

    // A tap on the close box, where the turned page shows it.
    const shot = await saveCanvas(page, path.join(art, 'dialog.png'));
    let right = -1;
    for (let x = 0; x < shot.width; ++x) {
      const o = (8 * shot.width + x) * 4;
      if (shot.rgba[o] === 0 && shot.rgba[o + 1] === 0 && shot.rgba[o + 2] === 128) right = x;
    }
    check(right > 0, 'no caption on the screen');
    const scale = box.width / mode[0];
    await page.touchscreen.tap(box.left + (right - 8 + 0.5) * scale, box.top + 10.5 * scale);

    // The page turns back: the picture fills it again.
    await page.setViewportSize(c.viewport);
    await page.waitForTimeout(200);
    checkFit(await placement(page), mode, 'turned back');

    // The final screen: every glyph exact; the backdrop too where the sheet
    // is enlarged on both axes. Where the screen is narrower than the sheet
    // (a phone held upright) the backdrop is shrunk by the platform's
    // StretchBlt rule, which combines the pixels it drops, and which
    // picture.py's repeated pixels do not model.
    fs.writeFileSync(path.join(art, 'expected-text'), DEFAULT_TEXT);
    const sheet = fs.readFileSync(path.join(site, 'BaseFont.bmp'));
    const shrunk = mode[0] < sheet.readInt32LE(18) || mode[1] < Math.abs(sheet.readInt32LE(22));
    const deadline = Date.now() + 40000;
    let last, ok;
    do {
      await saveCanvas(page, path.join(art, 'final.png'));
      last = python('check.py', ['final', '--assets', site, '--text', path.join(art, 'expected-text'),
                                 '--shot', path.join(art, 'final.png'), '--out', art]);
      const figures = JSON.parse(fs.readFileSync(path.join(art, 'final.json'), 'utf8'));
      ok = last.ok || (shrunk && figures.glyph_pixels > 0 && figures.glyph_pixels_differing === 0);
      if (ok) break;
      await page.waitForTimeout(500);
    } while (Date.now() < deadline);
    check(ok, 'the final screen is not the expected one: ' + last.out.trim().slice(-300));
    await page.screenshot({path: path.join(art, 'page.png'), scale: 'css'});
    if (process.env.PHONE_MEDIA && c === CASES.phone) fs.copyFileSync(path.join(art, 'page.png'), process.env.PHONE_MEDIA);

    // A phone's back gesture leaves full screen: the program ends as with
    // Escape after the banner, with 0.
    check(await page.evaluate(() => !!document.fullscreenElement), 'the page is not full screen');
    await page.evaluate(() => document.exitFullscreen());
    const end = await waitForEnd(page);
    check(end.state === 'ended' && end.code === '0', 'leaving full screen: ' + JSON.stringify(end));
    await page.waitForTimeout(200);
    check(uncaught.length === 0, 'uncaught on the page: ' + JSON.stringify(uncaught));
  } finally {
    await context.close();
  }
}

const names = only.length ? only : Object.keys(CASES);
const b = await browser();
const server = await serve(site);
let failed = 0;
for (const name of names) {
  const art = path.join(artifacts, name);
  fs.rmSync(art, {recursive: true, force: true});
  fs.mkdirSync(art, {recursive: true});
  const began = Date.now();
  try {
    if (!CASES[name]) throw new Error('no case named ' + name);
    await run(b, server.url, art, CASES[name]);
    console.log(`phone/${name}: passed (${((Date.now() - began) / 1000).toFixed(1)} s)`);
  } catch (e) {
    ++failed;
    fs.writeFileSync(path.join(art, 'failure'), String(e.stack || e));
    console.log(`phone/${name}: FAILED: ${e.message}`);
  }
}
await b.close();
server.stop();
console.log(`${names.length - failed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
