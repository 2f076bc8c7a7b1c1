// text.mjs's ways in Firefox ESR (puppeteer-core over WebDriver BiDi) and
// WebKitGTK (MiniBrowser under WebKitWebDriver, selenium-webdriver), as
// tests/web/engines.mjs drives them: each string of tests/text/strings.tsv
// typed into the dialog key by key, given as an input method gives it, as
// a composition and its commit, pasted, and after a tap; the box must hold
// the native build's bytes for it, as in Chromium (the page's mirror of the
// dialog holds the box's text). One run of the program each way, the
// strings one after another; the picture at its flip must show the last
// string's bytes.
//
// Neither driver has DevTools' insertText or input method composition, and
// WebKitWebDriver has no touch: what stands in for them is said at each way
// below (and in docs/WEB.md). In WebKitGTK the page runs without full
// screen (see one()).
//
// Usage: node text_engines.mjs ENGINE SITE ARTIFACTS BYTES.tsv, ENGINE firefox
// or webkit; TEXT_ONLY (a regular expression) picks cases by NAME/WAY.
// Prints a line per case and exits non-zero when any failed.
import {spawn, spawnSync} from 'node:child_process';
import fs from 'node:fs';
import {createRequire} from 'node:module';
import os from 'node:os';
import path from 'node:path';
import {check, launchFirefox, root, savedCanvas, serve, sleep, startWebKit, waitFor, within} from './lib.mjs';

const require = createRequire(import.meta.url);
const [engine, site, artifacts, bytesFile] = process.argv.slice(2);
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
const expected = {};
for (const line of (fs.existsSync(bytesFile) ? fs.readFileSync(bytesFile, 'utf8') : '').split('\n')) {
  const [name, way, who, hex] = line.split('\t');
  if (way === 'pasted' && who === 'native/de_DE.UTF-8' && hex && hex !== '-')
    expected[name] = Buffer.from(hex, 'hex');
}

// In the page: the text an input method commits, without DevTools (what
// stands in for insertText): the editing command that inserts text into
// the focused element, as the browser inserts an input method's.
const insertInPage = (t) => document.execCommand('insertText', false, t);
// In the page: a composition shown growing and committed (what stands in for
// an input method's composition): its events, on the focused element.
const composeInPage = (t) => {
  const e = document.activeElement;
  const chars = [...t];
  e.dispatchEvent(new CompositionEvent('compositionstart', {data: '', bubbles: true}));
  for (let n = 1; n <= chars.length; ++n)
    e.dispatchEvent(new CompositionEvent('compositionupdate', {data: chars.slice(0, n).join(''), bubbles: true}));
  e.dispatchEvent(new CompositionEvent('compositionend', {data: t, bubbles: true}));
  return true;
};

async function firefox() {
  // The clipboard written by the page without a gesture; touch events.
  const browser = await launchFirefox(SIZE, {'dom.events.testing.asyncClipboard': true,
                                             'dom.w3c_touch_events.enabled': 1});
  let page = null;
  return {
    async open(url) {
      if (page) await page.close();
      page = await browser.newPage();
      await page.setViewport(SIZE);
      await page.goto(url);
    },
    run: (fn, ...args) => page.evaluate(fn, ...args),
    click: (x, y) => page.mouse.click(x, y),
    tap: (x, y) => page.touchscreen.tap(x, y),
    press: (key) => page.keyboard.press(key),
    backTab: async () => {
      await page.keyboard.down('Shift');
      await page.keyboard.press('Tab');
      await page.keyboard.up('Shift');
    },
    // Each character a key of its own (WebDriver's key actions, whose
    // `key` is the character).
    type: async (text) => {
      for (const ch of text) await page.keyboard.press(ch);
    },
    async paste(text) {
      await page.evaluate((t) => navigator.clipboard.writeText(t), text);
      await page.keyboard.down('Control');
      await page.keyboard.press('v');
      await page.keyboard.up('Control');
    },
    close: () => browser.close(),
  };
}

async function webkit() {
  const {Key, Origin} = require('selenium-webdriver');
  const {driver, x, stop: stopAll} = await startWebKit(SIZE);
  const KEYS = {Tab: Key.TAB, Enter: Key.ENTER, Escape: Key.ESCAPE, Backspace: Key.BACK_SPACE};
  const key = (k) => KEYS[k] || k;
  const actions = () => driver.actions({async: true});
  const click = (px, py) => actions().move({x: Math.round(px), y: Math.round(py), origin: Origin.VIEWPORT})
                                .press().release().perform();
  return {
    open: (url) => driver.get(url),
    run: (fn, ...args) => driver.executeScript(`return (${fn}).apply(null, arguments)`, ...args),
    click,
    // WebKitWebDriver has no touch: a tap reaches the page as a click does
    // (the browser gives a tap as the mouse's press and release).
    tap: click,
    press: (k) => actions().keyDown(key(k)).keyUp(key(k)).perform(),
    backTab: () => actions().keyDown(Key.SHIFT).keyDown(Key.TAB).keyUp(Key.TAB).keyUp(Key.SHIFT).perform(),
    type: async (text) => {
      for (const ch of text) await actions().keyDown(ch).keyUp(ch).perform();
    },
    // The X clipboard of MiniBrowser's display, owned by xclip while it
    // lasts; then Ctrl+V.
    async paste(text) {
      const owner = spawn('xclip', ['-selection', 'clipboard', '-i', '-quiet'],
                          {env: {...process.env, DISPLAY: x.display}, stdio: ['pipe', 'ignore', 'ignore']});
      owner.stdin.end(text);
      try {
        await sleep(300);  // xclip owns the clipboard
        await actions().keyDown(Key.CONTROL).keyDown('v').keyUp('v').keyUp(Key.CONTROL).perform();
        await sleep(500);  // the browser has asked for it
      } finally {
        owner.kill();
      }
    },
    async close() {
      try {
        await within(10000, 'closing MiniBrowser', driver.quit());
      } finally {
        stopAll();
      }
    },
  };
}

// The box's screen rectangle's lower right, in the viewport.
const boxEnd = () => {
  const c = document.getElementById('screen'), r = c.getBoundingClientRect();
  const [a] = JSON.parse(document.getElementById('quorbel-text').dataset.areas || '[]');
  return a && {x: r.left + (a.x + a.width - 4) * r.width / c.width,
               y: r.top + (a.y + a.height - 4) * r.height / c.height};
};
const boxFocused = () => {
  const e = document.getElementById('quorbel-text');
  return e && document.activeElement === e && !e.getAttribute('aria-activedescendant') &&
         !!e.dataset.control;
};

const ways = {
  keys: (b, text) => b.type(text),
  // Stand-in: the editing command (no insertText in either driver).
  async insertText(b, text) {
    await b.run(insertInPage, text);
    await b.run(insertInPage, 'x');
    await b.press('Backspace');  // a key: it takes back the x
  },
  // Stand-in: the composition's events (no input method in either driver).
  composed: (b, text) => b.run(composeInPage, text),
  pasted: (b, text) => b.paste(text),
};

// The platform's bytes of the box's text as the page's mirror of the dialog
// holds it (the program's ANSI text, code page 1252, as UTF-8).
// Node's decoder of windows-1252 is latin-1's: the bytes 0x80 to 0x9F are
// written out here.
const CP1252 = new Map();
{
  const high = '\u20ac\u0081\u201a\u0192\u201e\u2026\u2020\u2021\u02c6\u2030\u0160\u2039\u0152\u008d\u017d\u008f' +
               '\u0090\u2018\u2019\u201c\u201d\u2022\u2013\u2014\u02dc\u2122\u0161\u203a\u0153\u009d\u017e\u0178';
  for (let byte = 0; byte < 256; ++byte)
    CP1252.set(byte >= 0x80 && byte < 0xA0 ? high[byte - 0x80] : String.fromCharCode(byte), byte);
}
// A character outside the code page fails the comparison (no byte is 0x100).
const bytesOf = (text) => [...text].map((ch) => CP1252.has(ch) ? CP1252.get(ch) : 0x100);
const sameBytes = (got, bytes) => got.length === bytes.length && got.every((b, i) => b === bytes[i]);
const hex = (got) => got.map((b) => b.toString(16).padStart(2, '0')).join('');
const boxValue = () => document.getElementById('quorbel-text').value;

// One run of the program for each way: each string typed into the box in
// turn (the box's text selected by Tab, or taken back key by key after a
// tap), its bytes checked in the box; the last one also in the picture at
// the flip. Reports each string as it goes.
async function runWay(b, url, folder, way, cases, report) {
  await b.open(url);
  await waitFor(b, 'the start screen', () => document.body.dataset.state === 'ready');
  // MiniBrowser in full screen takes the key F for itself (the page left
  // full screen and saw no keydown): there the page is refused full screen,
  // and the page is the screen.
  if (engine === 'webkit') {
    await b.run(() => {
      Element.prototype.requestFullscreen = () => Promise.reject(new Error('refused by the test'));
    });
  }
  await b.click(10, 10);
  await waitFor(b, 'the dialog', () => {
    const e = document.getElementById('quorbel-text');
    return e && e.dataset.control && e.dataset.areas && JSON.parse(e.dataset.areas).length === 1 &&
           !!e.getAttribute('aria-activedescendant');  // OK has the focus
  });
  await sleep(300);
  let last = null;
  for (const {name, text} of cases) {
    const began = Date.now();
    try {
      const bytes = expected[name];
      check(bytes, `no bytes of the native build for ${name} in ${bytesFile}`);
      if (way === 'tapped') {
        // A tap at the box's end: the caret there; the box's text taken
        // back key by key, then the soft keyboard's text (the insertText
        // stand-in).
        const at = await b.run(boxEnd);
        await b.tap(at.x, at.y);
        await waitFor(b, 'the tap did not give the box the focus', boxFocused, 5);
        const had = [...await b.run(boxValue)].length;
        for (let i = 0; i < had; ++i) await b.press('Backspace');
        await waitFor(b, 'Backspace did not empty the box', () => document.getElementById('quorbel-text').value === '', 5);
        await b.run(insertInPage, text);
      } else {
        await b.press('Tab');  // the box's text selected
        await waitFor(b, 'Tab did not give the box the focus', boxFocused, 5);
        await ways[way](b, text);
      }
      const deadline = Date.now() + 5000;
      let got;
      do {
        got = bytesOf(await b.run(boxValue));
        if (sameBytes(got, bytes)) break;
        await sleep(100);
      } while (Date.now() < deadline);
      check(sameBytes(got, bytes), `the box holds the bytes ${hex(got)}, not ${bytes.toString('hex')}`);
      last = {name, bytes};
      // The focus back on OK for the next string.
      await b.backTab();
      await waitFor(b, 'Shift+Tab did not give OK the focus',
                    () => !!document.getElementById('quorbel-text').getAttribute('aria-activedescendant'), 5);
      report(name, way, null, Date.now() - began);
    } catch (e) {
      report(name, way, e, Date.now() - began);
      throw e;
    }
  }
  if (!last) return;
  const began = Date.now();
  try {
    // The picture at the flip shows the last string's bytes.
    const art = path.join(artifacts, way);
    fs.rmSync(art, {recursive: true, force: true});
    fs.mkdirSync(art, {recursive: true});
    fs.writeFileSync(path.join(art, 'expected-text'), last.bytes);
    await b.press('Escape');
    await waitFor(b, 'the editable element kept the focus after the dialog',
                  () => !document.activeElement || document.activeElement.id !== 'quorbel-text', 5);
    const shot = path.join(art, 'flipped.png');
    const deadline = Date.now() + 30000;
    let result;
    do {
      await savedCanvas(b, shot);
      result = python('check.py', ['text', '--assets', folder, '--text', path.join(art, 'expected-text'),
                                   '--shot', shot, '--out', art]);
      if (result.ok) break;
      await sleep(300);
    } while (Date.now() < deadline);
    check(result.ok, `the picture does not show ${last.name}'s bytes ${last.bytes.toString('hex')}: ` +
          result.out.trim().slice(-300));
    await b.press('Escape');
    await waitFor(b, 'the end', () => document.body.dataset.state === 'ended' && document.body.dataset.exitCode === '0', 30);
    report('the picture', way, null, Date.now() - began);
  } catch (e) {
    report('the picture', way, e, Date.now() - began);
  }
}

const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'quorbel-web-text-'));
fs.cpSync(site, folder, {recursive: true});
const fixture = python('fixture_font.py', [path.join(folder, 'BaseFont.txt')]);
check(fixture.ok, 'fixture_font.py: ' + fixture.out);
const server = await serve(folder);
const waysToRun = [...Object.keys(ways), 'tapped'].filter((way) => !process.env.TEXT_ONLY ||
    strings.some((str) => new RegExp(process.env.TEXT_ONLY).test(str.name + '/' + way)));
const b = await within(60000, 'starting ' + engine, {firefox, webkit}[engine]());
let failed = 0, passed = 0;
try {
  for (const way of waysToRun) {
    const cases = strings.filter((str) => !process.env.TEXT_ONLY ||
                                         new RegExp(process.env.TEXT_ONLY).test(str.name + '/' + way));
    const told = new Set();
    const report = (name, w, error, ms) => {
      told.add(name);
      if (error) ++failed; else ++passed;
      console.log(`web/text/${engine}/${name}/${w}: ` +
                  (error ? 'FAILED: ' + error.message : `passed (${(ms / 1000).toFixed(1)} s)`));
    };
    try {
      await within(150000, way, runWay(b, server.url, folder, way, cases, report));
    } catch (e) {
      // The strings the run did not reach.
      for (const str of cases) if (!told.has(str.name)) report(str.name, way, new Error('not reached: ' + e.message), 0);
    }
  }
} finally {
  await b.close().catch(() => {});
  server.stop();
  fs.rmSync(folder, {recursive: true, force: true});
}
console.log(`web/text/${engine}: ${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
