// The browser backend alone (tests/web/backend_check.cpp) in headless
// Chromium: exact pixels on the canvas for 8-bit and scaled 16-bit frames,
// real key events reaching the program with their text, a sound played to
// its end, a face measured and drawn.
import {browser, canvasPixels, check, openPage, serve, start, waitForEnd, waitForLog} from './lib.mjs';

const folder = process.argv[2];
const server = await serve(folder);
const b = await browser();
let failed = false;
try {
  const page = await openPage(b, server.url);
  check((await page.evaluate(() => document.body.dataset.state)) === 'ready', 'the page is not ready');
  check((await page.textContent('#start')) === 'Click to start', 'no "Click to start"');
  await start(page);
  const mode = await waitForLog(page, /^mode /);
  check(mode === 'mode 640 480 32', 'display mode: ' + mode);
  await waitForLog(page, /^presented indexed/);
  await page.waitForTimeout(200);  // one animation frame or more
  let shot = await canvasPixels(page);
  let bad = 0;
  for (let y = 0; y < 480; ++y)
    for (let x = 0; x < 640; ++x) {
      const i = (x + 2 * y) & 255, o = (y * 640 + x) * 4;
      const want = [i, 255 - i, (7 * i) & 255, 255];
      for (let c = 0; c < 4; ++c) if (shot.rgba[o + c] !== want[c]) { ++bad; break; }
    }
  check(bad === 0, bad + ' pixels differ from the 8-bit picture');

  await page.keyboard.type('aZ');
  await page.keyboard.press('Enter');
  await waitForLog(page, /^presented 16-bit/);
  await page.waitForTimeout(200);
  shot = await canvasPixels(page);
  bad = 0;
  for (let y = 0; y < 480; ++y)
    for (let x = 0; x < 640; ++x) {
      const sx = x >> 1, sy = y >> 1, o = (y * 640 + x) * 4;
      const r5 = sx % 32, g6 = sy % 64, b5 = (sx + sy) % 32;
      // SDL's expansion of 5 and 6 bits, as on the desktop build.
      const want = [Math.floor(r5 * 255 / 31), Math.floor(g6 * 255 / 63), Math.floor(b5 * 255 / 31), 255];
      for (let c = 0; c < 4; ++c) if (shot.rgba[o + c] !== want[c]) { ++bad; break; }
    }
  check(bad === 0, bad + ' pixels differ from the scaled 16-bit picture');
  await page.keyboard.press('Escape');
  const end = await waitForEnd(page);
  const log = await page.evaluate(() => window.quorbelLog);
  const keys = log.filter((l) => l.startsWith('key ')).map((l) => l.trim());
  const want = ['key 65 down a', 'key 65 up', 'key 90 down Z', 'key 90 up',
                'key 13 down', 'key 13 up', 'key 27 down', 'key 27 up'];
  check(JSON.stringify(keys) === JSON.stringify(want), 'keys: ' + JSON.stringify(keys));
  check(log.some((l) => l === 'sound finished busy=0 started=1'), 'sound: ' + JSON.stringify(log));
  const face = log.find((l) => l.startsWith('face '));
  const f = face && face.match(/^face (\d+) (\d+) width (\d+) image (\d+)x(\d+) covered (\d+)/);
  check(f && +f[1] >= 4 && +f[2] >= 10 && +f[3] > 10 && +f[4] === +f[3] && +f[5] === +f[2] && +f[6] > 20,
        'face: ' + face);
  check(end.state === 'ended' && end.code === '3', 'end: ' + JSON.stringify(end));
  check(end.message === 'The program ended, exit code 3.', 'message: ' + end.message);
  console.log('backend: pixels, keys, sound, text and the end as expected');
} catch (e) {
  failed = true;
  console.error('backend:', e.message);
} finally {
  await b.close();
  server.stop();
}
process.exit(failed ? 1 : 0);
