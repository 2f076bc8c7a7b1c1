// The page for assistive technology, in headless Chromium, driven with the
// keyboard alone: on the start screen, in the dialog, at the full screen and
// at the end, Chromium's accessibility tree (DevTools' Accessibility
// domain) must hold what the program shows, and axe-core must find no
// violation of impact serious or critical.
//
// - The dialog: a `dialog` named by its caption, its static text, the edit
//   box as a multi-line text box labelled by that text, holding the box's
//   text and caret, and OK and Cancel as buttons. The focus assistive
//   technology sees (the focused node, or the node its
//   aria-activedescendant names) follows the program's focus; a button
//   pressed through the tree (its default action: a click on its node, as
//   Chromium carries a screen reader's press out) presses the program's.
// - The full screen: the picture (the canvas) has a name and a description
//   that says what it shows; the text of the picture and the banner, as it
//   is typed, are in polite live regions.
// - prefers-reduced-motion: no transition of the picture (the rest runs
//   with motion reduced).
//
// Usage: node access.mjs SITE ARTIFACTS; prints a line per check and exits
// non-zero when any failed.
import fs from 'node:fs';
import {createRequire} from 'node:module';
import path from 'node:path';
import {browser, check, openPage, serve, waitForEnd} from './lib.mjs';

const require = createRequire(import.meta.url);
const AXE = require.resolve('axe-core/axe.min.js');
const [site, artifacts] = process.argv.slice(2);
fs.mkdirSync(artifacts, {recursive: true});
const BANNER = 'THIS IS AN TYPEWRITER PROGRAM\n\nENJOY IT!\n\nQYX\nBUILD:20.12.98';

// The tree, its nodes by id, and the node assistive technology has in focus.
async function tree(cdp) {
  const {nodes} = await cdp.send('Accessibility.getFullAXTree');
  const live = nodes.filter((n) => !n.ignored);
  const byId = new Map(live.map((n) => [n.nodeId, n]));
  const prop = (n, name) => (n.properties || []).find((p) => p.name === name);
  const focused = live.find((n) => prop(n, 'focused') && prop(n, 'focused').value.value &&
                                   n.role.value !== 'RootWebArea');
  let seen = focused;
  const active = focused && prop(focused, 'activedescendant');
  if (active) {
    const backend = active.value.relatedNodes[0].backendDOMNodeId;
    seen = live.find((n) => n.backendDOMNodeId === backend);
  }
  const text = (n) => [n.name && n.name.value, n.value && n.value.value].filter(Boolean).join(' ');
  const inside = (n, ancestor) => {
    for (let p = n; p; p = byId.get(p.parentId)) if (p === ancestor) return true;
    return false;
  };
  return {nodes: live, prop, focused, seen, text, inside,
          find: (role, name) => live.find((n) => n.role.value === role &&
                                                 (name === undefined || (n.name && n.name.value) === name))};
}

// axe-core's violations of impact serious or critical.
async function axe(page, where) {
  if (!await page.evaluate(() => typeof window.axe === 'object')) await page.addScriptTag({path: AXE});
  const result = await page.evaluate(() => window.axe.run(document, {resultTypes: ['violations']}));
  fs.writeFileSync(path.join(artifacts, `axe-${where}.json`), JSON.stringify(result.violations, null, 2));
  const bad = result.violations.filter((v) => v.impact === 'serious' || v.impact === 'critical');
  check(bad.length === 0, `axe-core at ${where}: ` +
        bad.map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`).join('; '));
}

async function until(what, fn, timeout = 10000) {
  const deadline = Date.now() + timeout;
  let last;
  for (;;) {
    last = await fn();
    if (last.ok) return last;
    if (Date.now() > deadline) throw new Error(what + (last.why ? ': ' + last.why : ''));
    await new Promise((r) => setTimeout(r, 100));
  }
}

const results = [];
async function step(name, fn) {
  const began = Date.now();
  try {
    await fn();
    results.push(`web/access/${name}: passed (${((Date.now() - began) / 1000).toFixed(1)} s)`);
  } catch (e) {
    results.push(`web/access/${name}: FAILED: ${e.message}`);
    throw e;
  }
}

const b = await browser();
const server = await serve(site);
const page = await openPage(b, server.url, {width: 1024, height: 768});
const cdp = await page.context().newCDPSession(page);
await cdp.send('Accessibility.enable');
try {
  await step('start_screen', async () => {
    await page.waitForFunction(() => document.body.dataset.state === 'ready');
    const t = await until('the start button does not have the focus', async () => {
      const t = await tree(cdp);
      return {ok: t.seen && t.seen.role.value === 'button' && t.seen.name.value === 'Click to start', t};
    });
    check(t.t.find('image', "Quorbel's screen"), 'the canvas has no name');
    await axe(page, 'start_screen');
    // Motion reduced: a transition of the picture's size or place, should a
    // browser's style give it one, is switched off; otherwise it stays.
    const transition = async (motion) => {
      await page.emulateMedia({reducedMotion: motion});
      return page.evaluate(() => {
        const style = document.createElement('style');
        style.textContent = '#screen { transition: width 2s, left 2s; }';
        document.head.appendChild(style);
        const seen = getComputedStyle(document.getElementById('screen')).transitionDuration;
        style.remove();
        return seen;
      });
    };
    const reduced = await transition('reduce'), usual = await transition('no-preference');
    check(reduced.split(',').every((d) => parseFloat(d) === 0) && parseFloat(usual) === 2,
          `reduced motion does not switch the transition off: ${reduced} (otherwise ${usual})`);
    await page.emulateMedia({reducedMotion: 'reduce'});
  });

  await step('dialog', async () => {
    await page.keyboard.press('Enter');  // the start button
    const {t} = await until('no dialog in the tree', async () => {
      const t = await tree(cdp);
      return {ok: !!t.find('dialog', 'Type any Text'), t};
    });
    const dialog = t.find('dialog', 'Type any Text');
    const label = 'Type any Text, which should be displayed (UPCASE only)';
    check(t.nodes.some((n) => n.role.value === 'StaticText' && n.name.value === label && t.inside(n, dialog)),
          'the dialog does not hold its static text');
    const box = t.find('textbox', label);
    check(box && t.inside(box, dialog), 'no text box labelled by the static text in the dialog');
    check(t.prop(box, 'multiline') && t.prop(box, 'multiline').value.value, 'the text box is not multi-line');
    check(box.value && box.value.value === 'TYPIST@EXAMPLE.COM', 'the box does not hold its text: ' +
          JSON.stringify(box.value));
    for (const name of ['OK', 'Cancel'])
      check(t.nodes.some((n) => n.role.value === 'button' && n.name.value === name && t.inside(n, dialog)),
            `no button ${name} in the dialog`);
    check(t.seen && t.seen.name.value === 'OK', 'the focus seen is not on OK, as the program\'s: ' +
          (t.seen && t.seen.name.value));
    await axe(page, 'dialog');
    // The page resized (a phone turned): the picture is scaled anew, and the
    // mirror goes where its controls now show.
    const placed = () => page.evaluate(() => {
      const c = document.getElementById('screen'), r = c.getBoundingClientRect();
      const e = document.getElementById('quorbel-text'), box = e.getBoundingClientRect();
      const [a] = JSON.parse(e.dataset.areas);
      const sx = r.width / c.width, sy = r.height / c.height;
      const off = Math.max(Math.abs(box.left - (r.left + a.x * sx)), Math.abs(box.top - (r.top + a.y * sy)),
                           Math.abs(box.width - a.width * sx), Math.abs(box.height - a.height * sy));
      return {ok: off < 1.5 && sx < 0.9, why: JSON.stringify({off, sx})};
    });
    await page.setViewportSize({width: 800, height: 700});
    await until('the mirror did not follow the picture scaled anew', placed);
    await page.setViewportSize({width: 1024, height: 768});

    // Tab: the program's focus, and the one seen, in the box, its text
    // selected; what is typed is the box's value, the caret after it.
    await page.keyboard.press('Tab');
    await until('the focus seen did not follow Tab into the box', async () => {
      const t = await tree(cdp);
      return {ok: t.seen && t.seen.role.value === 'textbox' && t.seen.name.value === label};
    });
    const selection = () => page.evaluate(() => {
      const e = document.activeElement;
      return [e.value, e.selectionStart, e.selectionEnd];
    });
    await until('Tab did not select the box\'s text', async () => {
      const s = await selection();
      return {ok: s[1] === 0 && s[2] === 18, why: JSON.stringify(s)};
    });
    await page.keyboard.type('ab\ncd');
    await page.keyboard.press('ArrowLeft');
    await until('the box does not hold the typed text and caret', async () => {
      const t = await tree(cdp);
      const s = await selection();
      return {ok: t.seen && t.seen.value && t.seen.value.value === 'AB\nCD' && s[1] === 4 && s[2] === 4,
              why: JSON.stringify([t.seen && t.seen.value, s])};
    });
    await page.keyboard.press('Tab');
    await until('the focus seen did not follow Tab to Cancel', async () => {
      const t = await tree(cdp);
      return {ok: t.seen && t.seen.role.value === 'button' && t.seen.name.value === 'Cancel'};
    });
    // Assistive technology's focus moved to OK: the program's follows.
    const ok = (await tree(cdp)).find('button', 'OK');
    await cdp.send('DOM.getDocument');
    await cdp.send('DOM.focus', {backendNodeId: ok.backendDOMNodeId});
    await until('the program\'s focus did not follow assistive technology to OK', async () => {
      const t = await tree(cdp);
      return {ok: t.seen && t.seen.name.value === 'OK'};
    });
    await axe(page, 'dialog_typed');
    // OK pressed through the tree: the dialog ends with the typed text.
    const {object} = await cdp.send('DOM.resolveNode', {backendNodeId: ok.backendDOMNodeId});
    await cdp.send('Runtime.callFunctionOn', {objectId: object.objectId, functionDeclaration: 'function() { this.click(); }'});
    await until('OK pressed through the tree did not end the dialog', async () => {
      const t = await tree(cdp);
      return {ok: !t.find('dialog')};
    });
  });

  await step('full_screen', async () => {
    await until('the picture\'s text is not in a polite live region', async () => {
      const t = await tree(cdp);
      const region = t.nodes.find((n) => t.prop(n, 'live') && t.prop(n, 'live').value.value === 'polite' &&
                                          t.nodes.some((c) => c.parentId === n.nodeId &&
                                                              /CURRENT DISPLAY MODE: 1024 X 768 32BPS/.test(c.name && c.name.value)));
      return {ok: !!region};
    }, 20000);
    const t = await tree(cdp);
    const picture = t.find('image', "Quorbel's screen");
    const description = picture && picture.description && picture.description.value;
    check(description && description.includes('AB; CD; CURRENT DISPLAY MODE: 1024 X 768 32BPS'),
          'the picture\'s description does not say what it shows: ' + description);
    // The banner, in its live region, as it is typed: it grows, each time
    // the start of the banner.
    const typed = () => page.evaluate(() => document.getElementById('typed-text').textContent);
    const seen = [];
    await until('the banner was not typed into its live region', async () => {
      const now = await typed();
      if (!seen.length || seen[seen.length - 1] !== now) seen.push(now);
      return {ok: now === BANNER, why: JSON.stringify(now)};
    }, 30000);
    check(seen.length >= 5, 'the banner came at once, not as typed: ' + JSON.stringify(seen));
    for (const s of seen) check(BANNER.startsWith(s), 'the live region held what is not the banner: ' + JSON.stringify(s));
    const region = (await tree(cdp)).nodes.find((n) => n.name && n.name.value === BANNER.slice(0, 1));
    check(region, 'the banner\'s text is not in the tree');
    await axe(page, 'full_screen');
  });

  await step('end', async () => {
    await page.keyboard.press('Escape');
    const end = await waitForEnd(page);
    check(end.state === 'ended' && end.code === '0', 'the program did not end with code 0: ' + JSON.stringify(end));
    await until('the focus is not on "Start again"', async () => {
      const t = await tree(cdp);
      return {ok: t.seen && t.seen.role.value === 'button' && t.seen.name.value === 'Start again'};
    });
    await axe(page, 'end');
  });
} catch (e) {
  await page.screenshot({path: path.join(artifacts, 'failed.png')}).catch(() => {});
} finally {
  await b.close();
  server.stop();
}
for (const line of results) console.log(line);
const failed = results.filter((l) => l.includes('FAILED')).length;
console.log(`web/access: ${results.length - failed} passed, ${failed} failed`);
process.exit(failed || results.length < 4 ? 1 : 0);
