// The page around the program: checks that the browser can run it, a start
// screen (sound and full screen are given only after a gesture), the
// program's files fetched into its working directory, and what the page says
// when the program ends, cannot load or crashes.
'use strict';
(function () {
  // The files the program reads from its working directory. One that the
  // server does not have (404) is simply absent, as on a desktop.
  const FILES = ['BaseFont.txt', 'BaseFont.bmp', 'TWSND.wav', 'TWENTERSND.wav'];
  const byId = (id) => document.getElementById(id);
  const stage = byId('stage'), canvas = byId('screen'), cover = byId('cover');
  const message = byId('message'), button = byId('start');
  const log = [];
  let audio = null, output = null, running = false;
  window.quorbelLog = log;
  const params = new URLSearchParams(location.search);
  const devicePixels = params.get('pixels') === 'device';
  // ?window: the picture in the page as it is, without asking for full
  // screen (Alt+Enter asks for it).
  const inWindow = params.has('window');
  let pixelRatio = 1;

  // The mode stays what it was when the program started; when the page's
  // size changes (rotation, a resized window, the browser's bars, full
  // screen left or taken) the picture is placed by the program's own
  // presenting rule: the page's size in device pixels standing for its size
  // in CSS pixels, the largest whole factor that fits, each pixel a crisp
  // block, centred on black; fitted with the aspect kept where none fits.
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const cssWidth = stage.clientWidth, cssHeight = stage.clientHeight;
    const place = program && program._standin_web_place;
    let x = 0, y = 0, w = cssWidth, h = cssHeight;
    if (place) {
      const args = [canvas.width, canvas.height, Math.round(cssWidth * ratio),
                    Math.round(cssHeight * ratio), devicePixels ? Math.round(cssWidth * ratio) : cssWidth,
                    devicePixels ? Math.round(cssHeight * ratio) : cssHeight];
      // A module that never ran (refused, or stopped) has the export's name
      // but nothing behind it: the canvas then covers the page.
      try {
        [x, y, w, h] = [0, 1, 2, 3].map((field) => place(...args, field) / ratio);
      } catch (e) {
        [x, y, w, h] = [0, 0, cssWidth, cssHeight];
      }
    }
    // Before the program has run the canvas is the page's size: it covers it.
    Object.assign(canvas.style, {width: w + 'px', height: h + 'px', left: x + 'px', top: y + 'px'});
  }
  new ResizeObserver(fit).observe(stage);

  // Alt+Enter: full screen taken or left while the program runs, where the
  // browser allows (the key is a gesture). Leaving it so is no Escape: the
  // change is kept from the program, which otherwise takes the browser's
  // leaving for the user's Escape. The browser tells each change at its next
  // rendering, so two quick changes may be told together, after both took
  // place: each change asked for is matched with one event, in order (one
  // that never comes is forgotten 3 s after the change).
  const keyChanges = [];
  function changedByKey(promise) {
    const token = {};
    keyChanges.push(token);
    const forget = () => {
      const i = keyChanges.indexOf(token);
      if (i >= 0) keyChanges.splice(i, 1);
    };
    promise.then(() => setTimeout(forget, 3000), forget);
    return promise;
  }
  window.addEventListener('keydown', (e) => {
    if (!running || e.key !== 'Enter' || !e.altKey) return;
    e.preventDefault();
    e.stopImmediatePropagation();
    if (e.repeat) return;
    if (document.fullscreenElement) {
      changedByKey(document.exitFullscreen()).catch(() => {});
      if (navigator.keyboard && navigator.keyboard.unlock) navigator.keyboard.unlock();
    } else {
      changedByKey(stage.requestFullscreen({navigationUI: 'hide'})).then(() => {
        if (navigator.keyboard && navigator.keyboard.lock) navigator.keyboard.lock(['Escape']).catch(() => {});
      }).catch(() => {});
    }
  }, true);
  window.addEventListener('keyup', (e) => {
    if (running && e.key === 'Enter' && e.altKey) e.stopImmediatePropagation();
  }, true);
  window.addEventListener('fullscreenchange', (e) => {
    if (!keyChanges.length) return;
    keyChanges.shift();
    e.stopImmediatePropagation();
  }, true);
  // What assistive technology is told of the picture: the canvas's
  // description, and two polite live regions, one for the text a flip
  // shows (the program's text and its display-mode line), one for the text
  // typed onto the screen afterwards, as it is typed.
  const description = byId('screen-description');
  const pictureText = byId('picture-text'), typedText = byId('typed-text');
  function describeScreen(text) { description.textContent = text; }
  function clearScreenText() {
    pictureText.textContent = '';
    typedText.textContent = '';
  }

  // The program prints with a bitmap font: each glyph a piece of the glyph
  // sheet copied onto the screen. The font's glyph metrics file (one of the
  // program's files) says which character each piece of the sheet is:
  // records of a character and four integers (left, top, right, bottom),
  // read as the C library's "%c %i %i %i %i\n" reads them, in the
  // program's code page.
  function glyphNames(bytes) {
    const names = new Map();
    const chars = new TextDecoder('windows-1252').decode(bytes);
    const space = (c) => c === ' ' || (c >= '\t' && c <= '\r');
    let i = 0;
    const skip = () => { while (i < chars.length && space(chars[i])) ++i; };
    function integer() {
      skip();
      let sign = 1;
      if (chars[i] === '+' || chars[i] === '-') sign = chars[i++] === '-' ? -1 : 1;
      let base = 10, digits = /[0-9]/;
      if (chars[i] === '0' && (chars[i + 1] === 'x' || chars[i + 1] === 'X') && /[0-9a-fA-F]/.test(chars[i + 2] || '')) {
        base = 16; digits = /[0-9a-fA-F]/; i += 2;
      } else if (chars[i] === '0') {
        base = 8; digits = /[0-7]/;
      }
      const from = i;
      while (i < chars.length && digits.test(chars[i])) ++i;
      if (i === from) return null;
      return sign * parseInt(chars.slice(from, i), base);
    }
    while (i < chars.length) {
      const ch = chars[i++];
      const r = [integer(), integer(), integer(), integer()];
      if (r.includes(null)) break;
      skip();
      const key = r[0] + ',' + r[1] + ',' + (r[2] - r[0]) + ',' + (r[3] - r[1]);
      // The font prints the characters 0x21 to 0x7F, letters as capitals: a
      // piece shared by both is the capital.
      if (ch < '!' || ch > '\x7f') continue;
      if (!names.has(key) || ch === ch.toUpperCase()) names.set(key, ch);
    }
    return (x, y, w, h) => names.get(x + ',' + y + ',' + w + ',' + h) || null;
  }

  function setState(state, text, action) {
    document.body.dataset.state = state;
    document.body.classList.toggle('failed', state === 'failed' || state === 'crashed');
    cover.hidden = state === 'running';
    message.textContent = text;
    button.hidden = !action;
    if (action) button.textContent = action;
    // The keyboard alone: Enter or Space starts the program.
    if (action && (!document.activeElement || document.activeElement === document.body ||
                   document.activeElement === canvas))
      button.focus();
    if (state !== 'running') describeScreen('The program is not running.');
  }

  // Why this browser cannot run the program here, or null when it can.
  function refusal() {
    if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function')
      return 'This browser cannot run WebAssembly, which the program needs.';
    if (!window.crossOriginIsolated)
      return 'This browser refuses the threads the program needs: the page is not ' +
             'cross-origin isolated. WebAssembly threads need a page served with ' +
             '"Cross-Origin-Opener-Policy: same-origin" and ' +
             '"Cross-Origin-Embedder-Policy: require-corp".\n' +
             'Serve it with ./run.sh web, or from a host that sends these headers.';
    // Isolated, yet shared memory withheld: WebKitGTK and WPE WebKit keep it
    // off unless their environment switches it on.
    if (typeof SharedArrayBuffer === 'undefined')
      return 'This browser withholds the shared memory (SharedArrayBuffer) that the ' +
             'program\'s threads need, although the page is cross-origin isolated.\n' +
             'In WebKitGTK or WPE WebKit, start the browser with the environment variable ' +
             'JSC_useSharedArrayBuffer=1; or open the page in Firefox, Chromium or Safari.';
    try {
      new WebAssembly.Memory({initial: 1, maximum: 1, shared: true});
    } catch (e) {
      return 'This browser has no WebAssembly threads (shared memory), which the program needs.';
    }
    return null;
  }

  // The service worker keeps the site for visits without a network; on a
  // static host that cannot send the isolation headers it adds them, and the
  // page is then loaded once more under it.
  function registerServiceWorker() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return null;
    return navigator.serviceWorker.register('service-worker.js').then(() => navigator.serviceWorker.ready);
  }

  async function isolateWithServiceWorker(registering) {
    if (window.crossOriginIsolated || !registering) return false;
    if (sessionStorage.getItem('quorbel-isolating')) return false;  // tried already
    // A browser that does not let it run (blocked by policy, say) may never
    // answer: the page waits a few seconds at most.
    const timeout = new Promise((resolve, reject) => setTimeout(() => reject(new Error('timeout')), 4000));
    try {
      await Promise.race([registering, timeout]);
      sessionStorage.setItem('quorbel-isolating', '1');
      location.reload();
      return true;
    } catch (e) {
      return false;
    }
  }

  async function fetchFiles() {
    const files = [];
    for (const name of FILES) {
      let response;
      try {
        response = await fetch(name, {cache: 'no-cache'});
      } catch (e) {
        throw new Error('Could not load the file ' + name + ': ' + e.message);
      }
      if (response.status === 404) continue;
      if (!response.ok)
        throw new Error('Could not load the file ' + name + ': HTTP ' + response.status + ' ' +
                        response.statusText);
      files.push([name, new Uint8Array(await response.arrayBuffer())]);
    }
    return files;
  }

  // The program's script, fetched once: the page runs it from a blob and
  // hands the same bytes to each of the program's workers, which then fetch
  // nothing themselves. Of several workers started together from one
  // address, WebKitGTK makes only some the service worker's clients; the
  // others' fetches go past it, and without a network their load of the
  // script failed ("NetworkError: Load failed").
  let script = null;
  function loadScript() {
    if (!script) {
      script = fetchScript();
      script.catch(() => { script = null; });  // fetched again at the next start
    }
    return script;
  }

  async function fetchScript() {
    const failed = (why) => new Error('Could not load the program (quorbel.js)' + why + '.');
    let response, bytes;
    try {
      response = await fetch('quorbel.js');
      if (response.ok) bytes = await response.arrayBuffer();
    } catch (e) {
      throw failed(': ' + e.message);
    }
    if (!response.ok) throw failed(': HTTP ' + response.status + ' ' + response.statusText);
    const blob = new Blob([bytes], {type: 'text/javascript'});
    const url = URL.createObjectURL(blob);
    try {
      await new Promise((resolve, reject) => {
        const element = document.createElement('script');
        element.src = url;
        element.onload = resolve;
        element.onerror = () => reject(failed(''));
        document.head.appendChild(element);
      });
    } finally {
      URL.revokeObjectURL(url);
    }
    return blob;
  }

  let leaving = Promise.resolve();
  function leaveFullScreen() {
    if (document.fullscreenElement) leaving = document.exitFullscreen().catch(() => {});
    if (navigator.keyboard && navigator.keyboard.unlock) navigator.keyboard.unlock();
  }

  function ended(code) {
    if (!running) return;
    running = false;
    leaveFullScreen();
    setState('ended', 'The program ended, exit code ' + code + '.', 'Start again');
    document.body.dataset.exitCode = String(code);
  }

  // The program's workers, which the runtime leaves running when it stops
  // unexpectedly (its module refused, say): ended with it.
  let program = null;
  function endWorkers() {
    const threads = program && program.PThread;
    if (!threads) return;
    for (const worker of threads.runningWorkers.concat(threads.unusedWorkers)) worker.terminate();
    threads.runningWorkers.length = threads.unusedWorkers.length = 0;
  }

  function crashed(what) {
    // The runtime's own way of ending: not a crash.
    if (what && what.name === 'ExitStatus') return ended(what.status);
    if (!running && document.body.dataset.state !== 'starting') return;
    endWorkers();
    running = false;
    leaveFullScreen();
    const text = String(what && what.message ? what.message : what);
    setState('crashed', 'The program stopped unexpectedly: ' + text, 'Start again');
  }

  async function start() {
    if (running || document.body.dataset.state === 'starting') return;
    setState('starting', 'Starting…', null);
    performance.mark('quorbel-click');
    // Sound and full screen are the gesture's: ask for both now.
    if (!audio) {
      // The smallest blocks the device takes: a key strike then starts
      // within a few ms of its glyph (the default, 'interactive', renders
      // 10 ms at a time in Chromium).
      audio = new AudioContext({latencyHint: 0});
      output = audio.createGain();
      output.connect(audio.destination);
      window.quorbelAudio = {context: audio, output: output};
    }
    audio.resume().catch(() => {});
    // Full screen may be refused (an embedded frame, say; then the page is
    // the screen) or answered late, on a busy machine after more than a
    // second: the program waits a few seconds at most for it.
    const settled = (promise, ms = 1000) => Promise.race([
      promise.catch(() => {}), new Promise((resolve) => setTimeout(resolve, ms))]);
    await settled(leaving, 3000);  // the last run's end may still be leaving it
    const before = [stage.clientWidth, stage.clientHeight];
    const asked = !inWindow && !document.fullscreenElement;
    if (asked) await settled(stage.requestFullscreen({navigationUI: 'hide'}), 3000);
    // The page may grow only after full screen has been granted: WebKitGTK's
    // browsers hide their bars afterwards, and on a busy machine that came
    // later than the first frames. A page that went full screen but kept its
    // size, short of the screen's, is given a while to change it.
    if (asked && document.fullscreenElement === stage && stage.clientWidth === before[0] &&
        stage.clientHeight === before[1] &&
        (stage.clientWidth < screen.width || stage.clientHeight < screen.height)) {
      let grown;
      await settled(new Promise((resolve) => {
        grown = resolve;
        window.addEventListener('resize', grown);
      }), 2000);
      window.removeEventListener('resize', grown);
    }
    if (navigator.keyboard && navigator.keyboard.lock && document.fullscreenElement)
      await settled(navigator.keyboard.lock(['Escape']));
    // On the first visit the service worker is still keeping its copy of
    // the site: that is over in a moment (seconds at most), and was seen to
    // make the first sounds stutter when it ran beside the program.
    if (registering) await Promise.race([registering.catch(() => {}),
                                         new Promise((resolve) => setTimeout(resolve, 3000))]);
    // The layout of full screen (no frame comes while the browser changes
    // to or from it, hence the bound).
    await settled(new Promise((resolve) => requestAnimationFrame(resolve)));
    // The display mode is the canvas at 32 bits: the page's size in CSS
    // pixels, as the platform gives a program that does not declare itself
    // DPI-aware (enlarged to device pixels, each pixel a crisp block), or
    // with ?pixels=device the page's size in device pixels.
    pixelRatio = devicePixels ? window.devicePixelRatio || 1 : 1;
    canvas.width = Math.max(1, Math.round(stage.clientWidth * pixelRatio));
    canvas.height = Math.max(1, Math.round(stage.clientHeight * pixelRatio));
    fit();
    let files, mainScript;
    try {
      [files, mainScript] = await Promise.all([fetchFiles(), loadScript()]);
    } catch (e) {
      leaveFullScreen();
      setState('failed', e.message, 'Try again');
      return;
    }
    running = true;
    window.quorbelSounds = 0;
    const timings = window.quorbelTimings = {sounds: [], presents: [], frames: []};
    const keep = (list, entry) => {
      if (list.length < 5000) list.push(entry);
    };
    setState('running', '', null);
    clearScreenText();
    describeScreen('The program has started.');
    canvas.focus();
    const font = files.find(([name]) => name === 'BaseFont.txt');
    let firstFrame = true;
    program = {
      canvas: canvas,
      audioContext: audio,
      audioOutput: output,
      // What each worker runs: the page's own copy (loadScript).
      mainScriptUrlOrBlob: mainScript,
      // The command line, from the address: ?arg=...&arg=...
      arguments: new URLSearchParams(location.search).getAll('arg'),
      preRun: [function (module) {
        module.FS.mkdir('/quorbel');
        for (const [name, bytes] of files) module.FS.writeFile('/quorbel/' + name, bytes);
        module.FS.chdir('/quorbel');
      }],
      print: (text) => log.push(text),
      printErr: (text) => log.push(text),
      // What went to Web Audio and to the canvas, and when (for whoever
      // watches or measures the page; the first few thousand): how many
      // sounds were asked for (heard or not), each sound's request and its
      // start in the audio graph, each picture presented, each picture
      // asked for and shown on the canvas.
      onSoundAsked: () => { window.quorbelSounds = (window.quorbelSounds || 0) + 1; },
      onSound: (asked, started) => keep(timings.sounds, [asked, started]),
      onFrame: (asked) => keep(timings.frames, asked),
      // How far the program's clock, on which the times above are asked,
      // is ahead of the page's.
      onProgramClock: (ahead) => { timings.programAhead = ahead; },
      onPresent: (asked, shown) => {
        if (firstFrame) performance.mark('quorbel-first-frame');
        firstFrame = false;
        keep(timings.presents, [asked, shown]);
      },
      onExit: ended,
      onAbort: crashed,
      // The full screen's text, read back from the font's glyphs.
      nameGlyph: font ? glyphNames(font[1]) : null,
      onScreenText: (what, text) => {
        if (what === 'picture') {
          pictureText.textContent = text;
          typedText.textContent = '';
          describeScreen('The program\'s full-screen picture, over its font\'s glyph sheet ' +
                         'stretched as a backdrop. It shows: ' + text.replace(/\n/g, '; ') +
                         '. Then it types a banner onto the screen, glyph by glyph, with key ' +
                         'sounds. Escape ends the program.');
        } else if (what === 'typed') {
          typedText.append(text);
        } else {
          // The glyphs drawn onto the picture the next flip shows, for
          // whoever watches the page: the program prints its picture off
          // screen, then pauses before the flip.
          window.dispatchEvent(new CustomEvent('quorbel-drawn', {detail: text}));
        }
      },
      // A dialog shown (its description) or gone (null).
      onDescribe: (what) => {
        describeScreen(what ? 'The dialog "' + what.title + '" on the desktop.'
                            : 'The program\'s screen, its next picture yet to come.');
      },
    };
    window.createQuorbel(program).catch(crashed);
  }

  // What reached the page uncaught (for whoever watches it: none is expected).
  const uncaught = window.quorbelUncaught = [];
  window.addEventListener('error', (e) => {
    // The runtime ends by throwing its exit status out of the call that
    // exited, here a worker's message (the program's end was told by
    // onExit): the page has handled it, there is nothing to report.
    if (e.error && e.error.name === 'ExitStatus') {
      e.preventDefault();
      return ended(e.error.status);
    }
    uncaught.push(String(e.error && e.error.message || e.message));
    crashed(e.error || e.message);
  });
  window.addEventListener('unhandledrejection', (e) => {
    uncaught.push(String(e.reason && e.reason.message || e.reason));
    crashed(e.reason);
  });
  button.addEventListener('click', (e) => { e.stopPropagation(); start(); });
  cover.addEventListener('click', () => {
    if (document.body.dataset.state === 'ready' || document.body.dataset.state === 'ended') start();
  });

  let registering = null;
  (async function () {
    registering = registerServiceWorker();
    if (registering) registering.catch(() => {});  // a browser that refuses it: no kept copy
    const refused = refusal();
    if (refused) {
      if (await isolateWithServiceWorker(registering)) return;
      setState('failed', refused, null);
      return;
    }
    sessionStorage.removeItem('quorbel-isolating');
    loadScript().catch(() => {});  // ahead of the click; start() waits for it
    setState('ready', 'A typewriter demonstration. Type a text, close the box, and watch it typed.',
             'Click to start');
  })();
})();
