// The web build's figures in headless Chromium (tests/web/lib.mjs), served
// locally: the page's bytes, click to dialog, dialog closed to flip, a
// picture from the stand-in's Present to the canvas, a sound from the
// stand-in's queueing to Web Audio. Usage: node bench/web.mjs SITE OUT.json [RUNS]
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import {browser, openPage, serve, start, waitForEnd} from '../tests/web/lib.mjs';

const [site, out, runsArg] = process.argv.slice(2);
const runs = +(runsArg || 5);
const SIZE = {width: 1920, height: 1080};

const pageFiles = ['index.html', 'page.js', 'page.css', 'manifest.webmanifest', 'service-worker.js', 'quorbel.js',
                   'quorbel.worker.js', 'quorbel.wasm'];
const bytes = {raw: 0, gzip: 0, brotli: 0, files: {}};
for (const f of pageFiles) {
  const data = fs.readFileSync(path.join(site, f));
  const gz = zlib.gzipSync(data, {level: 9}).length;
  const br = zlib.brotliCompressSync(data, {params: {[zlib.constants.BROTLI_PARAM_QUALITY]: 11}}).length;
  bytes.files[f] = {raw: data.length, gzip: gz, brotli: br};
  bytes.raw += data.length;
  bytes.gzip += gz;
  bytes.brotli += br;
}

const quantile = (xs, q) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length ? s[Math.min(s.length - 1, Math.floor(q * s.length))] : null;
};
const median = (xs) => quantile(xs, 0.5);

const server = await serve(site);
const b = await browser();
const result = {clickToDialogMs: [], dialogClosedToFlipMs: [], dialogClosedToFullScreenMs: [],
                presentToCanvasMs: [], soundToGraphMs: []};
try {
  for (let run = 0; run < runs; ++run) {
    const page = await openPage(b, server.url, SIZE);
    await page.evaluate(() => {
      // The centre pixel's colour changes, sampled every frame, and when
      // Enter went down.
      window.benchChanges = [];
      let last = '';
      const canvas = document.getElementById('screen');
      const ctx = canvas.getContext('2d', {willReadFrequently: true});
      (function sample() {
        const d = ctx.getImageData(canvas.width >> 1, canvas.height >> 1, 1, 1).data;
        const key = d[0] + ',' + d[1] + ',' + d[2];
        if (key !== last) window.benchChanges.push([performance.now(), d[0], d[1], d[2]]);
        last = key;
        requestAnimationFrame(sample);
      })();
      window.addEventListener('keydown', (e) => {
        if (e.key === 'Enter') window.benchEnter = performance.now();
      }, true);
    });
    await start(page);
    await page.waitForFunction(() => performance.getEntriesByName('quorbel-first-frame').length > 0);
    await page.waitForTimeout(500);
    await page.keyboard.press('Tab');
    await page.keyboard.type('bench');
    await page.keyboard.press('Shift+Tab');
    await page.keyboard.press('Enter');
    // The banner typed to its end: no new sound for two seconds.
    let count = -1;
    for (;;) {
      await page.waitForTimeout(2000);
      const now = await page.evaluate(() => window.quorbelSounds);
      if (now === count && now > 0) break;
      count = now;
    }
    const m = await page.evaluate(() => {
      const click = performance.getEntriesByName('quorbel-click')[0].startTime;
      const first = performance.getEntriesByName('quorbel-first-frame')[0].startTime;
      const flip = window.benchChanges.find(([t, r, g, b]) =>
          t > window.benchEnter && !(r === 0 && g === 128 && b === 128) && !(r === 0 && g === 0 && b === 0));
      const black = window.benchChanges.find(([t, r, g, b]) => t > window.benchEnter && r === 0 && g === 0 && b === 0);
      return {click, first, enter: window.benchEnter, flip: flip ? flip[0] : null, black: black ? black[0] : null,
              timings: window.quorbelTimings};
    });
    result.clickToDialogMs.push(m.first - m.click);
    if (m.flip) result.dialogClosedToFlipMs.push(m.flip - m.enter);
    if (m.black) result.dialogClosedToFullScreenMs.push(m.black - m.enter);
    // The banner's part of the run: from the flip on.
    for (const [asked, shown] of m.timings.presents) if (asked > m.enter) result.presentToCanvasMs.push(shown - asked);
    for (const [asked, started] of m.timings.sounds) result.soundToGraphMs.push(started - asked);
    await page.keyboard.press('Escape');
    await waitForEnd(page);
    await page.context().close();
  }
} finally {
  await b.close();
  server.stop();
}

const summary = {
  bytes,
  runs,
  clickToDialogMs: median(result.clickToDialogMs),
  dialogClosedToFullScreenMs: median(result.dialogClosedToFullScreenMs),
  dialogClosedToFlipMs: median(result.dialogClosedToFlipMs),
  presentToCanvasMs: {p50: median(result.presentToCanvasMs), p95: quantile(result.presentToCanvasMs, 0.95),
                      n: result.presentToCanvasMs.length},
  soundToGraphMs: {p50: median(result.soundToGraphMs), p95: quantile(result.soundToGraphMs, 0.95),
                   n: result.soundToGraphMs.length},
  samples: result,
};
fs.writeFileSync(out, JSON.stringify(summary, null, 1));
const f = (x) => (x === null || x === undefined ? '-' : x.toFixed(1));
console.log(`web build in Chromium (${runs} runs, ${SIZE.width} x ${SIZE.height}, served locally)`);
console.log(`  page, script and module: ${(bytes.raw / 1024).toFixed(0)} kB, ${(bytes.gzip / 1024).toFixed(0)} kB gzip, ` +
            `${(bytes.brotli / 1024).toFixed(0)} kB brotli (goal <= 750 kB compressed)`);
console.log(`  click to dialog:            ${f(summary.clickToDialogMs)} ms median (goal <= 500)`);
console.log(`  dialog closed to flip:      ${f(summary.dialogClosedToFlipMs)} ms median (goal <= 1030)`);
console.log(`    of which to the black full screen: ${f(summary.dialogClosedToFullScreenMs)} ms median`);
console.log(`  Present to canvas:          p50 ${f(summary.presentToCanvasMs.p50)} ms, p95 ${f(summary.presentToCanvasMs.p95)} ms ` +
            `(${summary.presentToCanvasMs.n} pictures; goal: a glyph within one frame, p95 <= 16.7)`);
console.log(`  sound queued to Web Audio:  p50 ${f(summary.soundToGraphMs.p50)} ms, p95 ${f(summary.soundToGraphMs.p95)} ms ` +
            `(${summary.soundToGraphMs.n} sounds; goal p95 <= 10)`);
