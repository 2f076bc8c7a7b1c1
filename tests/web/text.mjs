// Text as people type it, in the web build in headless Chromium: each
// string of tests/text/strings.tsv typed key by key (DevTools' key events
// with each key's `key`, `code` and `text`, as a German keyboard sends
// them), given as an input method gives it (insertText; a composition, then
// its commit), pasted, and on a phone: a tap on the box, then the soft
// keyboard's text. The bytes must be the native build's for the
// same string (the platform's, as tests/text/run.sh found them), shown with
// a glyph metrics file that gives every byte above 0x7F a width of its own
// (tests/e2e/fixture_font.py): the picture at the flip must be theirs,
// glyph pixel for glyph pixel. While the dialog is up the page's editable
// element must have the page's focus, and not after.
//
// Text in a race: an input method's text sent with no pause after the key,
// click or tap that moves the focus into the box, 20 times each way, must
// all reach the box (as the page's mirror of the box shows it, and the
// picture at the flip, read back from its glyphs).
//
// Usage: [TEXT_ONLY=REGEX] node text.mjs SITE ARTIFACTS BYTES.tsv; prints a line per case and
// exits non-zero when any failed.
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {browser, canvasPixels, check, openPage, root, serve, start, waitForEnd} from './lib.mjs';

const [site, artifacts, bytesFile] = process.argv.slice(2);
const E2E = path.join(root, 'tests/e2e');
const SIZE = {width: 1024, height: 768};
const PYTHON = ['python3', '/usr/bin/python3'].find(
    (p) => spawnSync(p, ['-c', 'import numpy, PIL']).status === 0) || 'python3';
const python = (script, args) => {
  const r = spawnSync(PYTHON, [path.join(E2E, script), ...args], {encoding: 'utf8'});
  return {ok: r.status === 0, out: (r.stdout || '') + (r.stderr || '')};
};

const strings = fs.readFileSync(path.join(root, 'tests/text/strings.tsv'), 'utf8').split('\n')
    .filter((l) => l && !l.startsWith('#')).map((l) => l.split('\t'))
    .map(([name, layout, text]) => ({name, text}));
// The native build's bytes of each string, pasted: the platform's conversion.
const expected = {};
for (const line of (fs.existsSync(bytesFile) ? fs.readFileSync(bytesFile, 'utf8') : '').split('\n')) {
  const [name, way, who, hex] = line.split('\t');
  if (way === 'pasted' && who === 'native/de_DE.UTF-8' && hex && hex !== '-')
    expected[name] = Buffer.from(hex, 'hex');
}

// Where a German keyboard has the keys (KeyboardEvent.code); other
// characters come from a key the page does not know.
const GERMAN = {'ü': 'BracketLeft', 'ö': 'Semicolon', 'ä': 'Quote', 'ß': 'Minus', '€': 'KeyE',
                '„': 'KeyV', '“': 'KeyB', '–': 'Slash', '…': 'Period', ' ': 'Space'};
function codeOf(ch) {
  const lower = ch.toLowerCase();
  if (GERMAN[lower]) return GERMAN[lower];
  if (/^[a-z]$/.test(lower)) return 'Key' + lower.toUpperCase();
  if (/^[0-9]$/.test(ch)) return 'Digit' + ch;
  const punctuation = {',': 'Comma', '.': 'Period', ':': 'Period', '!': 'Digit1', '?': 'Minus',
                       "'": 'Backslash', '(': 'Digit8', ')': 'Digit9', '«': '', '»': ''};
  return punctuation[ch] || '';
}

const ways = {
  async keys(page, cdp, text) {
    for (const ch of text) {
      const code = codeOf(ch);
      await cdp.send('Input.dispatchKeyEvent', {type: 'keyDown', key: ch, code, text: ch, unmodifiedText: ch});
      await cdp.send('Input.dispatchKeyEvent', {type: 'keyUp', key: ch, code});
    }
  },
  async insertText(page, cdp, text) {
    await cdp.send('Input.insertText', {text});
    // Backspace stays a key: it takes back the x.
    await cdp.send('Input.insertText', {text: 'x'});
    await page.keyboard.press('Backspace');
  },
  async composed(page, cdp, text) {
    // As an input method shows the text growing, then commits it.
    const chars = [...text];
    for (let n = 1; n <= chars.length; ++n) {
      const shown = chars.slice(0, n).join('');
      await cdp.send('Input.imeSetComposition', {text: shown, selectionStart: shown.length,
                                                 selectionEnd: shown.length});
    }
    await cdp.send('Input.insertText', {text});
  },
  async pasted(page, cdp, text, url) {
    await page.context().grantPermissions(['clipboard-read', 'clipboard-write'], {origin: url});
    await page.evaluate((t) => navigator.clipboard.writeText(t), text);
    await page.keyboard.press('Control+V');
  },
};

// A phone: a tap on the box (the OK button has the focus) must focus the
// editable element in the tap's own handler, so that the soft keyboard
// comes up; the keyboard then types as an input method does.
async function tapped(b, url, art, text) {
  const context = await b.newContext({viewport: SIZE, deviceScaleFactor: 1, isMobile: true,
                                      hasTouch: true});
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => document.body.dataset.state === 'ready');
  await page.touchscreen.tap(10, 10);
  await page.waitForFunction(() => performance.getEntriesByName('quorbel-first-frame').length > 0);
  await page.waitForTimeout(300);
  const areas = JSON.parse(await page.evaluate(
      () => (document.querySelector('textarea') || {dataset: {}}).dataset.areas || '[]'));
  check(areas.length === 1, 'the page does not know where the box is: ' + JSON.stringify(areas));
  check(!areas[0].focused, 'the box has the focus before the tap');
  const box = await page.evaluate(() => {
    const c = document.getElementById('screen'), r = c.getBoundingClientRect();
    return {left: r.left, top: r.top, sx: r.width / c.width, sy: r.height / c.height};
  });
  const a = areas[0];
  // At the box's lower right: the caret goes to the end of its text.
  const x = box.left + (a.x + a.width - 4) * box.sx, y = box.top + (a.y + a.height - 4) * box.sy;
  // Focused by the time the tap's handlers have run, before the program
  // has had the tap.
  const seen = page.evaluate(() => new Promise((resolve) => {
    document.getElementById('screen').addEventListener('touchend', () => resolve(
        document.activeElement && document.activeElement.tagName === 'TEXTAREA'), {once: true});
  }));
  await page.touchscreen.tap(x, y);
  check(await seen, 'the tap on the box did not focus the editable element in its handler');
  // The text the box had goes, key by key, then the keyboard's text comes.
  const had = 'typist@example.com'.length;  // the program's text to begin with
  for (let i = 0; i < had; ++i) await page.keyboard.press('Backspace');
  await page.keyboard.insertText(text);
  return page;
}

const editableFocused = () => document.activeElement && document.activeElement.tagName === 'TEXTAREA';

async function one(b, url, folder, {name, text}, way) {
  const art = path.join(artifacts, name + '-' + way);
  fs.rmSync(art, {recursive: true, force: true});
  fs.mkdirSync(art, {recursive: true});
  const bytes = expected[name];
  check(bytes, `no bytes of the native build for ${name} in ${bytesFile}`);
  fs.writeFileSync(path.join(art, 'expected-text'), bytes);
  const page = way === 'tapped' ? await tapped(b, url, art, text) : await openPage(b, url, SIZE);
  try {
    if (way !== 'tapped') {
      await start(page);
      await page.waitForFunction(() => performance.getEntriesByName('quorbel-first-frame').length > 0);
      await page.waitForTimeout(300);
      await page.keyboard.press('Tab');
      await page.waitForFunction(editableFocused, null, {timeout: 5000}).catch(() => {
        throw new Error('the editable element did not take the focus with the box');
      });
      const cdp = await page.context().newCDPSession(page);
      await ways[way](page, cdp, text, url);
    }
    await page.waitForTimeout(200);
    await page.keyboard.press('Escape');  // the dialog: Cancel keeps the text
    await page.waitForFunction(() => !document.activeElement || document.activeElement.tagName !== 'TEXTAREA',
                               null, {timeout: 5000}).catch(() => {
      throw new Error('the editable element kept the focus after the dialog');
    });
    const shot = path.join(art, 'flipped.png');
    const deadline = Date.now() + 30000;
    let last;
    do {
      const {width, height, rgba} = await canvasPixels(page);
      fs.writeFileSync(shot + '.rgba', rgba);
      spawnSync('convert', ['-size', `${width}x${height}`, '-depth', '8', 'rgba:' + shot + '.rgba', shot]);
      fs.unlinkSync(shot + '.rgba');
      last = python('check.py', ['text', '--assets', folder, '--text', path.join(art, 'expected-text'),
                                 '--shot', shot, '--out', art]);
      if (last.ok) break;
      await page.waitForTimeout(300);
    } while (Date.now() < deadline);
    check(last.ok, `the text shown is not the bytes ${bytes.toString('hex')}: ${last.out.trim().slice(-300)}`);
    await page.keyboard.press('Escape');
    const end = await waitForEnd(page);
    check(end.state === 'ended' && end.code === '0', 'the program did not end with code 0: ' + JSON.stringify(end));
  } finally {
    await page.context().close();
  }
}

// The box's text as the page's mirror of the dialog holds it (CR LF as LF).
const boxText = () => document.getElementById('quorbel-text').value;
// Whether the program's focus is on a button (the mirror's box then names it
// as its active descendant).
const buttonFocused = () => !!document.getElementById('quorbel-text').getAttribute('aria-activedescendant');

async function waitFor(page, fn, arg, what, timeout = 5000) {
  await page.waitForFunction(fn, arg, {timeout}).catch(() => { throw new Error(what); });
}

// Where the box is, in the page's pixels: its lower right, inside it.
async function boxEnd(page) {
  return page.evaluate(() => {
    const c = document.getElementById('screen'), r = c.getBoundingClientRect();
    const [a] = JSON.parse(document.getElementById('quorbel-text').dataset.areas || '[]');
    return a && {x: r.left + (a.x + a.width - 4) * r.width / c.width,
                 y: r.top + (a.y + a.height - 4) * r.height / c.height};
  });
}

const RACE_TRIALS = 20;
async function race(b, url, way) {
  const mobile = way === 'tap';
  const context = await b.newContext({viewport: SIZE, deviceScaleFactor: 1, isMobile: mobile,
                                      hasTouch: mobile});
  const page = await context.newPage();
  try {
    await page.goto(url);
    await page.waitForFunction(() => document.body.dataset.state === 'ready');
    if (mobile) await page.touchscreen.tap(10, 10); else await page.mouse.click(10, 10);
    await waitFor(page, () => document.getElementById('quorbel-text') &&
                              document.getElementById('quorbel-text').dataset.control,
                  null, 'no mirror of the dialog', 20000);
    await waitFor(page, buttonFocused, null, 'the OK button does not have the focus at first');
    let expected = way === 'tab' ? '' : await page.evaluate(boxText);
    for (let n = 0; n < RACE_TRIALS; ++n) {
      // Tab: a token replaces the box's text; a click or a tap adds one
      // letter at its end (the line must fit the picture).
      const token = way === 'tab' ? `R${n}Z` : String.fromCharCode(65 + n);
      if (way === 'tab') {
        // OK has the focus; Tab gives it to the box, whose text it selects.
        await page.keyboard.press('Tab');
        await page.keyboard.insertText(token.toLowerCase());
        expected = token;
      } else {
        const at = await boxEnd(page);
        check(at, 'the page does not know where the box is');
        if (mobile) await page.touchscreen.tap(at.x, at.y); else await page.mouse.click(at.x, at.y);
        await page.keyboard.insertText(token.toLowerCase());
        expected += token;
      }
      await waitFor(page, (t) => document.getElementById('quorbel-text').value === t, expected,
                    `trial ${n + 1}: text was lost: the box should hold ${JSON.stringify(expected)}`)
          .catch(async (e) => {
            throw new Error(e.message + ` (it holds ${JSON.stringify(await page.evaluate(boxText))})`);
          });
      // The focus back on OK for the next trial.
      await page.keyboard.press('Shift+Tab');
      await waitFor(page, buttonFocused, null, `trial ${n + 1}: Shift+Tab did not give OK the focus`);
    }
    await page.keyboard.press('Escape');
    // The picture at the flip shows the box's text (read back from its glyphs).
    await waitFor(page, (t) => document.getElementById('picture-text').textContent.startsWith(t + '\n'),
                  expected, 'the picture does not show ' + expected, 20000).catch(async (e) => {
      throw new Error(e.message + ': ' + JSON.stringify(await page.evaluate(
          () => document.getElementById('picture-text').textContent)));
    });
    await page.keyboard.press('Escape');
    const end = await waitForEnd(page);
    check(end.state === 'ended' && end.code === '0', 'the program did not end with code 0: ' + JSON.stringify(end));
  } finally {
    await context.close();
  }
}

// The site with the glyph metrics of the fixture.
const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'quorbel-web-text-'));
fs.cpSync(site, folder, {recursive: true});
const fixture = python('fixture_font.py', [path.join(folder, 'BaseFont.txt')]);
check(fixture.ok, 'fixture_font.py: ' + fixture.out);
const b = await browser();
const server = await serve(folder);
const cases = strings.flatMap((s) => [...Object.keys(ways), 'tapped'].map((way) => [s, way]));
for (const way of ['tab', 'click', 'tap']) cases.push([{name: 'race'}, way]);
let failed = 0;
let next = 0;
async function worker() {
  while (next < cases.length) {
    const [s, way] = cases[next++];
    const began = Date.now();
    try {
      if (s.name === 'race') await race(b, server.url, way);
      else await one(b, server.url, folder, s, way);
      console.log(`web/text/${s.name}/${way}: passed (${((Date.now() - began) / 1000).toFixed(1)} s)`);
    } catch (e) {
      ++failed;
      console.log(`web/text/${s.name}/${way}: FAILED: ${e.message}`);
    }
  }
}
// TEXT_ONLY (a regular expression) picks cases by their NAME/WAY.
if (process.env.TEXT_ONLY) {
  const only = new RegExp(process.env.TEXT_ONLY);
  cases.splice(0, cases.length, ...cases.filter(([s, way]) => only.test(s.name + '/' + way)));
}
// The races first: they then run beside the other cases, under their load.
cases.unshift(...cases.splice(cases.findIndex(([s]) => s.name === 'race') >>> 0));
await Promise.all([worker(), worker(), worker(), worker()]);
await b.close();
server.stop();
fs.rmSync(folder, {recursive: true, force: true});
console.log(`web/text: ${cases.length - failed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
