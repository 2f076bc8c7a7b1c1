// The web build ended at random moments, from the dialog's close to a few
// seconds after the banner, again and again, in headless Chromium: by Escape,
// by the close box (Alt+F4, as the desktop's window manager gives it), by
// leaving full screen, by reloading the page, and by Escape after Alt+Enter
// has left full screen and taken it again. After each, within a
// second, the page must say the program ended with code 0 (a reload: the
// page is back at its start screen); and no worker of the program may be
// left running within WORKERS_GONE_MS. Chromium ends a worker that is still
// running a task (blocked in an Atomics.wait or in a loop) only 2 s after
// it was told to terminate, an idle one at once: at the end the program's
// threads end themselves, back to their workers' event loops, before the
// runtime terminates the workers (and on a reload when the page is hidden).
// The last worker was seen to go within 120 ms of the end in 200 runs.
//
// Usage: node stress.mjs SITE ARTIFACTS RUNS SEED [JOBS]; prints the counts
// of each way and exits non-zero when any run failed. A run again:
// WEB_STRESS_ONLY=N with the same seed.
import fs from 'node:fs';
import path from 'node:path';
import {browser, check, serve, start} from './lib.mjs';

const [site, artifacts, runsArg = '100', seedArg = '1', jobsArg = '4'] = process.argv.slice(2);
const runs = Number(runsArg), seed = Number(seedArg) >>> 0, jobs = Math.max(1, Number(jobsArg));
const only = process.env.WEB_STRESS_ONLY ? Number(process.env.WEB_STRESS_ONLY) : null;
const BOUND_MS = 1000;
const WORKERS_GONE_MS = 1000;
const SIZE = {width: 1024, height: 768};
const WAYS = ['escape', 'close', 'leave_full_screen', 'reload', 'alt_enter'];
// From the dialog's close: the pause before the flip is 1 s, the banner's
// typing about 10 s; past it the program waits for the user.
const LATEST_MS = 12000;

// The runs' moments, drawn from the seed (the same seed, the same runs).
function plan() {
  let x = seed || 1;
  const next = () => {
    x ^= x << 13; x >>>= 0;
    x ^= x >>> 17;
    x ^= x << 5; x >>>= 0;
    return x;
  };
  const list = [];
  for (let i = 1; i <= runs; ++i) list.push({n: i, way: WAYS[(i - 1) % WAYS.length], delay: next() % LATEST_MS});
  return list;
}

// The program's workers (its main thread and its threads run in workers):
// the dedicated workers of the run's browser context, as the browser lists
// them; page.workers() forgets those of a page that was reloaded while they
// still run.
let browserSession = null;
async function workerCount(page) {
  const session = await page.context().newCDPSession(page);
  const {targetInfo} = await session.send('Target.getTargetInfo');
  await session.detach();
  const context = targetInfo.browserContextId;
  return async () => (await browserSession.send('Target.getTargets')).targetInfos
      .filter((t) => t.type === 'worker' && t.browserContextId === context).length;
}

async function waitFor(what, ms, test) {
  const deadline = Date.now() + ms;
  for (;;) {
    if (await test()) return Date.now();
    if (Date.now() > deadline) throw new Error(what);
    await new Promise((resolve) => setTimeout(resolve, 10));
  }
}

async function oneRun(b, url, run) {
  const context = await b.newContext({viewport: SIZE, deviceScaleFactor: 1});
  const log = [];
  try {
    const page = await context.newPage();
    page.on('pageerror', (e) => log.push('page error: ' + e.message));
    page.on('console', (m) => log.push('console: ' + m.text()));
    await page.goto(url);
    await page.waitForFunction(() => document.body.dataset.state === 'ready', null, {timeout: 30000});
    await start(page);
    await page.waitForFunction(() => performance.getEntriesByName('quorbel-first-frame').length > 0,
                               null, {timeout: 30000});
    const workers = await workerCount(page);
    check(await workers() > 0, 'no worker runs the program');
    await page.waitForTimeout(200);  // the dialog painted
    await page.keyboard.press('Escape');  // the dialog: Cancel, the sequence goes on
    await page.waitForTimeout(run.delay);
    const state = await page.evaluate(() => document.body.dataset.state);
    check(state === 'running', `not running ${run.delay} ms after the dialog: ${state}`);
    if (run.way === 'alt_enter') {
      // Full screen left and taken again by Alt+Enter: the program runs on,
      // and Escape then ends it.
      await page.keyboard.press('Alt+Enter');
      await waitFor('full screen not left by Alt+Enter', 3000,
                    () => page.evaluate(() => document.fullscreenElement === null));
      await page.waitForTimeout(200);
      const after = await page.evaluate(() => document.body.dataset.state);
      check(after === 'running', 'leaving full screen by Alt+Enter ended the program: ' + after);
      await page.keyboard.press('Alt+Enter');
      await waitFor('full screen not taken again by Alt+Enter', 3000,
                    () => page.evaluate(() => document.fullscreenElement !== null));
    }
    const asked = Date.now();
    if (run.way === 'escape' || run.way === 'alt_enter') await page.keyboard.press('Escape');
    if (run.way === 'close') await page.keyboard.press('Alt+F4');
    if (run.way === 'leave_full_screen') {
      await page.evaluate(() => document.fullscreenElement ? document.exitFullscreen() : null);
    }
    if (run.way === 'reload') {
      await page.reload();
      await waitFor(`the page was not back at its start within ${BOUND_MS} ms of the reload`, BOUND_MS,
                    () => page.evaluate(() => document.body.dataset.state === 'ready'));
    } else {
      await waitFor(`the page did not say the program ended within ${BOUND_MS} ms`, BOUND_MS,
                    () => page.evaluate(() => ['ended', 'crashed', 'failed'].includes(document.body.dataset.state)));
      const end = await page.evaluate(() => ({state: document.body.dataset.state,
                                              code: document.body.dataset.exitCode,
                                              message: document.getElementById('message').textContent}));
      check(end.state === 'ended' && end.code === '0', 'the page says: ' + JSON.stringify(end));
    }
    const endedAt = Date.now();
    let left = 0;
    const gone = await waitFor(`workers still running ${WORKERS_GONE_MS} ms after the end`, WORKERS_GONE_MS,
                               async () => (left = await workers()) === 0)
        .catch((e) => { throw new Error(`${left} ${e.message}`); });
    return {ok: true, ms: endedAt - asked, goneMs: gone - endedAt};
  } catch (e) {
    return {ok: false, error: e.message, log};
  } finally {
    await context.close();
  }
}

const b = await browser();
browserSession = await b.newBrowserCDPSession();
const server = await serve(site);
fs.mkdirSync(artifacts, {recursive: true});
const todo = plan().filter((r) => only === null || r.n === only);
const results = [];
let next = 0;
async function worker() {
  while (next < todo.length) {
    const run = todo[next++];
    const result = await oneRun(b, server.url, run);
    results.push({...run, ...result});
    const line = `web ${run.way}@${run.delay}: ` +
                 (result.ok ? `passed (${result.ms} ms, workers gone ${result.goneMs} ms later)` : 'FAILED: ' + result.error);
    fs.appendFileSync(path.join(artifacts, 'runs.log'), line + '\n' +
                      (result.ok ? '' : result.log.map((l) => '  ' + l).join('\n') + '\n'));
  }
}
await Promise.all(Array.from({length: jobs}, worker));
await b.close();
server.stop();

let failed = 0;
for (const way of WAYS) {
  const mine = results.filter((r) => r.way === way);
  if (!mine.length) continue;
  const passed = mine.filter((r) => r.ok);
  const slowest = Math.max(0, ...passed.map((r) => r.ms));
  const slowestGone = Math.max(0, ...passed.map((r) => r.goneMs));
  const what = {escape: 'Escape', close: 'the close box (Alt+F4)', leave_full_screen: 'leaving full screen',
                reload: 'a reload', alt_enter: 'Escape after Alt+Enter twice'}[way];
  const how = way === 'reload' ? 'were back at the start screen' : 'ended with code 0';
  console.log(`web, ${what}: ${passed.length} of ${mine.length} runs ${how} within ${BOUND_MS} ms, ` +
              `no worker left after ${WORKERS_GONE_MS} ms (slowest ${slowest} ms, ` +
              `the last worker gone ${slowestGone} ms after the end at the slowest)`);
  for (const r of mine.filter((r) => !r.ok)) console.log(`  FAILED: run ${r.n}, ${r.way}@${r.delay}: ${r.error}`);
  failed += mine.length - passed.length;
}
process.exit(failed ? 1 : 0);
