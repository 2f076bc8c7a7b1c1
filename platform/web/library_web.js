// The browser's side of the web backend. Functions marked __proxy run on the
// browser's main thread ('sync': the calling worker waits; 'async': it does
// not); the text functions run in the calling thread, each thread with an
// OffscreenCanvas of its own.
mergeInto(LibraryManager.library, {
  $webScreen: {canvas: null, context: null, image: null, running: false, paste: null},

  standin_web_screen_size__proxy: 'sync',
  standin_web_screen_size: function(size) {
    var canvas = Module['canvas'];
    HEAP32[size >> 2] = canvas ? canvas.width : 0;
    HEAP32[(size >> 2) + 1] = canvas ? canvas.height : 0;
  },

  standin_web_start__proxy: 'sync',
  standin_web_start__deps: ['$webScreen', '$webInputStart', '$JSEvents', 'emscripten_get_now', 'standin_web_take_frame', 'standin_web_paste', 'malloc', 'free'],
  standin_web_start: function(out) {
    var canvas = Module['canvas'];
    if (!canvas) return 0;
    webScreen.canvas = canvas;
    webScreen.context = canvas.getContext('2d', {alpha: false});
    if (!webScreen.context) return 0;
    HEAP32[out >> 2] = canvas.width;
    HEAP32[(out >> 2) + 1] = canvas.height;
    HEAP32[(out >> 2) + 2] = navigator.keyboard && navigator.keyboard.lock ? 1 : 0;
    webScreen.running = true;
    var size = _malloc(16);
    // Presenting: the newest screen composed by the program goes onto the
    // canvas as soon as the program says it is there (standin_web_frame_ready),
    // and at each animation frame if one is new (a frame whose lock was held
    // when it was announced). ImageData refuses a view of shared memory,
    // hence the copy.
    webScreen.present = function() {
      if (!webScreen.running || ABORT || runtimeExited) return;
      var pixels = _standin_web_take_frame(size, size + 8);
      if (!pixels) return;
      var width = HEAP32[size >> 2], height = HEAP32[(size >> 2) + 1];
      if (!webScreen.image || webScreen.image.width != width || webScreen.image.height != height)
        webScreen.image = new ImageData(width, height);
      webScreen.image.data.set(HEAPU8.subarray(pixels, pixels + width * height * 4));
      webScreen.context.putImageData(webScreen.image, 0, 0);
      // For the measurements: when the stand-in asked for this picture,
      // and now that the canvas holds it.
      if (Module['onPresent']) Module['onPresent'](HEAPF64[(size + 8) >> 3], _emscripten_get_now());
    };
    function frame() {
      if (!webScreen.running || ABORT || runtimeExited) return;
      webScreen.present();
      requestAnimationFrame(frame);
    }
    requestAnimationFrame(frame);
    webScreen.paste = function(e) {
      if (!webScreen.running || ABORT || runtimeExited) return;
      var text = e.clipboardData ? e.clipboardData.getData('text/plain') : '';
      var utf8 = stringToNewUTF8(text);
      _standin_web_paste(utf8);
      _free(utf8);
      e.preventDefault();
    };
    document.addEventListener('paste', webScreen.paste);
    webInputStart(canvas);
    webScreen.noMenu = function(e) { e.preventDefault(); };
    canvas.addEventListener('contextmenu', webScreen.noMenu);
    // The page going away (a reload, another address): the program's threads
    // end themselves (kernel32/process_end.cpp), so that the browser ends
    // their workers at once. A page kept for going back keeps them.
    webScreen.pageHidden = function(e) {
      if (e.persisted || ABORT || runtimeExited) return;
      if (Module['_standin_web_page_hidden']) Module['_standin_web_page_hidden']();
    };
    window.addEventListener('pagehide', webScreen.pageHidden);
    addOnExit(function() {
      // No thread of the program runs any more, and one may have died
      // holding a lock: no event may call into it.
      JSEvents.removeAllEventListeners();
      webScreen.running = false;
      document.removeEventListener('paste', webScreen.paste);
      canvas.removeEventListener('contextmenu', webScreen.noMenu);
      window.removeEventListener('pagehide', webScreen.pageHidden);
    });
    return 1;
  },

  // The process's end (kernel32/process_end.cpp), asked for by a thread of
  // the program that ends itself right after: only once it is back in its
  // worker's event loop (this timer's turn) is the browser's main thread
  // told, which then ends the runtime. terminate() ends a worker at once
  // when it is idle, but only seconds later when it still runs a task.
  standin_web_exit_when_idle__deps: ['standin_web_exit'],
  standin_web_exit_when_idle: function(code) {
    setTimeout(function() { _standin_web_exit(code); }, 0);
  },

  standin_web_exit__proxy: 'async',
  standin_web_exit__deps: ['proc_exit', '$handleException'],
  standin_web_exit: function(code) {
    if (ABORT || runtimeExited) return;
    // The message that brought this call is the asking worker's last act:
    // one more turn of the event loop, and it is over there too.
    setTimeout(function() {
      if (ABORT || runtimeExited) return;
      try {
        _proc_exit(code);
      } catch (e) {
        handleException(e);  // the runtime's own way of ending: its exit status
      }
    }, 0);
  },

  // A new screen is ready: it goes onto the canvas now, not at the next
  // animation frame (up to a frame later).
  standin_web_frame_ready__proxy: 'async',
  standin_web_frame_ready__deps: ['$webScreen'],
  standin_web_frame_ready: function() {
    if (webScreen.present) webScreen.present();
  },

  // On the browser's main thread only (the input callbacks): a point of the
  // page (client coordinates) in screen pixels, wherever the page has
  // placed the canvas and however it has scaled it.
  standin_web_screen_point: function(x, y, point) {
    var canvas = Module['canvas'];
    var rect = canvas ? canvas.getBoundingClientRect() : null;
    if (!rect || rect.width <= 0 || rect.height <= 0) return 0;
    HEAP32[point >> 2] = Math.floor((x - rect.left) * canvas.width / rect.width);
    HEAP32[(point >> 2) + 1] = Math.floor((y - rect.top) * canvas.height / rect.height);
    return 1;
  },

  // Text input. While a box of the program has the keyboard focus, an
  // invisible editable element over it keeps the page's focus: input
  // methods, dead keys, soft keyboards and dictation deliver their text
  // there. Keys that type a character are taken by html5.h's keydown
  // (which cancels them, so the element never sees them); what the element
  // is given otherwise comes here. A tap on a box focuses it in the tap's own
  // handler, which is what brings up a phone's keyboard.
  $webInput: {element: null, areas: [], composing: false},
  $webInputStart__deps: ['$webInput', '$webScreen', '$webInputFocus', 'standin_web_text', 'standin_web_edit_key', 'malloc', 'free'],
  $webInputStart: function(canvas) {
    var element = document.createElement('textarea');
    webInput.element = element;
    element.setAttribute('autocomplete', 'off');
    element.setAttribute('autocorrect', 'off');
    element.setAttribute('autocapitalize', 'off');
    element.setAttribute('spellcheck', 'false');
    element.setAttribute('aria-hidden', 'true');
    element.tabIndex = -1;
    // Never seen, but a real element where the boxes are: a phone scrolls to
    // it and an input method puts its window beside it. 16 px: no zoom on
    // focus on phones.
    element.style.cssText = 'position:absolute;left:0;top:0;width:1px;height:1px;margin:0;' +
        'padding:0;border:0;opacity:0;resize:none;overflow:hidden;font-size:16px;' +
        'color:transparent;background:transparent;caret-color:transparent;pointer-events:none;';
    (canvas.parentNode || document.body).appendChild(element);
    function running() { return webScreen.running && !ABORT && !runtimeExited; }
    function text(data) {
      if (!data || !running()) return;
      var utf8 = stringToNewUTF8(data);
      _standin_web_text(utf8);
      _free(utf8);
    }
    element.addEventListener('compositionstart', function() { webInput.composing = true; });
    element.addEventListener('compositionend', function(e) {
      webInput.composing = false;
      text(e.data);
      element.value = '';
    });
    element.addEventListener('beforeinput', function(e) {
      // While composing the element shows the composition; its end brings
      // the text (compositionend), once.
      if (webInput.composing || e.isComposing || e.inputType == 'insertCompositionText') return;
      switch (e.inputType) {
        case 'insertText': case 'insertReplacementText': case 'insertFromDrop':
        case 'insertFromYank': case 'insertFromPasteAsQuotation':
          text(e.data != null ? e.data : e.dataTransfer ? e.dataTransfer.getData('text/plain') : '');
          break;
        case 'insertFromPaste':
          return;  // the document's paste listener takes the pasted text
        case 'insertLineBreak': case 'insertParagraph':
          if (running()) _standin_web_edit_key(2);
          break;
        case 'deleteContentBackward': case 'deleteWordBackward':
          if (running()) _standin_web_edit_key(0);
          break;
        case 'deleteContentForward': case 'deleteWordForward':
          if (running()) _standin_web_edit_key(1);
          break;
        default:
          break;
      }
      e.preventDefault();
    });
    element.addEventListener('input', function() {
      if (!webInput.composing) element.value = '';
    });
    // The tap: in its own handler, so that a phone shows its keyboard.
    function tapped(e) {
      var point = e.changedTouches && e.changedTouches.length ? e.changedTouches[0] : e;
      var rect = canvas.getBoundingClientRect();
      if (!rect.width || !rect.height) return;
      var x = (point.clientX - rect.left) * canvas.width / rect.width;
      var y = (point.clientY - rect.top) * canvas.height / rect.height;
      for (var i = 0; i < webInput.areas.length; ++i) {
        var a = webInput.areas[i];
        if (a.focused || (x >= a.x && x < a.x + a.width && y >= a.y && y < a.y + a.height)) {
          webInputFocus(a);
          return;
        }
      }
    }
    canvas.addEventListener('pointerdown', tapped);
    canvas.addEventListener('touchend', tapped);
    addOnExit(function() {
      canvas.removeEventListener('pointerdown', tapped);
      canvas.removeEventListener('touchend', tapped);
      if (element.parentNode) element.parentNode.removeChild(element);
      webInput.areas = [];
    });
  },

  $webInputFocus__deps: ['$webInput', '$webScreen'],
  $webInputFocus: function(area) {
    var element = webInput.element, canvas = webScreen.canvas;
    if (!element || !canvas) return;
    var rect = canvas.getBoundingClientRect();
    var parent = element.offsetParent ? element.offsetParent.getBoundingClientRect() : {left: 0, top: 0};
    var sx = rect.width / canvas.width, sy = rect.height / canvas.height;
    element.style.left = (rect.left - parent.left + area.x * sx) + 'px';
    element.style.top = (rect.top - parent.top + area.y * sy) + 'px';
    element.style.width = Math.max(1, area.width * sx) + 'px';
    element.style.height = Math.max(1, area.height * sy) + 'px';
    if (document.activeElement !== element) element.focus({preventScroll: true});
  },

  standin_web_text_areas__proxy: 'async',
  standin_web_text_areas__deps: ['$webInput', '$webInputFocus', 'free'],
  standin_web_text_areas: function(areas, count) {
    if (ABORT || runtimeExited) return;
    var list = [], focused = null;
    for (var i = 0; i < count; ++i) {
      var p = (areas >> 2) + i * 5;
      var a = {x: HEAP32[p], y: HEAP32[p + 1], width: HEAP32[p + 2], height: HEAP32[p + 3],
               focused: HEAP32[p + 4] != 0};
      list.push(a);
      if (a.focused) focused = a;
    }
    _free(areas);
    webInput.areas = list;
    var element = webInput.element;
    if (!element) return;
    element.dataset.areas = JSON.stringify(list);  // for whoever watches the page
    if (focused) {
      webInputFocus(focused);
    } else if (document.activeElement === element) {
      webInput.composing = false;
      element.value = '';
      element.blur();
      if (webScreen.canvas) webScreen.canvas.focus({preventScroll: true});
    }
  },

  standin_web_clipboard_write__proxy: 'sync',
  standin_web_clipboard_write: function(utf8) {
    if (ABORT || runtimeExited) return;
    var text = UTF8ToString(utf8);
    if (navigator.clipboard && navigator.clipboard.writeText)
      navigator.clipboard.writeText(text).catch(function() {});
  },

  $webAudio: {sources: {}},
  standin_web_audio_play__proxy: 'async',
  standin_web_audio_play__deps: ['$webAudio', 'emscripten_get_now', 'standin_web_audio_started', 'standin_web_audio_ended', 'free'],
  standin_web_audio_play: function(stream, ticket, samples, frames, channels, rate, asked) {
    // Asked for just before the program ended: its memory is not ours to use
    // any more (a thread may have died holding the allocator's lock).
    if (ABORT || runtimeExited) return;
    var context = Module['audioContext'];
    if (!context) {
      try { context = Module['audioContext'] = new AudioContext(); } catch (e) { context = null; }
    }
    var seconds = frames / rate;
    var ended = false;
    function end() {
      if (ended) return;
      ended = true;
      if (webAudio.sources[stream] && webAudio.sources[stream].ticket == ticket) delete webAudio.sources[stream];
      // After the end no thread of the program runs: one may have died
      // holding a lock that this call would wait for.
      if (!ABORT && !runtimeExited) _standin_web_audio_ended(stream, ticket);
    }
    var previous = webAudio.sources[stream];
    if (previous) {
      previous.ended = true;
      try { previous.node.stop(); } catch (e) {}
      previous.node.disconnect();
      clearTimeout(previous.timer);
      delete webAudio.sources[stream];
    }
    if (!context) {
      _free(samples);
      setTimeout(end, seconds * 1000);
      return;
    }
    var buffer = context.createBuffer(channels, frames, rate);
    var first = samples >> 2;
    for (var c = 0; c < channels; ++c)
      buffer.copyToChannel(HEAPF32.slice(first + c * frames, first + (c + 1) * frames), c);
    _free(samples);
    var node = context.createBufferSource();
    node.buffer = buffer;
    node.connect(Module['audioOutput'] || context.destination);
    var entry = {node: node, ticket: ticket};
    webAudio.sources[stream] = entry;
    node.onended = function() { if (!entry.ended) end(); };
    // A context that is suspended (no gesture yet, or the tab hidden) plays
    // nothing and never ends a sound: the sound then ends on the clock, so
    // that a caller waiting for it is not held up for ever.
    if (context.state != 'running') context.resume().catch(function() {});
    entry.timer = setTimeout(function() { if (!entry.ended) end(); }, seconds * 1000 + 250);
    node.start();
    if (!webAudio.exitHooked) {
      webAudio.exitHooked = true;
      addOnExit(function() {
        for (var id in webAudio.sources) {
          var e = webAudio.sources[id];
          e.ended = true;
          clearTimeout(e.timer);
          try { e.node.stop(); } catch (x) {}
        }
        webAudio.sources = {};
      });
    }
    _standin_web_audio_started(stream, ticket);
    // For the measurements: when the stand-in queued it, and now that the
    // audio graph has it.
    if (Module['onSound']) Module['onSound'](asked, _emscripten_get_now());
  },

  standin_web_audio_stop__proxy: 'async',
  standin_web_audio_stop__deps: ['$webAudio'],
  standin_web_audio_stop: function(stream) {
    if (ABORT || runtimeExited) return;
    var entry = webAudio.sources[stream];
    if (!entry) return;
    entry.ended = true;
    clearTimeout(entry.timer);
    try { entry.node.stop(); } catch (e) {}
    entry.node.disconnect();
    delete webAudio.sources[stream];
  },

  $webText: {context: null},
  $webTextContext__deps: ['$webText'],
  $webTextContext: function(font) {
    if (!webText.context) {
      var canvas = typeof OffscreenCanvas != 'undefined' ? new OffscreenCanvas(64, 64)
                                                         : document.createElement('canvas');
      webText.context = canvas.getContext('2d');
    }
    webText.context.font = UTF8ToString(font);
    return webText.context;
  },

  standin_web_text_measure__deps: ['$webTextContext'],
  standin_web_text_measure: function(font, utf8, metrics) {
    var context = webTextContext(font);
    var m = context.measureText(UTF8ToString(utf8));
    var ascent = m.fontBoundingBoxAscent, descent = m.fontBoundingBoxDescent;
    if (ascent === undefined) {
      var px = parseFloat(context.font);
      ascent = px * 0.905;
      descent = px * 0.212;
    }
    HEAPF64[metrics >> 3] = ascent;
    HEAPF64[(metrics >> 3) + 1] = descent;
    return m.width;
  },

  standin_web_text_render__deps: ['$webTextContext'],
  standin_web_text_render: function(font, utf8, width, height, ascent, rgba) {
    var context = webTextContext(font);
    var canvas = context.canvas;
    if (canvas.width < width || canvas.height < height) {
      canvas.width = Math.max(canvas.width, width);
      canvas.height = Math.max(canvas.height, height);
      context = webTextContext(font);
    }
    context.clearRect(0, 0, width, height);
    context.fillStyle = '#ffffff';
    context.textBaseline = 'alphabetic';
    context.fillText(UTF8ToString(utf8), 0, ascent);
    HEAPU8.set(context.getImageData(0, 0, width, height).data, rgba);
  },
});
