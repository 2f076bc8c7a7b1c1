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
  standin_web_frame_ready: function(asked) {
    // For the measurements: each picture the program presented, on its own
    // clock, also those that a later one replaced before the canvas showed them.
    if (Module['onFrame']) Module['onFrame'](asked);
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

  // Text input. While a dialog is up (or a box of the program has the
  // keyboard focus), an invisible editable element keeps the page's focus:
  // input methods, dead keys, soft keyboards and dictation deliver their
  // text there, and it goes into the one queue that the keys go through, so
  // that text after a key that moves the focus reaches the control that key
  // gave the focus to. Keys that type a character are taken by html5.h's
  // keydown (which cancels them, so the element never sees them); what the
  // element is given otherwise comes here. A tap on a box focuses it in the
  // tap's own handler, which is what brings up a phone's keyboard; while
  // the program's focus is not in a box, the element asks for no soft
  // keyboard (inputmode none). The element is also the dialog's edit box
  // for assistive technology (the mirror, below): its value is the box's
  // text and its selection the box's.
  $webInput: {element: null, areas: [], composing: false, mirrors: {}, value: '', selection: null},
  $webInputStart__deps: ['$webInput', '$webScreen', '$webInputFocus', '$webInputSync', '$webInputShow', '$webMirror', 'standin_web_text', 'standin_web_edit_key', 'standin_web_accessible_action', 'malloc', 'free'],
  $webInputStart: function(canvas) {
    var element = document.createElement('textarea');
    webInput.element = element;
    element.id = 'quorbel-text';
    element.setAttribute('autocomplete', 'off');
    element.setAttribute('autocorrect', 'off');
    element.setAttribute('autocapitalize', 'off');
    element.setAttribute('spellcheck', 'false');
    // Named, and seen by assistive technology while it stands for a box.
    element.setAttribute('aria-label', 'The program\'s text box');
    element.setAttribute('aria-hidden', 'true');
    element.tabIndex = -1;
    // Never seen, but a real element where the boxes are: a phone scrolls to
    // it and an input method puts its window beside it. 16 px: no zoom on
    // focus on phones.
    element.style.cssText = 'position:absolute;left:0;top:0;width:1px;height:1px;margin:0;' +
        'padding:0;border:0;opacity:0;resize:none;overflow:hidden;font-size:16px;' +
        'color:transparent;background:transparent;caret-color:transparent;pointer-events:none;';
    webInput.home = canvas.parentNode || document.body;
    webInput.home.appendChild(element);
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
      webInputShow();
    });
    // What an edit of the element gives; `kind` is its inputType.
    function edit(kind, data) {
      switch (kind) {
        case 'insertText': case 'insertReplacementText': case 'insertFromDrop':
        case 'insertFromYank': case 'insertFromPasteAsQuotation':
          text(data);
          return true;
        case 'insertLineBreak': case 'insertParagraph':
          if (running()) _standin_web_edit_key(2);
          return true;
        case 'deleteContentBackward': case 'deleteWordBackward':
          if (running()) _standin_web_edit_key(0);
          return true;
        case 'deleteContentForward': case 'deleteWordForward':
          if (running()) _standin_web_edit_key(1);
          return true;
        default:
          return false;
      }
    }
    element.addEventListener('beforeinput', function(e) {
      // While composing the element shows the composition; its end brings
      // the text (compositionend), once. The document's paste listener
      // takes a paste. The input event after either is theirs.
      if (webInput.composing || e.isComposing || e.inputType == 'insertCompositionText' ||
          e.inputType == 'insertFromPaste') {
        webInput.announced = true;
        return;
      }
      edit(e.inputType, e.data != null ? e.data : e.dataTransfer ? e.dataTransfer.getData('text/plain') : '');
      e.preventDefault();
    });
    // An edit that no beforeinput announced (document.execCommand's, and
    // some soft keyboards' in some browsers) is taken from its input event.
    element.addEventListener('input', function(e) {
      if (webInput.composing || e.isComposing) return;
      if (!webInput.announced) edit(e.inputType, e.data);
      webInput.announced = false;
      webInputShow();
    });
    // A click beside the picture takes the page's focus to the page itself:
    // while the dialog is up the element takes it back, or an input
    // method's next text would go nowhere.
    element.addEventListener('blur', function() {
      setTimeout(function() {
        var a = document.activeElement;
        if (running() && webInput.owner && webInput.owner.active && document.hasFocus() &&
            (!a || a === document.body || a === canvas || a === webInput.home))
          element.focus({preventScroll: true});
      }, 0);
    });
    // Assistive technology's default action on the box: the box takes the
    // program's focus.
    element.addEventListener('click', function() {
      var m = webInput.owner;
      if (m && m.edit != null && running()) _standin_web_accessible_action(m.window, m.edit, 0);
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
          // Focused afresh with a keyboard asked for: a phone shows its
          // keyboard for a focus within a tap, not for a change of
          // inputmode alone.
          if (document.activeElement === element && element.inputMode != 'text') element.blur();
          element.inputMode = 'text';
          webInputFocus(a);
          return;
        }
      }
    }
    canvas.addEventListener('pointerdown', tapped);
    canvas.addEventListener('touchend', tapped);
    // The picture scaled anew (a phone turned, a window resized): the
    // mirrors and the element go where their controls now show.
    var resized = typeof ResizeObserver != 'undefined' ? new ResizeObserver(function() {
      if (!running()) return;
      for (var id in webInput.mirrors) webMirror(Number(id), webInput.mirrors[id].what);
      webInputSync();
    }) : null;
    if (resized) resized.observe(canvas);
    addOnExit(function() {
      if (resized) resized.disconnect();
      canvas.removeEventListener('pointerdown', tapped);
      canvas.removeEventListener('touchend', tapped);
      for (var id in webInput.mirrors) {
        var node = webInput.mirrors[id].node;
        if (node.parentNode) node.parentNode.removeChild(node);
      }
      webInput.mirrors = {};
      webInput.owner = null;
      if (element.parentNode) element.parentNode.removeChild(element);
      webInput.areas = [];
    });
  },

  // The element's value and selection: the box's, as the mirror has them
  // (CR LF is one line feed in a textarea).
  $webInputShow__deps: ['$webInput'],
  $webInputShow: function() {
    var element = webInput.element;
    if (!element || webInput.composing) return;
    if (element.value !== webInput.value) element.value = webInput.value;
    var s = webInput.selection;
    if (s && document.activeElement === element &&
        (element.selectionStart != s[0] || element.selectionEnd != s[1])) {
      try { element.setSelectionRange(s[0], s[1]); } catch (e) {}
    }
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

  // Who has the page's focus: the editable element while a box has the
  // program's focus or a dialog that holds it is active, else the canvas.
  $webInputSync__deps: ['$webInput', '$webScreen', '$webInputFocus'],
  $webInputSync: function() {
    var element = webInput.element;
    if (!element) return;
    var focused = null;
    for (var i = 0; i < webInput.areas.length; ++i)
      if (webInput.areas[i].focused) focused = webInput.areas[i];
    var owner = webInput.owner;
    var held = owner && owner.active;
    if (focused || held) {
      if (!owner) element.removeAttribute('aria-hidden');
      element.inputMode = focused || (owner && owner.focused === owner.edit) ? 'text' : 'none';
      var area = focused || webInput.areas[0];
      if (!area && owner && owner.editArea) area = owner.editArea;
      webInputFocus(area || {x: 0, y: 0, width: 1, height: 1});
    } else if (document.activeElement === element) {
      webInput.composing = false;
      element.blur();
      if (webScreen.canvas) webScreen.canvas.focus({preventScroll: true});
    }
  },

  standin_web_text_areas__proxy: 'async',
  standin_web_text_areas__deps: ['$webInput', '$webInputSync', 'free'],
  standin_web_text_areas: function(areas, count) {
    if (ABORT || runtimeExited) return;
    var list = [];
    for (var i = 0; i < count; ++i) {
      var p = (areas >> 2) + i * 5;
      list.push({x: HEAP32[p], y: HEAP32[p + 1], width: HEAP32[p + 2], height: HEAP32[p + 3],
                 focused: HEAP32[p + 4] != 0});
    }
    _free(areas);
    webInput.areas = list;
    var element = webInput.element;
    if (!element) return;
    element.dataset.areas = JSON.stringify(list);  // for whoever watches the page
    webInputSync();
  },

  // The accessible mirror of a dialog: transparent elements over its
  // controls on the canvas (so that a screen reader's highlight and a
  // phone's exploration by touch find them where the picture shows them),
  // a dialog named by its caption holding its static texts, its edit box
  // (the editable element above, labelled by the static text before it)
  // and its buttons, which press the program's buttons. The focus
  // assistive technology sees is the element's, or the control its
  // aria-activedescendant names: the element keeps the page's focus while
  // the dialog is up, so that no text typed meanwhile is lost.
  standin_web_describe__proxy: 'async',
  standin_web_describe__deps: ['$webMirror', 'free'],
  standin_web_describe: function(window, json) {
    if (ABORT || runtimeExited) return;
    var what = JSON.parse(UTF8ToString(json));
    _free(json);
    webMirror(window, what);
  },

  // The mirror of `window` made or brought up to date from its description.
  $webMirror__deps: ['$webInput', '$webScreen', '$webInputSync', '$webInputShow', 'standin_web_accessible_action'],
  $webMirror: function(window, what) {
    var element = webInput.element, canvas = webScreen.canvas;
    if (!element || !canvas) return;
    var mirror = webInput.mirrors[window];
    var hadFocus = document.activeElement === element;
    if (!what.controls) {
      if (mirror) {
        if (webInput.owner === mirror) {
          webInput.owner = null;
          webInput.value = '';
          webInput.selection = null;
          element.removeAttribute('aria-activedescendant');
          element.removeAttribute('aria-labelledby');
          element.setAttribute('aria-label', 'The program\'s text box');
          element.setAttribute('aria-hidden', 'true');
          webInput.home.appendChild(element);
          if (hadFocus) element.focus({preventScroll: true});
          webInputShow();
        }
        if (mirror.node.parentNode) mirror.node.parentNode.removeChild(mirror.node);
        delete webInput.mirrors[window];
        if (Module['onDescribe']) Module['onDescribe'](null);
      }
      webInputSync();
      return;
    }
    if (!mirror) {
      var node = document.createElement('div');
      node.setAttribute('role', 'dialog');
      node.className = 'quorbel-mirror';
      node.style.cssText = 'position:absolute;margin:0;padding:0;opacity:0;pointer-events:none;' +
          'overflow:hidden;font-size:12px;color:#000;background:#fff;';
      webInput.home.appendChild(node);
      mirror = webInput.mirrors[window] = {window: window, node: node, controls: {}};
    }
    var node = mirror.node;
    mirror.what = what;  // placed again when the picture's size changes
    node.setAttribute('aria-label', what.title);
    var rect = canvas.getBoundingClientRect();
    var parent = node.offsetParent ? node.offsetParent.getBoundingClientRect() : {left: 0, top: 0};
    var sx = rect.width / canvas.width, sy = rect.height / canvas.height;
    function place(e, x, y, w, h) {
      e.style.left = x * sx + 'px';
      e.style.top = y * sy + 'px';
      e.style.width = Math.max(1, w * sx) + 'px';
      e.style.height = Math.max(1, h * sy) + 'px';
    }
    node.style.left = (rect.left - parent.left + what.x * sx) + 'px';
    node.style.top = (rect.top - parent.top + what.y * sy) + 'px';
    node.style.width = Math.max(1, what.width * sx) + 'px';
    node.style.height = Math.max(1, what.height * sy) + 'px';
    var seen = {}, previous = null;
    mirror.edit = null;
    mirror.focused = null;
    mirror.active = false;
    var activeId = null;
    // The edit box's label: the static text before it, or else the
    // dialog's first.
    var label = null, edit = -1, first = null;
    what.controls.forEach(function(c, i) {
      if (c.role == 'edit' && edit < 0) edit = i;
      if (c.role != 'static') return;
      if (first === null) first = i;
      if (edit < 0) label = i;
    });
    if (label === null) label = first;
    var idOf = function(i) { return 'quorbel-' + window + '-c' + i; };
    what.controls.forEach(function(c, i) {
      var key = i + ':' + c.role;
      seen[key] = true;
      var e = mirror.controls[key];
      if (i == edit) {
        mirror.edit = c.id;
        mirror.editArea = {x: what.x + c.x, y: what.y + c.y, width: c.width, height: c.height};
        e = element;
        if (element.parentNode !== node || element.previousSibling !== previous) {
          node.insertBefore(element, previous ? previous.nextSibling : node.firstChild);
          if (hadFocus) element.focus({preventScroll: true});
        }
        element.removeAttribute('aria-hidden');
        if (label !== null) {
          element.setAttribute('aria-labelledby', idOf(label));
          element.removeAttribute('aria-label');
        } else {
          element.removeAttribute('aria-labelledby');
          element.setAttribute('aria-label', 'Text');
        }
        element.setAttribute('aria-multiline', c.multiline ? 'true' : 'false');
        // CR LF is one character in a textarea.
        var text = c.text, crlf = /\r\n/g;
        var before = function(n) { return (text.slice(0, n).match(crlf) || []).length; };
        webInput.value = text.replace(crlf, '\n');
        webInput.selection = [c.selectionStart - before(c.selectionStart),
                              c.selectionEnd - before(c.selectionEnd)];
        webInput.owner = mirror;
        element.dataset.control = c.id;
      } else {
        if (!e) {
          e = document.createElement(c.role == 'button' ? 'button' : 'div');
          e.id = idOf(i);
          e.style.cssText = 'position:absolute;margin:0;padding:0;border:0;overflow:hidden;' +
              'white-space:pre-wrap;font:inherit;color:inherit;background:inherit;';
          if (c.role == 'button') {
            e.type = 'button';
            e.tabIndex = -1;
            (function(id) {
              e.addEventListener('click', function() {
                if (webScreen.running && !ABORT && !runtimeExited) _standin_web_accessible_action(window, id, 1);
              });
              // Assistive technology moved its focus here: the program's
              // focus follows, and the page's stays with the editable element.
              e.addEventListener('focus', function() {
                if (webScreen.running && !ABORT && !runtimeExited) _standin_web_accessible_action(window, id, 0);
                if (webInput.owner === mirror) element.focus({preventScroll: true});
              });
            })(c.id);
          }
          mirror.controls[key] = e;
        }
        if (e.textContent !== c.text) e.textContent = c.text;
        if (c.role == 'button') e.disabled = !!c.disabled;
        if (e.parentNode !== node || e.previousSibling !== previous)
          node.insertBefore(e, previous ? previous.nextSibling : node.firstChild);
      }
      place(e, c.x, c.y, c.width, c.height);
      if (c.focused) {
        mirror.active = true;
        mirror.focused = c.id;
        if (e !== element) activeId = e.id;
      }
      previous = e;
    });
    for (var key in mirror.controls) {
      if (!seen[key]) {
        var gone = mirror.controls[key];
        if (gone.parentNode) gone.parentNode.removeChild(gone);
        delete mirror.controls[key];
      }
    }
    if (webInput.owner === mirror) {
      if (activeId) element.setAttribute('aria-activedescendant', activeId);
      else element.removeAttribute('aria-activedescendant');
    }
    webInputSync();
    webInputShow();
    if (Module['onDescribe']) Module['onDescribe'](what);
  },

  // The full screen's text, read back from the pieces copied onto it: a
  // piece the page can name (Module.nameGlyph: a glyph of the program's
  // font) is a character; pieces on one row with a gap wider than a
  // glyph's spacing are words apart. The picture's text is told at the flip
  // that shows it, what is typed onto the screen afterwards as it comes
  // (Module.onScreenText, for the page's live regions), and the glyphs drawn
  // onto the picture the next flip shows as they are drawn.
  $webScreenText: {back: {}, shown: {}, typed: []},
  $webScreenTextOf: function(pieces) {
    var list = Object.keys(pieces).map(function(k) { return pieces[k]; });
    list.sort(function(a, b) { return a.y - b.y || a.x - b.x; });
    var rows = [], row = null, last = null;
    list.forEach(function(p) {
      if (!row || p.y != row.y) {
        row = {y: p.y, text: ''};
        rows.push(row);
        last = null;
      }
      if (last && p.x - (last.x + last.width) > 8) row.text += ' ';
      row.text += p.ch;
      last = p;
    });
    return rows.map(function(r) { return r.text; });
  },
  standin_web_screen_pieces__proxy: 'async',
  standin_web_screen_pieces__deps: ['$webScreenText', 'free'],
  standin_web_screen_pieces: function(pieces, count, visible) {
    if (ABORT || runtimeExited) return;
    var name = Module['nameGlyph'];
    var added = '', drawn = '';
    for (var i = 0; i < count; ++i) {
      var p = (pieces >> 2) + i * 7;
      var ch = name ? name(HEAP32[p + 1], HEAP32[p + 2], HEAP32[p + 3], HEAP32[p + 4]) : null;
      if (!ch) continue;
      var piece = {ch: ch, x: HEAP32[p + 5], y: HEAP32[p + 6], width: HEAP32[p + 3], height: HEAP32[p + 4]};
      (visible ? webScreenText.shown : webScreenText.back)[piece.x + ',' + piece.y] = piece;
      if (visible) {
        var last = webScreenText.typed[webScreenText.typed.length - 1];
        // A line of the banner left empty shows as a step of two lines.
        if (last && piece.y > last.y)
          added += '\n'.repeat(Math.max(1, Math.round((piece.y - last.y) / (last.height + 4))));
        else if (last && piece.x - (last.x + last.width) > 8) added += ' ';
        added += ch;
        webScreenText.typed.push(piece);
      } else {
        drawn += ch;
      }
    }
    _free(pieces);
    if (added && Module['onScreenText']) Module['onScreenText']('typed', added);
    if (drawn && Module['onScreenText']) Module['onScreenText']('next', drawn);
  },
  standin_web_screen_flipped__proxy: 'async',
  standin_web_screen_flipped__deps: ['$webScreenText', '$webScreenTextOf'],
  standin_web_screen_flipped: function() {
    if (ABORT || runtimeExited) return;
    var shown = webScreenText.back;
    webScreenText.back = webScreenText.shown;
    webScreenText.shown = shown;
    webScreenText.typed = [];
    if (Module['onScreenText']) Module['onScreenText']('picture', webScreenTextOf(shown).join('\n'));
  },

  standin_web_clipboard_write__proxy: 'sync',
  standin_web_clipboard_write: function(utf8) {
    if (ABORT || runtimeExited) return;
    var text = UTF8ToString(utf8);
    if (navigator.clipboard && navigator.clipboard.writeText)
      navigator.clipboard.writeText(text).catch(function() {});
  },

  // Sound (audio.cpp): an AudioWorklet processor of ours reads the
  // program's requests from its memory on the audio thread; the main thread
  // only starts it and passes its news on.
  $webAudio: {node: null},
  $webAudioContext: function() {
    var context = Module['audioContext'];
    if (!context) {
      try { context = Module['audioContext'] = new AudioContext(); } catch (e) { context = null; }
    }
    return context;
  },

  // In the calling thread: the browser's absolute clock, the same in every
  // thread.
  standin_web_absolute_now: function() {
    return performance.timeOrigin + performance.now();
  },

  // For the measurements: how far the clock of the thread that asks for
  // sounds (emscripten_get_now, which a worker sets by a message from this
  // thread) is ahead of this thread's.
  standin_web_program_clock__proxy: 'async',
  standin_web_program_clock: function(programNow, absoluteNow) {
    if (ABORT || runtimeExited) return;
    if (Module['onProgramClock']) Module['onProgramClock'](programNow - (absoluteNow - performance.timeOrigin));
  },

  standin_web_audio_asked__proxy: 'async',
  standin_web_audio_asked: function() {
    if (ABORT || runtimeExited) return;
    if (Module['onSoundAsked']) Module['onSoundAsked']();
  },

  standin_web_audio_rate__proxy: 'sync',
  standin_web_audio_rate__deps: ['$webAudioContext'],
  standin_web_audio_rate: function() {
    if (ABORT || runtimeExited) return 0;
    var context = webAudioContext();
    return context ? context.sampleRate : 0;
  },

  // The sound processor, run in the audio thread's own scope from its
  // source (tests/web/sound_processor.mjs runs it on requests of its own).
  // The requests block is audio.cpp's Requests.
  $webAudioProcessor: function() {
    // Requests taken up together never delay the newest one by more than
    // this: older ones (a context that did not run for a while) are left
    // out.
    var MOST_LATE_MS = 1000;
    class QuorbelSounds extends AudioWorkletProcessor {
      constructor(options) {
        super();
        var o = options.processorOptions, buffer = o.memory.buffer;
        this.i32 = new Int32Array(buffer);
        this.f32 = new Float32Array(buffer);
        this.f64 = new Float64Array(buffer);
        this.at = o.requests >> 2;
        this.voices = new Map();  // by stream: {playing, queue, last}
        this.running = true;
        var self = this;
        this.port.onmessage = function(e) { if (e.data == 'end') self.running = false; };
      }
      // The requests waiting, unless the program is writing one (then at
      // the next quantum: this thread never waits).
      take(now) {
        var i32 = this.i32, at = this.at;
        if (Atomics.compareExchange(i32, at, 0, 1) != 0) return;
        var taken = [];
        for (var k = 0, count = i32[at + 1]; k < count; ++k) {
          var r = at + 4 + k * 10;
          var q = {kind: i32[r], stream: i32[r + 1], ticket: i32[r + 2], asked: this.f64[(r + 8) >> 1],
                   length: 0};
          if (q.kind == 1) {
            var first = i32[r + 3] >> 2, frames = i32[r + 4], channels = i32[r + 5];
            q.rate = i32[r + 6];
            q.frames = frames;
            q.data = [];
            for (var c = 0; c < channels; ++c)
              q.data.push(this.f32.slice(first + c * frames, first + (c + 1) * frames));
            q.length = frames * sampleRate / q.rate;
          }
          taken.push(q);
        }
        i32[at + 1] = 0;
        Atomics.store(i32, at, 0);
        if (!taken.length) return;
        var newest = taken[taken.length - 1].asked;
        for (var k = 0; k < taken.length; ++k)
          if (taken[k].asked >= newest - MOST_LATE_MS) this.schedule(taken[k], now);
      }
      // The platform's rule, kept on the audio clock: a request replaces
      // the stream's sound. One taken up late starts now, unless the one
      // before it would not yet have sounded all it sounded before this
      // request came (up to its length, or to this request's moment):
      // then right after that. So nothing starts in the past, none is cut
      // short of what it would have played, and a delay is made up in the
      // silence after each sound instead of being carried on.
      schedule(q, now) {
        var v = this.voices.get(q.stream);
        if (!v) this.voices.set(q.stream, v = {playing: null, queue: [], last: null});
        var start = now;
        if (v.last) {
          var kept = Math.min(v.last.length, Math.max(0, (q.asked - v.last.asked) * sampleRate / 1000));
          start = Math.max(now, Math.round(v.last.start + kept));
        }
        q.start = start;
        v.queue.push(q);
        v.last = q;
      }
      process(inputs, outputs) {
        if (!this.running) return false;
        var out = outputs[0], now = currentFrame;
        this.take(now);
        var self = this;
        this.voices.forEach(function(v, stream) { self.render(stream, v, out, now); });
        return true;
      }
      render(stream, v, out, now) {
        var n = out[0].length;
        for (var i = 0; i < n; ++i) {
          var f = now + i;
          while (v.queue.length && v.queue[0].start <= f) {
            var next = v.queue.shift();
            v.playing = next.kind == 1 ? next : null;
            if (v.playing) this.port.postMessage({started: [stream, next.ticket, next.start, next.asked]});
          }
          var p = v.playing;
          if (!p) continue;
          var at = (f - p.start) * p.rate / sampleRate;
          if (at >= p.frames) {
            v.playing = null;
            this.port.postMessage({ended: [stream, p.ticket]});
            continue;
          }
          var j = Math.floor(at), part = at - j;
          for (var c = 0; c < out.length; ++c) {
            var d = p.data[p.data.length == 1 ? 0 : c];
            if (!d) continue;
            out[c][i] += part && j + 1 < p.frames ? d[j] + (d[j + 1] - d[j]) * part : d[j];
          }
        }
      }
    }
    registerProcessor('quorbel-sounds', QuorbelSounds);
  },

  standin_web_audio_open__proxy: 'async',
  standin_web_audio_open__deps: ['$webAudio', '$webAudioContext', '$webAudioProcessor', 'emscripten_get_now', 'standin_web_audio_started', 'standin_web_audio_ended'],
  standin_web_audio_open: function(requests) {
    if (ABORT || runtimeExited) return;
    var context = webAudioContext();
    // Without a processor the requests are never taken: each sound ends on
    // the clock (audio.cpp), unheard.
    if (!context || !context.audioWorklet || typeof AudioWorkletNode == 'undefined') return;
    if (!context.quorbelSounds) {
      var url = URL.createObjectURL(new Blob(['(' + webAudioProcessor.toString() + ')()'], {type: 'text/javascript'}));
      context.quorbelSounds = context.audioWorklet.addModule(url);
      context.quorbelSounds.finally(function() { URL.revokeObjectURL(url); });
    }
    context.quorbelSounds.then(function() {
      if (ABORT || runtimeExited) return;
      var node = new AudioWorkletNode(context, 'quorbel-sounds', {
        numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [2],
        processorOptions: {memory: wasmMemory, requests: requests}});
      node.connect(Module['audioOutput'] || context.destination);
      webAudio.node = node;
      node.port.onmessage = function(e) {
        // After the end no thread of the program runs: one may have died
        // holding a lock that these calls would wait for.
        if (ABORT || runtimeExited) return;
        var m = e.data;
        if (m.started) {
          _standin_web_audio_started(m.started[0], m.started[1]);
          // For the measurements: when the program asked for it, and when
          // (on the same clock) its first sample is in the audio graph.
          if (Module['onSound'])
            Module['onSound'](m.started[3], _emscripten_get_now() + (m.started[2] / context.sampleRate - context.currentTime) * 1000);
        } else if (m.ended) {
          _standin_web_audio_ended(m.ended[0], m.ended[1]);
        }
      };
      addOnExit(function() {
        node.port.postMessage('end');
        node.disconnect();
        webAudio.node = null;
      });
    }).catch(function(e) {
      err('sound: no audio processor: ' + e);
    });
    // A context that is suspended (no gesture yet, or the tab hidden) plays
    // nothing: its sounds end on the clock.
    if (context.state != 'running') context.resume().catch(function() {});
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
