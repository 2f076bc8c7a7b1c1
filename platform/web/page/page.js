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
  const devicePixels = new URLSearchParams(location.search).get('pixels') === 'device';
  let pixelRatio = 1;

  // The mode stays what it was when the program started; when the page's
  // size changes (rotation, a resized window, the browser's bars) the
  // picture is scaled to fit it, centred.
  function fit() {
    const width = canvas.width / pixelRatio, height = canvas.height / pixelRatio;
    const scale = Math.min(stage.clientWidth / width, stage.clientHeight / height);
    const w = width * scale, h = height * scale;
    Object.assign(canvas.style, {width: w + 'px', height: h + 'px',
                                 left: (stage.clientWidth - w) / 2 + 'px', top: (stage.clientHeight - h) / 2 + 'px'});
  }
  new ResizeObserver(fit).observe(stage);

  function setState(state, text, action) {
    document.body.dataset.state = state;
    document.body.classList.toggle('failed', state === 'failed' || state === 'crashed');
    cover.hidden = state === 'running';
    message.textContent = text;
    button.hidden = !action;
    if (action) button.textContent = action;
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
    const asked = !document.fullscreenElement;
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
    if (navigator.keyboard && navigator.keyboard.lock)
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
    canvas.focus();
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
