// The page around the game, for emcc's --pre-js: it unpacks the game directory, keeps the score
// file in the browser's storage, queues the player's input for the game's loop, puts the game's
// pictures on the canvas frame by frame, plays the music through Web Audio and shows the error
// boxes and the page that follows the end of the game.
var VelmorPage = (function () {
  'use strict';

  var WIDTH = 692;
  var HEIGHT = 533;
  // The event numbers of platform/web/web_application.cpp.
  var EVENT = {
    KeyDown: 1, KeyUp: 2, MouseDown: 3, MouseUp: 4, MouseMove: 5, Clipboard: 6,
    Activate: 7, Deactivate: 8, Paint: 9, MusicEnded: 10, Wake: 11, Paste: 12, Text: 13, Swipe: 14, Import: 15,
    HintAnswer: 16,
  };
  var MOD_SHIFT = 1;
  var MOD_CTRL = 2;
  var MOD_ALT = 4;
  // The page's files by their hashed names (velmor.html names them); the packed game directory and
  // fonts, the music packed apart, and where they go.
  var FILES = window.VelmorFiles || { game: 'velmor-game.pack', music: '' };
  // What the page's head asked for before this script arrived: the program being compiled, the
  // game's pack and the storage being opened.
  var EARLY = window.VelmorEarly || {};
  var PACK = FILES.game;
  var MUSIC_PACK = FILES.music;
  var GAME_DIR = '/velmor';
  var SCORE_FILE = 'VELMORRES.TXT';
  // The player's files live in one IndexedDB store, one record a file, each written whole in one
  // transaction, so that a stored file is always either the old one or the new one.
  var DB_NAME = 'velmor';
  var DB_STORE = 'files';
  // Every page of the game on this site saves the score file under this lock, and each other file
  // under a lock of its own, so that a save of one never waits for a save of another.
  var LOCK_NAME = 'velmor-scores';
  function lockName(file) {
    return file === SCORE_FILE ? LOCK_NAME : 'velmor-file:' + file;
  }

  var page = {};
  // The address's ?classic asks for the game without any of its additions: no buttons, swipes or
  // words for screen readers, and the program told so.
  page.classic = /(?:^|[?&])classic(?:[=&]|$)/.test(location.search.substring(1));
  var queue = [];
  var waiter = null;
  var frameWait = null;
  var running = false;
  var finished = false;
  var dialogOpen = false;
  var buttonsOnCanvas = 0;
  var canvas = null;
  var context2d = null;
  var releaseLock = null;
  var database = null;
  var audio = { context: null, sounds: {}, next: 1 };
  var lastResume = 0;

  // What the tests and the measurements read: how many pictures the player was shown and when the
  // first came (since the page's navigation), how long the game worked between one frame and the
  // next (the newest last), how often the music started, and how many hints the game was handed.
  page.stats = { pictures: 0, firstPictureMs: 0, frameWorkMs: [], musicStarts: 0, marks: {}, keys: [], hintAnswers: 0 };

  // When a step of the loading was done, for the measurements.
  function mark(name) {
    page.stats.marks[name] = performance.now();
  }

  function element(id) {
    return document.getElementById(id);
  }

  function describe(error) {
    if (!error) return 'unknown error';
    return error.message || error.name || String(error);
  }

  // ---- Waking the game's loop ----

  // A message wakes the loop as a task of its own, after whatever the browser does with the event
  // that queued it (the paste that follows Ctrl+V); unlike a timer it is never held back.
  var wakeChannel = new MessageChannel();
  wakeChannel.port1.onmessage = function () {
    var wake = waiter;
    waiter = null;
    if (wake) wake();
  };

  function push(event) {
    if (finished) return;
    event.numbers = event.numbers || [0, 0, 0, 0, 0, 0];
    queue.push(event);
    if (waiter) wakeChannel.port2.postMessage(0);
  }

  page.takeEvent = function () {
    var event = queue[0];
    if (!event) return null;
    // A paste key whose paste brought nothing: the clipboard held no text for it.
    if (event.pasteKey) {
      event.pasteKey = false;
      return { type: EVENT.Clipboard, numbers: [0, 0, 0, 0, 0, 0], second: '' };
    }
    return queue.shift();
  };

  page.waitForEvent = function (timeoutMs) {
    // The game is idle from here on; the time until its next picture is no work of a frame.
    lastResume = 0;
    if (queue.length > 0) return Promise.resolve();
    return new Promise(function (resolve) {
      var timer = null;
      waiter = function () {
        if (timer !== null) clearTimeout(timer);
        resolve();
      };
      if (timeoutMs >= 0) {
        timer = setTimeout(function () {
          waiter = null;
          resolve();
        }, timeoutMs);
      }
    });
  };

  // Whether the game has handled everything that was queued and waits for more.
  page.idle = function () {
    return queue.length === 0 && waiter !== null;
  };

  page.hidden = function () {
    return document.visibilityState === 'hidden';
  };

  // ---- Pictures ----

  // The game's picture at its own 692 x 533 pixels, and the canvas the player sees, whose pixels are
  // the display's.
  var picture = null;
  var pictureContext = null;

  page.pictureContext = function () {
    return pictureContext;
  };

  // The picture enlarged, each of its pixels a square block of the whole factor at or above the
  // display's scale; the browser reduces that smoothly to the canvas's size on the display, so
  // that at a whole factor every pixel is sharp and between them only the edges of the blocks are
  // blended, as the desktop window shows it.
  function present() {
    context2d.imageSmoothingEnabled = false;
    context2d.drawImage(picture, 0, 0, canvas.width, canvas.height);
  }

  function put(pixels) {
    var view = new Uint8ClampedArray(HEAPU8.buffer, pixels, WIDTH * HEIGHT * 4);
    pictureContext.putImageData(new ImageData(view, WIDTH, HEIGHT), 0, 0);
    present();
    // Only what the player can see counts: nothing a hidden page is given.
    if (!running) return;
    if (page.stats.pictures === 0) {
      page.stats.firstPictureMs = performance.now();
      // The music is fetched and put together once the player sees the game, in a task of its
      // own, and the page is made ready to work offline.
      setTimeout(fetchMusic, 0);
      setTimeout(prepareOffline, 0);
      setTimeout(startHintWorker, 0);
    }
    page.stats.pictures += 1;
  }

  // Each picture is put in a frame of its own, in the browser's animation callbacks, so that it is
  // painted in that frame before the next one replaces it. A hidden page paints nothing and waits
  // for nothing.
  page.show = function (pixels) {
    var work = page.stats.frameWorkMs;
    if (lastResume > 0) {
      work.push(performance.now() - lastResume);
      if (work.length > 1000) work.splice(0, work.length - 1000);
    }
    // Nothing shows before the window does, nor on a hidden page, so no picture put then waits for
    // a frame either.
    if (page.hidden() || !running) {
      put(pixels);
      lastResume = 0;
      return Promise.resolve();
    }
    return new Promise(function (resolve) {
      var request = requestAnimationFrame(function () {
        frameWait = null;
        put(pixels);
        lastResume = performance.now();
        resolve();
      });
      frameWait = function () {
        cancelAnimationFrame(request);
        frameWait = null;
        put(pixels);
        lastResume = 0;
        resolve();
      };
    });
  };

  page.setCaption = function (text) {
    document.title = text;
  };

  // The picture as large as the stage allows with its shape kept, centred in it on whole pixels
  // of the display. The page itself covers what the browser shows of it: on a phone the
  // visible viewport, which the on-screen keyboard and a zoom make smaller than the window. In
  // portrait the commands go under the picture, in landscape beside it.
  function fit() {
    var app = element('app');
    var view = window.visualViewport;
    var width = view ? view.width : window.innerWidth;
    var height = view ? view.height : window.innerHeight;
    app.style.left = (view ? view.offsetLeft : 0) + 'px';
    app.style.top = (view ? view.offsetTop : 0) + 'px';
    app.style.width = width + 'px';
    app.style.height = height + 'px';
    var portrait = height >= width;
    app.classList.toggle('portrait', portrait);
    app.classList.toggle('landscape', !portrait);
    var stage = element('stage');
    var box = stage.getBoundingClientRect();
    var ratio = window.devicePixelRatio || 1;
    // Display pixels for each of the picture's pixels.
    var scale = Math.min(box.width * ratio / WIDTH, box.height * ratio / HEIGHT);
    if (!(scale > 0)) return;
    // Within a thousandth of a whole factor the picture takes that factor, sharp.
    var whole = Math.round(scale);
    if (whole >= 1 && Math.abs(scale - whole) < 0.001 * whole) scale = whole;
    var shownWidth = Math.max(1, Math.floor(WIDTH * scale));
    var shownHeight = Math.max(1, Math.floor(HEIGHT * scale));
    var left = Math.round((box.left * ratio) + (box.width * ratio - shownWidth) / 2) / ratio - box.left;
    var top = Math.round((box.top * ratio) + (box.height * ratio - shownHeight) / 2) / ratio - box.top;
    canvas.style.left = left + 'px';
    canvas.style.top = top + 'px';
    // The commands stay next to the picture: the room the picture leaves is shared out before
    // the picture and after the commands.
    var side = element('side');
    var spare = portrait ? box.height - shownHeight / ratio : box.width - shownWidth / ratio;
    side.style.transform = spare > 0 ? (portrait ? 'translateY(' : 'translateX(') + (-spare / 2) + 'px)' : '';
    canvas.style.width = (shownWidth / ratio) + 'px';
    canvas.style.height = (shownHeight / ratio) + 'px';
    var factor = Math.min(8, Math.max(1, Math.ceil(scale - 1e-9)));
    canvas.classList.toggle('whole', factor === scale);
    if (canvas.width !== WIDTH * factor) {
      canvas.width = WIDTH * factor;
      canvas.height = HEIGHT * factor;
      present();
    }
    page.scale = scale;
    placeNameInput();
  }

  var fitPending = false;
  function refit() {
    if (fitPending) return;
    fitPending = true;
    requestAnimationFrame(function () {
      fitPending = false;
      fit();
    });
  }

  page.windowShown = function () {
    mark('created');
    running = true;
    element('status').hidden = true;
    canvas.classList.add('shown');
    fit();
    if (!nameBox.focused) canvas.focus({ preventScroll: true });
  };

  // ---- Input ----

  function keyEvent(type, e) {
    var altGraph = e.getModifierState && e.getModifierState('AltGraph');
    return {
      type: type,
      numbers: [e.shiftKey ? 1 : 0, e.ctrlKey || altGraph ? 1 : 0, e.altKey || altGraph ? 1 : 0, e.metaKey ? 1 : 0, e.repeat ? 1 : 0, 0],
      first: e.code || '',
      second: e.key || '',
    };
  }

  function isPasteKey(e) {
    return (e.ctrlKey && !e.altKey && !e.shiftKey && e.code === 'KeyV') ||
      (e.shiftKey && !e.ctrlKey && !e.altKey && e.code === 'Insert');
  }

  // Keys whose browser meaning stays: reloading, closing and switching tabs, zooming, the
  // developer tools, the function keys, and everything with the Meta (Command) key.
  function browserKey(e) {
    if (e.metaKey) return true;
    // With the page's commands around the picture, Tab takes the focus to them, as on any page.
    if (!page.classic && e.code === 'Tab' && !e.ctrlKey && !e.altKey) return true;
    // The game's additions take F1 (help), F2 (a hint) and F5 (the level again) for themselves.
    if (!page.classic && !e.ctrlKey && !e.altKey && ['F1', 'F2', 'F5'].indexOf(e.code) >= 0) return false;
    if (/^F([1-9]|1[0-2])$/.test(e.code)) return true;
    if (e.ctrlKey && !e.altKey) {
      if (['KeyR', 'KeyW', 'KeyT', 'KeyN', 'KeyL', 'KeyQ', 'Tab', 'PageUp', 'PageDown', 'Equal', 'Minus', 'Digit0'].indexOf(e.code) >= 0) {
        return true;
      }
      if (e.shiftKey && ['KeyI', 'KeyJ'].indexOf(e.code) >= 0) return true;
    }
    return false;
  }

  // Keys on the page's own buttons and links are theirs; the game has the keys that reach the
  // canvas, the name input or the page as a whole.
  function forTheGame(e) {
    var target = e.target;
    return !target || target === document.body || target === document.documentElement || target === canvas || target === nameInput;
  }

  // A keyboard that tells no key (a phone's on-screen keyboard, an input method composing) brings
  // its text through the name input instead.
  function keyUntold(e) {
    return e.isComposing || e.keyCode === 229 || e.key === 'Unidentified' || e.key === 'Process';
  }

  function onKeyDown(e) {
    if (dialogOpen) {
      if (e.key === 'Enter' || e.key === 'Escape' || e.key === ' ') {
        e.preventDefault();
        closeDialog();
      }
      return;
    }
    // Keys pressed while the game starts wait in the queue and are handled in order once it runs.
    if (finished || !forTheGame(e) || keyUntold(e)) return;
    startAudio();
    var event = keyEvent(EVENT.KeyDown, e);
    // The browser pastes only when the key keeps its own meaning; the paste that follows at once
    // hands its text over before the key is handled.
    if (isPasteKey(e)) {
      event.pasteKey = true;
    } else if (!browserKey(e)) {
      e.preventDefault();
    }
    push(event);
  }

  function onKeyUp(e) {
    if (dialogOpen || finished || !forTheGame(e) || keyUntold(e)) return;
    if (!browserKey(e)) e.preventDefault();
    push(keyEvent(EVENT.KeyUp, e));
  }

  function onPaste(e) {
    if (dialogOpen || finished || !forTheGame(e)) return;
    e.preventDefault();
    var text = e.clipboardData ? e.clipboardData.getData('text/plain') : '';
    for (var i = queue.length - 1; i >= 0; --i) {
      if (queue[i].pasteKey) {
        queue[i].pasteKey = false;
        queue.splice(i, 0, { type: EVENT.Clipboard, numbers: [0, 0, 0, 0, 0, 0], second: text });
        return;
      }
    }
    // A paste without a key (the browser's own menu) reaches the name box as pasted text.
    push({ type: EVENT.Paste, second: text });
  }

  function mouseModifiers(e) {
    return (e.shiftKey ? MOD_SHIFT : 0) | (e.ctrlKey ? MOD_CTRL : 0) | (e.altKey ? MOD_ALT : 0);
  }

  // A point of the page as a pixel of the game's picture, whatever it is enlarged by; points left
  // of or above the canvas stay outside the picture.
  function pictureX(e, rect) {
    return Math.floor((e.clientX - rect.left) * WIDTH / rect.width);
  }
  function pictureY(e, rect) {
    return Math.floor((e.clientY - rect.top) * HEIGHT / rect.height);
  }

  function mouseEvent(type, e) {
    var rect = canvas.getBoundingClientRect();
    return { type: type, numbers: [pictureX(e, rect), pictureY(e, rect), e.button, Math.max(1, e.detail || 1), mouseModifiers(e), 0] };
  }

  function onMouseDown(e) {
    if (dialogOpen || finished) return;
    e.preventDefault();
    canvas.focus({ preventScroll: true });
    startAudio();
    buttonsOnCanvas |= 1 << e.button;
    push(mouseEvent(EVENT.MouseDown, e));
  }

  // A button pressed on the game is released to the game, wherever the pointer is then.
  function onMouseUp(e) {
    if (!(buttonsOnCanvas & (1 << e.button))) return;
    buttonsOnCanvas &= ~(1 << e.button);
    if (dialogOpen || finished) return;
    push(mouseEvent(EVENT.MouseUp, e));
  }

  function onMouseMove(e) {
    if (!buttonsOnCanvas || dialogOpen || finished) return;
    var event = mouseEvent(EVENT.MouseMove, e);
    var last = queue[queue.length - 1];
    // Only where the pointer is now matters; a move still waiting is replaced.
    if (last && last.type === EVENT.MouseMove) {
      last.numbers = event.numbers;
      return;
    }
    push(event);
  }

  // ---- Touch ----

  // A finger that moves less than this many CSS pixels from where it touched has tapped.
  var DEAD_ZONE = 10;
  var touch = null;

  function picturePoint(clientX, clientY) {
    var rect = canvas.getBoundingClientRect();
    return { x: pictureX({ clientX: clientX }, rect), y: pictureY({ clientY: clientY }, rect) };
  }

  function pushPress(point) {
    var numbers = [point.x, point.y, 0, 1, 0, 0];
    push({ type: EVENT.MouseDown, numbers: numbers });
    push({ type: EVENT.MouseUp, numbers: numbers.slice() });
  }

  // The first finger on the canvas is followed; the page neither scrolls nor zooms while it is
  // there. It taps (a press and a release where it touched) unless it moves past the dead zone, in
  // which case it swipes once, the way it has moved furthest.
  function onTouchStart(e) {
    e.preventDefault();
    if (dialogOpen || finished || touch) return;
    var first = e.changedTouches[0];
    touch = { id: first.identifier, x: first.clientX, y: first.clientY, swiped: false };
    canvas.focus({ preventScroll: true });
  }

  function followedTouch(e) {
    if (!touch) return null;
    for (var i = 0; i < e.changedTouches.length; ++i) {
      if (e.changedTouches[i].identifier === touch.id) return e.changedTouches[i];
    }
    return null;
  }

  function onTouchMove(e) {
    e.preventDefault();
    var moved = followedTouch(e);
    if (!moved || touch.swiped || dialogOpen || finished) return;
    var dx = moved.clientX - touch.x;
    var dy = moved.clientY - touch.y;
    if (Math.max(Math.abs(dx), Math.abs(dy)) < DEAD_ZONE) return;
    touch.swiped = true;
    startAudio();
    var arrow = Math.abs(dx) > Math.abs(dy) ? (dx > 0 ? 39 : 37) : (dy > 0 ? 40 : 38);
    var start = picturePoint(touch.x, touch.y);
    push({ type: EVENT.Swipe, numbers: [start.x, start.y, arrow, 0, 0, 0] });
  }

  function onTouchEnd(e) {
    e.preventDefault();
    var ended = followedTouch(e);
    if (!ended) return;
    var tapped = !touch.swiped && e.type === 'touchend';
    var start = touch;
    touch = null;
    if (!tapped || dialogOpen || finished) return;
    startAudio();
    pushPress(picturePoint(start.x, start.y));
  }

  // ---- The name input ----

  // What the game last told of its text box: where it is, whether it shows and has the focus, its
  // text and selection.
  var nameBox = { shown: false, focused: false, left: 0, top: 0, width: 0, height: 0, text: '', selectionStart: 0, selectionEnd: 0 };
  var nameInput = null;

  function placeNameInput() {
    if (!nameInput) return;
    nameInput.classList.toggle('shown', running && nameBox.shown);
    var scaleX = parseFloat(canvas.style.width) / WIDTH;
    var scaleY = parseFloat(canvas.style.height) / HEIGHT;
    if (!(scaleX > 0)) return;
    nameInput.style.left = (parseFloat(canvas.style.left) + nameBox.left * scaleX) + 'px';
    nameInput.style.top = (parseFloat(canvas.style.top) + nameBox.top * scaleY) + 'px';
    nameInput.style.width = (nameBox.width * scaleX) + 'px';
    nameInput.style.height = (nameBox.height * scaleY) + 'px';
  }

  // The input holds the box's text and selection, so that a phone's keyboard edits what the box
  // holds and a screen reader reads the name; the game's box stays the one that decides.
  function mirrorNameBox() {
    if (nameInput.value !== nameBox.text) nameInput.value = nameBox.text;
    if (document.activeElement === nameInput) {
      try {
        nameInput.setSelectionRange(nameBox.selectionStart, nameBox.selectionEnd);
      } catch (error) {
        // An input that is being hidden keeps no selection.
      }
    }
  }

  page.textBox = function (box) {
    nameBox = box;
    placeNameInput();
    mirrorNameBox();
    if (!running || dialogOpen) return;
    // The keyboard focus follows the game's: into the input while the box has it, so that a
    // phone's keyboard types into it, and out to the canvas when the box hands it over, which
    // puts that keyboard away.
    if (box.focused && box.shown && document.activeElement !== nameInput && forTheGame({ target: document.activeElement })) {
      nameInput.focus({ preventScroll: true });
      mirrorNameBox();
    } else if (!box.focused && document.activeElement === nameInput) {
      canvas.focus({ preventScroll: true });
    }
  };

  // A press on the input is a press on the box under it: the game places the caret and takes
  // the focus, and the browser's own focusing of the input brings a phone's keyboard.
  function onNameMouseDown(e) {
    if (dialogOpen || finished) return;
    startAudio();
    buttonsOnCanvas |= 1 << e.button;
    push(mouseEvent(EVENT.MouseDown, e));
  }

  // What a keyboard that tells no keys does to the input becomes the game's input: typed text,
  // and the keys that delete and commit.
  var EDIT_KEYS = {
    deleteContentBackward: ['Backspace', 'Backspace'],
    deleteContentForward: ['Delete', 'Delete'],
    insertLineBreak: ['Enter', 'Enter'],
    insertParagraph: ['Enter', 'Enter'],
  };

  function pushKey(code, key) {
    var numbers = [0, 0, 0, 0, 0, 0];
    push({ type: EVENT.KeyDown, numbers: numbers, first: code, second: key });
    push({ type: EVENT.KeyUp, numbers: numbers.slice(), first: code, second: key });
  }

  function onNameBeforeInput(e) {
    if (e.inputType === 'insertCompositionText') return;
    e.preventDefault();
    if (dialogOpen || finished) return;
    if (e.inputType === 'insertText' || e.inputType === 'insertReplacementText' || e.inputType === 'insertFromPaste') {
      var text = e.data || (e.dataTransfer ? e.dataTransfer.getData('text/plain') : '');
      if (text) push({ type: e.inputType === 'insertFromPaste' ? EVENT.Paste : EVENT.Text, second: text });
      return;
    }
    var key = EDIT_KEYS[e.inputType];
    if (key) pushKey(key[0], key[1]);
  }

  // Text that an input method composed cannot be held back; it is handed over when the
  // composition ends, and the input shows the box's text again.
  function onNameCompositionEnd(e) {
    if (e.data && !dialogOpen && !finished) push({ type: EVENT.Text, second: e.data });
    mirrorNameBox();
  }

  // ---- The page's commands ----

  // Each button is a key of the game, sent through the queue as the keyboard sends it. While the
  // name box has the focus the key would edit the name, so the name is committed first with
  // Enter, as the player would.
  function onCommand(e) {
    var code = e.currentTarget.getAttribute('data-code');
    if (dialogOpen || finished || !code) return;
    startAudio();
    if (nameBox.focused) pushKey('Enter', 'Enter');
    pushKey(code, code === 'Escape' ? 'Escape' : /^F\d+$/.test(code) ? code : 'Unidentified');
    canvas.focus({ preventScroll: true });
  }

  page.keyHandled = function (virtualKey) {
    var keys = page.stats.keys;
    keys.push(virtualKey);
    if (keys.length > 1000) keys.splice(0, keys.length - 1000);
  };

  page.describe = function (text) {
    element('live').textContent = text;
  };

  // A line under the commands: what the game has to say besides the picture (the hint's words).
  // The live region says it too, so this line is only for the eye.
  page.notice = function (text) {
    var notice = element('notice');
    notice.textContent = text;
    notice.hidden = !text;
    refit();
  };

  function onVisibilityChange() {
    if (page.hidden() && frameWait) frameWait();
    // Timers that fell due while the page was hidden are delivered at once.
    push({ type: EVENT.Wake });
  }

  // ---- Error boxes and the end ----

  var dialogDone = null;

  function closeDialog() {
    element('dialog').hidden = true;
    dialogOpen = false;
    var done = dialogDone;
    dialogDone = null;
    if (running) {
      canvas.focus({ preventScroll: true });
      // The box had the keyboard: the game lost it and got it back from a box of its own.
      push({ type: EVENT.Deactivate });
      push({ type: EVENT.Activate, numbers: [0, 0, 0, 0, 0, 0] });
    }
    if (done) done();
  }

  page.errorBox = function (title, text) {
    if (finished) return Promise.resolve();
    element('dialog-title').textContent = title;
    element('dialog-text').textContent = text;
    element('dialog').hidden = false;
    dialogOpen = true;
    element('dialog-ok').focus();
    return new Promise(function (resolve) {
      dialogDone = resolve;
    });
  };

  page.ended = function () {
    finished = true;
    running = false;
    queue.length = 0;
    stopAllSounds();
    if (audio.context) audio.context.close().catch(function () {});
    canvas.classList.remove('shown');
    canvas.style.display = 'none';
    nameInput.classList.remove('shown');
    element('side').hidden = true;
    element('dialog').hidden = true;
    element('ended').hidden = false;
    element('restart').focus();
    document.title = 'Velmor has ended';
  };

  page.setClipboard = function (text) {
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(text).catch(function () {});
    }
  };

  // ---- The player's files in the browser's storage ----

  function openDatabase() {
    if (database) return database;
    // The page's head began to open it already.
    var early = EARLY.database;
    EARLY.database = null;
    database = early || new Promise(function (resolve, reject) {
      if (!window.indexedDB) {
        reject(new Error('this browser keeps no IndexedDB'));
        return;
      }
      var request = indexedDB.open(DB_NAME, 1);
      request.onupgradeneeded = function () {
        request.result.createObjectStore(DB_STORE);
      };
      request.onsuccess = function () {
        resolve(request.result);
      };
      request.onerror = function () {
        reject(request.error);
      };
    });
    // A failure is not kept: the next save asks again.
    database.catch(function () {
      database = null;
    });
    return database;
  }

  function readStored(name) {
    return openDatabase().then(function (db) {
      return new Promise(function (resolve, reject) {
        var request = db.transaction(DB_STORE, 'readonly').objectStore(DB_STORE).get(name);
        request.onsuccess = function () {
          resolve(request.result);
        };
        request.onerror = function () {
          reject(request.error);
        };
      });
    });
  }

  function writeStored(name, bytes) {
    return openDatabase().then(function (db) {
      return new Promise(function (resolve, reject) {
        var transaction;
        try {
          // Durable: the transaction completes only once the record is on the disk.
          transaction = db.transaction(DB_STORE, 'readwrite', { durability: 'strict' });
        } catch (error) {
          transaction = db.transaction(DB_STORE, 'readwrite');
        }
        transaction.objectStore(DB_STORE).put(bytes, name);
        transaction.oncomplete = function () {
          resolve();
        };
        transaction.onerror = function () {
          reject(transaction.error);
        };
        transaction.onabort = function () {
          reject(transaction.error || new Error('the storage refused the record'));
        };
      });
    });
  }

  function baseName(path) {
    return path.substring(path.lastIndexOf('/') + 1);
  }

  // Where a page is not in a secure context (plain http from another machine) the browser offers
  // no locks; the save then runs without one. Resolves to whether the save may go on: false when
  // another page held the lock for longer than `patienceMs`.
  function takeLock(name, patienceMs) {
    if (!navigator.locks || !navigator.locks.request) return Promise.resolve(true);
    return new Promise(function (settle) {
      var waiting = patienceMs > 0 && typeof AbortController === 'function';
      var controller = waiting ? new AbortController() : null;
      var timer = null;
      var options = waiting ? { signal: controller.signal } : { ifAvailable: true };
      navigator.locks.request(name, options, function (lock) {
        if (timer !== null) clearTimeout(timer);
        if (!lock) {
          settle(false);
          return undefined;
        }
        settle(true);
        return new Promise(function (release) {
          releaseLock = release;
        });
      }).catch(function (error) {
        if (timer !== null) clearTimeout(timer);
        settle(!(error && error.name === 'AbortError'));
      });
      if (waiting) {
        timer = setTimeout(function () {
          controller.abort();
        }, patienceMs);
      }
    });
  }

  // Resolves to '' when the lock is held and the stored file is in place, to the problem when the
  // lock is held but the file could not be fetched, and to null when the lock stayed busy.
  page.lockAndFetch = function (path, patienceMs) {
    return takeLock(lockName(baseName(path)), patienceMs).then(function (taken) {
      if (!taken) return null;
      return readStored(baseName(path)).then(function (bytes) {
        if (bytes) FS.writeFile(path, bytes);
        return '';
      }).catch(function (error) {
        return describe(error);
      });
    });
  };

  page.storeAndUnlock = function (path) {
    var bytes = null;
    try {
      bytes = FS.readFile(path);
    } catch (error) {
      // No file was written; the game has said why.
    }
    var stored = bytes ? writeStored(baseName(path), bytes) : Promise.resolve();
    return stored.then(function () {
      return '';
    }, function (error) {
      return describe(error);
    }).then(function (problem) {
      var release = releaseLock;
      releaseLock = null;
      if (release) release();
      return problem;
    });
  };

  // ---- Music ----

  // Browsers keep sound off until the player has pressed a key or clicked; the audio context is
  // made then, once.
  function startAudio() {
    if (audio.context) {
      if (audio.context.state === 'suspended') audio.context.resume().catch(function () {});
      return;
    }
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    try {
      audio.context = new Context();
    } catch (error) {
      return;
    }
    if (audio.context.state === 'suspended') audio.context.resume().catch(function () {});
  }

  // The full path of a file of the game's file system.
  function fullPath(path) {
    return path.charAt(0) === '/' ? path : FS.cwd().replace(/\/$/, '') + '/' + path;
  }

  // Whether the sound at `path` is one the page is still putting together from its pack: it is
  // there once that is done.
  page.soundPending = function (path) {
    return Object.prototype.hasOwnProperty.call(soundsPending, fullPath(path));
  };

  // The sound at `path` is read and decoded in the background, after the page has put it together
  // where it comes from the pack; a victory that comes before that is done starts its music once
  // it is.
  page.audioOpen = function (path) {
    var handle = audio.next++;
    var sound = { buffer: null, error: '', playback: null };
    audio.sounds[handle] = sound;
    var full = fullPath(path);
    sound.ready = (soundsPending[full] || Promise.resolve()).then(function () {
      var bytes = FS.readFile(full);
      // The music the page put together has been decoded already.
      var crc = crc32(bytes);
      for (var i = 0; i < restored.length; ++i) {
        if (restored[i].crc === crc && restored[i].length === bytes.length) return restored[i].buffer;
      }
      var Offline = window.OfflineAudioContext || window.webkitOfflineAudioContext;
      if (!Offline) throw new Error('this browser plays no sound');
      return new Promise(function (resolve, reject) {
        new Offline(1, 1, 44100).decodeAudioData(bytes.buffer, resolve, function (error) {
          reject(new Error('the browser cannot decode it (' + describe(error) + ')'));
        });
      });
    }).then(function (buffer) {
      sound.buffer = buffer;
    }, function (error) {
      sound.error = error && error.code === 'ENOENT' ? 'no such file' : describe(error);
    });
    return handle;
  };

  page.audioProblem = function (handle) {
    var sound = audio.sounds[handle];
    return sound ? sound.error : 'the sound is closed';
  };

  // Ends a playback without telling the game: it has stopped the music itself, or the end is told
  // by the caller.
  function silence(playback) {
    playback.done = true;
    if (playback.timer !== null) clearTimeout(playback.timer);
    if (playback.source) {
      playback.source.onended = null;
      try {
        playback.source.stop();
      } catch (error) {
        // It had not started, or it is over already.
      }
    }
  }

  function stopSound(sound) {
    if (!sound.playback) return;
    silence(sound.playback);
    sound.playback = null;
  }

  function stopAllSounds() {
    Object.keys(audio.sounds).forEach(function (handle) {
      stopSound(audio.sounds[handle]);
    });
  }

  page.audioPlay = function (handle, serial) {
    var sound = audio.sounds[handle];
    if (!sound || sound.error) return false;
    stopSound(sound);
    var playback = { done: false, source: null, timer: null };
    sound.playback = playback;
    var finish = function () {
      if (playback.done) return;
      silence(playback);
      if (sound.playback === playback) sound.playback = null;
      push({ type: EVENT.MusicEnded, numbers: [handle, serial, 0, 0, 0, 0] });
    };
    var start = function () {
      if (playback.done) return;
      if (!sound.buffer) {
        // It could not be decoded after all: the playback ends at once.
        finish();
        return;
      }
      var context = audio.context;
      if (context && context.state !== 'closed') {
        try {
          var source = context.createBufferSource();
          source.buffer = sound.buffer;
          source.connect(context.destination);
          source.onended = finish;
          source.start();
          playback.source = source;
        } catch (error) {
          playback.source = null;
        }
      }
      if (playback.source && context.state === 'running') {
        page.stats.musicStarts += 1;
      } else {
        // No sound can be heard: the music keeps its time all the same.
        playback.timer = setTimeout(finish, sound.buffer.duration * 1000);
      }
    };
    if (sound.buffer) start();
    else sound.ready.then(start);
    return true;
  };

  page.audioStop = function (handle) {
    var sound = audio.sounds[handle];
    if (sound) stopSound(sound);
  };

  page.audioClose = function (handle) {
    var sound = audio.sounds[handle];
    if (!sound) return;
    stopSound(sound);
    delete audio.sounds[handle];
  };

  page.audioState = function () {
    return audio.context ? audio.context.state : 'none';
  };

  // ---- Hints ----

  // The hints are worked out by a Web Worker with the solver in a WebAssembly module of its own
  // (FILES.hints and FILES.hintsWasm), started after the first picture, so that the page's own
  // module carries no search and no search ever holds up the page. The worker answers one question
  // at a time; a search cannot be stopped from outside, so a question that is dropped or replaced
  // while the worker is on it ends that worker, and the next question starts a fresh one.
  var hints = { worker: null, deliver: null, broken: '' };

  function startHintWorker() {
    if (page.classic || hints.worker) return;
    if (!FILES.hints || !FILES.hintsWasm) {
      hints.broken = 'this page was built without its hint worker';
      return;
    }
    var worker;
    try {
      worker = new Worker(FILES.hints);
    } catch (error) {
      hints.broken = 'this browser cannot start the hint worker (' + describe(error) + ')';
      return;
    }
    hints.broken = '';
    worker.onmessage = function (event) {
      var data = event.data;
      if (worker !== hints.worker) return;
      if (data.type === 'ready') {
        page.stats.hintWorker = 'ready';
        return;
      }
      var deliver = hints.deliver;
      hints.deliver = null;
      if (data.dead) stopHintWorker();
      if (deliver) deliver(data.type === 'failed', data.text);
    };
    // The script itself did not load or stopped: the question it had is told so, and the next
    // one tries a fresh worker.
    worker.onerror = function (event) {
      if (event.preventDefault) event.preventDefault();
      if (worker !== hints.worker) return;
      var deliver = hints.deliver;
      stopHintWorker();
      page.stats.hintWorker = 'failed';
      if (deliver) deliver(true, 'the hint worker could not be loaded (' + (event.message || 'its script did not run') + ')');
    };
    worker.postMessage({ type: 'start', wasm: FILES.hintsWasm });
    hints.worker = worker;
    page.stats.hintWorker = 'started';
  }

  function stopHintWorker() {
    if (hints.worker) hints.worker.terminate();
    hints.worker = null;
    hints.deliver = null;
  }

  // Asks the worker about the question's bytes; deliver(failed, text) hears the answer, or why
  // there is none.
  function askHintWorker(bytes, deliver) {
    if (hints.deliver) stopHintWorker();
    startHintWorker();
    if (!hints.worker) {
      deliver(true, hints.broken);
      return;
    }
    hints.deliver = deliver;
    hints.worker.postMessage({ type: 'ask', bytes: bytes }, [bytes.buffer]);
  }

  // The game's question, numbered by the game: its answer comes back as an event.
  page.hintAsk = function (question, bytes) {
    askHintWorker(bytes, function (failed, text) {
      page.stats.hintAnswers += 1;
      push({ type: EVENT.HintAnswer, numbers: [question, failed ? 1 : 0, 0, 0, 0, 0], second: text });
    });
  };

  // The position has changed: the worker's search for it is of no use any more.
  page.hintDrop = function () {
    if (hints.deliver) stopHintWorker();
  };

  // Whether the worker is on a question.
  page.hintBusy = function () {
    return hints.deliver !== null;
  };

  // A question's answer straight from the worker, for the tests and the measurements, which ask
  // it the questions (their bytes) that the desktop's solver has answered: { failed, text }.
  page.hintAnswer = function (bytes) {
    return new Promise(function (resolve) {
      askHintWorker(Uint8Array.from(bytes), function (failed, text) {
        resolve({ failed: failed, text: text });
      });
    });
  };

  // ---- Offline and new versions ----

  // The service worker keeps the whole page once it has been seen, so that it loads and plays
  // without the network. A new version it finds waits until the player takes it between two
  // games: a page in play is never replaced.
  var waitingWorker = null;

  function offerUpdate(worker) {
    waitingWorker = worker;
    if (page.classic) return;
    element('update').hidden = false;
  }

  function watchForUpdate(registration) {
    if (registration.waiting && navigator.serviceWorker.controller) offerUpdate(registration.waiting);
    registration.addEventListener('updatefound', function () {
      var worker = registration.installing;
      if (!worker) return;
      worker.addEventListener('statechange', function () {
        // The first worker of a page has nothing to replace; later ones are offered.
        if (worker.state === 'installed' && navigator.serviceWorker.controller) offerUpdate(worker);
      });
    });
  }

  function prepareOffline() {
    if (navigator.storage && navigator.storage.persist) {
      // The high scores are the player's own: the browser is asked not to drop them when space is
      // short. A refusal changes nothing but that.
      navigator.storage.persist().then(function (granted) {
        page.stats.persisted = granted;
      }, function () {});
    }
    if (!('serviceWorker' in navigator) || !FILES.worker) return;
    navigator.serviceWorker.register(FILES.worker).then(function (registration) {
      page.stats.worker = 'registered';
      watchForUpdate(registration);
      return navigator.serviceWorker.ready;
    }).then(function () {
      page.stats.worker = 'ready';
    }).catch(function (error) {
      page.stats.worker = 'failed: ' + describe(error);
      console.warn('velmor: the page cannot be kept for offline play: ' + describe(error));
    });
    var reloading = false;
    navigator.serviceWorker.addEventListener('controllerchange', function () {
      // Only the player's Update makes a waiting worker take over; its new page is loaded then.
      if (!reloading && updateAsked) {
        reloading = true;
        location.reload();
      }
    });
  }

  var updateAsked = false;
  function takeUpdate() {
    element('update').hidden = true;
    if (!waitingWorker) return;
    updateAsked = true;
    waitingWorker.postMessage({ type: 'take-over' });
  }

  // ---- The player's files to and from a file ----

  var EXPORT_FORMAT = 'velmor-results';

  function storedNames() {
    return openDatabase().then(function (db) {
      return new Promise(function (resolve, reject) {
        var request = db.transaction(DB_STORE, 'readonly').objectStore(DB_STORE).getAllKeys();
        request.onsuccess = function () {
          resolve(request.result.map(String));
        };
        request.onerror = function () {
          reject(request.error);
        };
      });
    });
  }

  function toBase64(bytes) {
    var text = '';
    for (var i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }

  function fromBase64(text) {
    var binary = atob(text);
    var bytes = new Uint8Array(binary.length);
    for (var i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  // Every file this browser keeps for the game (the high scores, and whatever else the game
  // stores), each byte for byte, in one text file the player can keep or take to another browser.
  page.exportText = function () {
    return storedNames().then(function (names) {
      return Promise.all(names.map(function (name) {
        return readStored(name).then(function (bytes) {
          return [name, bytes ? toBase64(new Uint8Array(bytes)) : ''];
        });
      }));
    }).then(function (entries) {
      var files = {};
      entries.forEach(function (entry) {
        files[entry[0]] = entry[1];
      });
      return JSON.stringify({ format: EXPORT_FORMAT, version: 1, saved: new Date().toISOString(), files: files }, null, 1);
    });
  };

  function exportFiles() {
    page.exportText().then(function (text) {
      var link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob([text], { type: 'application/json' }));
      link.download = 'velmor-results.json';
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(function () {
        URL.revokeObjectURL(link.href);
      }, 10000);
    }).catch(function (error) {
      page.errorBox('Velmor', 'Your results could not be saved to a file: ' + describe(error) + '.');
    });
  }

  var IMPORT_DIR = '/velmor-import';
  // The files the game itself merges with its own: the high scores, then the progress.
  var MERGED_FILES = [SCORE_FILE, 'VELMORSAVE.TXT'];
  var importDone = null;

  // The game tells how the merge of an imported file went, in the words the player is told.
  page.imported = function (problem) {
    var done = importDone;
    importDone = null;
    if (done) done(problem);
  };

  // Reads a file that exportText made. The high scores and the progress are handed to the game,
  // which checks and merges each as it merges the files of two games; another file is kept only
  // where this browser holds none of that name yet, since only the game knows how to merge it.
  // Resolves to what the player is told.
  page.importText = function (text, fileName) {
    var what = fileName || 'the file';
    var bundle;
    try {
      bundle = JSON.parse(text);
    } catch (error) {
      return Promise.resolve(what + ' is not a file of Velmor\'s results (it is not JSON: ' + describe(error) + ').');
    }
    if (!bundle || bundle.format !== EXPORT_FORMAT || typeof bundle.files !== 'object' || bundle.files === null) {
      return Promise.resolve(what + ' is not a file of Velmor\'s results.');
    }
    var files = {};
    try {
      Object.keys(bundle.files).forEach(function (name) {
        if (!/^[A-Za-z0-9_.-]{1,64}$/.test(name)) throw new Error('it holds a file named "' + name + '"');
        files[name] = fromBase64(String(bundle.files[name]));
      });
    } catch (error) {
      return Promise.resolve(what + ' is damaged: ' + describe(error) + '.');
    }
    var notes = [];
    var others = Object.keys(files).filter(function (name) {
      return MERGED_FILES.indexOf(name) < 0;
    });
    var kept = Promise.all(others.map(function (name) {
      return readStored(name).then(function (existing) {
        if (existing) {
          notes.push(name + ' was left as this browser has it.');
          return undefined;
        }
        return writeStored(name, files[name]).then(function () {
          notes.push(name + ' was taken; the game reads it at its next start.');
        });
      });
    }));
    // One file after the other, each merged by the game, which tells how it went.
    var merged = kept.then(function () {
      var told = [];
      return MERGED_FILES.filter(function (name) {
        return files[name];
      }).reduce(function (before, name) {
        return before.then(function () {
          return mergeInGame(name, files[name]);
        }).then(function (problem) {
          told.push(problem);
        });
      }, Promise.resolve()).then(function () {
        notes = told.concat(notes);
      });
    });
    return merged.then(function () {
      return notes.join(' ');
    }, function (error) {
      return what + ' could not be read in: ' + describe(error) + '.';
    });
  };

  // Hands one imported file to the game under its own name; resolves to what the game tells.
  function mergeInGame(name, bytes) {
    var path = IMPORT_DIR + '/' + name;
    FS.mkdirTree(IMPORT_DIR);
    FS.writeFile(path, bytes);
    return new Promise(function (resolve) {
      importDone = resolve;
      push({ type: EVENT.Import, second: path });
    }).then(function (problem) {
      try {
        FS.unlink(path);
      } catch (error) {
        // Nothing was left to remove.
      }
      return problem;
    });
  }

  function importFiles(file) {
    file.text().then(function (text) {
      return page.importText(text, file.name);
    }).then(function (told) {
      return page.errorBox('Velmor', told);
    });
  }

  function setUpFiles() {
    element('export').addEventListener('click', exportFiles);
    var chooser = element('import-file');
    element('import').addEventListener('click', function () {
      chooser.value = '';
      chooser.click();
    });
    chooser.addEventListener('change', function () {
      if (chooser.files && chooser.files[0]) importFiles(chooser.files[0]);
    });
    element('update-now').addEventListener('click', takeUpdate);
    element('update-later').addEventListener('click', function () {
      element('update').hidden = true;
    });
  }

  // ---- Loading ----

  function fail(text) {
    var status = element('status');
    status.hidden = false;
    status.textContent = 'Velmor could not start: ' + text;
  }

  // The pack travels compressed; a server that already undid the compression hands over the tar.
  function unzip(buffer) {
    var bytes = new Uint8Array(buffer);
    if (bytes.length < 2 || bytes[0] !== 0x1f || bytes[1] !== 0x8b) return Promise.resolve(bytes);
    if (typeof DecompressionStream === 'undefined') {
      return Promise.reject(new Error('this browser cannot unpack the game\'s files (it has no DecompressionStream)'));
    }
    var stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'));
    return new Response(stream).arrayBuffer().then(function (unpacked) {
      return new Uint8Array(unpacked);
    });
  }

  function field(bytes, offset, length) {
    var end = offset;
    while (end < offset + length && bytes[end] !== 0) end += 1;
    return new TextDecoder().decode(bytes.subarray(offset, end));
  }

  // The folders and files of a ustar archive: { folders: [path], files: Map(path, bytes) }.
  function readTar(bytes) {
    var folders = [];
    var files = new Map();
    var offset = 0;
    while (offset + 512 <= bytes.length) {
      var name = field(bytes, offset, 100);
      if (!name) break;
      var prefix = field(bytes, offset + 345, 155);
      var path = '/' + (prefix ? prefix + '/' : '') + name.replace(/^\.\//, '');
      var size = parseInt(field(bytes, offset + 124, 12).trim() || '0', 8);
      var type = bytes[offset + 156];
      offset += 512;
      if (isNaN(size) || offset + size > bytes.length) throw new Error(PACK + ' is damaged');
      if (type === 0x35) {
        folders.push(path.replace(/\/$/, ''));
      } else if (type === 0x30 || type === 0) {
        folders.push(path.substring(0, path.lastIndexOf('/')) || '/');
        files.set(path, bytes.subarray(offset, offset + size));
      }
      offset += Math.ceil(size / 512) * 512;
    }
    return { folders: folders, files: files };
  }

  var crcTable = null;

  function crc32(bytes) {
    if (!crcTable) {
      crcTable = new Uint32Array(256);
      for (var n = 0; n < 256; ++n) {
        var c = n;
        for (var k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
        crcTable[n] = c >>> 0;
      }
    }
    var crc = 0xffffffff;
    for (var i = 0; i < bytes.length; ++i) crc = crcTable[(crc ^ bytes[i]) & 0xff] ^ (crc >>> 8);
    return (crc ^ 0xffffffff) >>> 0;
  }

  // How browsers turn 16-bit samples into the decoder's floats: some divide by 32768, others divide
  // the positive ones by 32767. Dividing by 32768 leaves whole multiples of 1/32768, so the first
  // positive samples tell which one to undo first; the one whose undoing gives the file back is
  // taken.
  function undoSymmetric(value) {
    return Math.round(value * 32768);
  }
  function undoAsymmetric(value) {
    return Math.round(value * (value > 0 ? 32767 : 32768));
  }
  function sampleScales(data) {
    var looked = 0;
    for (var i = 0; i < data.length && looked < 1000; ++i) {
      if (data[i] <= 0) continue;
      looked += 1;
      if (!Number.isInteger(data[i] * 32768)) return [undoAsymmetric, undoSymmetric];
    }
    return [undoSymmetric, undoAsymmetric];
  }

  // The sounds put together from the pack, with what the browser decoded, so that the player does
  // not decode the same file again: { crc, length, buffer }.
  var restored = [];

  // A wave file travels as FLAC with the bytes around its samples (dazodar.wav.flac, .head and
  // .tail) and the CRC-32 of the whole file; the browser decodes the samples at the file's own
  // rate, and the file is put together again byte for byte.
  function restoreSound(files, path) {
    var head = files.get(path + '.head');
    var tail = files.get(path + '.tail');
    var flac = files.get(path + '.flac');
    var expected = parseInt(new TextDecoder().decode(files.get(path + '.crc32')), 16);
    ['.head', '.tail', '.flac', '.crc32'].forEach(function (part) {
      files.delete(path + part);
    });
    if (!head || !tail || !flac || isNaN(expected)) throw new Error(path + ' is not whole in ' + PACK);
    var header = new DataView(head.buffer, head.byteOffset, head.byteLength);
    var channels = header.getUint16(22, true);
    var rate = header.getUint32(24, true);
    var dataBytes = header.getUint32(head.length - 4, true);
    var Offline = window.OfflineAudioContext || window.webkitOfflineAudioContext;
    if (!Offline) throw new Error('this browser cannot decode ' + path);
    return new Promise(function (resolve, reject) {
      new Offline(channels, 1, rate).decodeAudioData(flac.slice().buffer, resolve, reject);
    }).then(function (buffer) {
      if (buffer.numberOfChannels !== channels || buffer.sampleRate !== rate || buffer.length * channels * 2 !== dataBytes) {
        throw new Error(path + ' does not decode to the samples it was made from');
      }
      var file = new Uint8Array(head.length + dataBytes + tail.length);
      file.set(head, 0);
      file.set(tail, head.length + dataBytes);
      var samples = new DataView(file.buffer, head.length, dataBytes);
      var scales = sampleScales(buffer.getChannelData(0));
      for (var s = 0; s < scales.length; ++s) {
        var undo = scales[s];
        for (var channel = 0; channel < channels; ++channel) {
          var data = buffer.getChannelData(channel);
          for (var i = 0; i < data.length; ++i) {
            var value = undo(data[i]);
            samples.setInt16((i * channels + channel) * 2, value < -32768 ? -32768 : value > 32767 ? 32767 : value, true);
          }
        }
        if (crc32(file) === expected) {
          files.set(path, file);
          restored.push({ crc: expected, length: file.length, buffer: buffer });
          return;
        }
      }
      throw new Error(path + ' cannot be put together from what this browser decodes');
    });
  }

  // The sounds of the pack, put together after the first picture so that the game shows first:
  // { path: promise that settles once the file is there, or is known never to come }. A sound that
  // cannot be put together is left out; the game then cannot play it.
  var soundsPending = {};
  var soundParts = null;

  // The music travels in a pack of its own, fetched once the game shows; where it cannot come,
  // the sounds are known to be missing and the game plays without them.
  function fetchMusic() {
    var files = soundParts;
    soundParts = null;
    if (!files) return;
    var arrived = MUSIC_PACK ? fetch(MUSIC_PACK).then(function (response) {
      if (!response.ok) throw new Error(MUSIC_PACK + ': ' + response.status + ' ' + response.statusText);
      return response.arrayBuffer();
    }).then(unzip).then(function (bytes) {
      readTar(bytes).files.forEach(function (data, path) {
        files.set(path, data);
      });
    }) : Promise.resolve();
    arrived.catch(function (error) {
      console.error('velmor: the music cannot be fetched: ' + describe(error));
    }).then(function () {
      assembleSounds(files);
    });
  }

  function assembleSounds(files) {
    Object.keys(soundsPending).forEach(function (path) {
      Promise.resolve().then(function () {
        return restoreSound(files, path);
      }).then(function () {
        FS.writeFile(path, files.get(path));
        files.delete(path);
      }).catch(function (error) {
        console.error('velmor: ' + describe(error));
      }).then(function () {
        delete soundsPending[path];
        pendingDone[path]();
      });
    });
  }

  var pendingDone = {};

  // Takes the parts of every sound out of the files to unpack now, and notes the sounds as pending.
  function setSoundsAside(pack) {
    var parts = new Map();
    pack.files.forEach(function (bytes, path) {
      if (!/\.crc32$/.test(path)) return;
      var sound = path.replace(/\.crc32$/, '');
      ['.head', '.tail', '.flac', '.crc32'].forEach(function (part) {
        if (pack.files.has(sound + part)) parts.set(sound + part, pack.files.get(sound + part));
      });
      soundsPending[sound] = new Promise(function (resolve) {
        pendingDone[sound] = resolve;
      });
    });
    parts.forEach(function (bytes, path) {
      pack.files.delete(path);
    });
    soundParts = parts;
    return pack;
  }

  // Settles once every sound of the pack is in place or known to be missing.
  page.soundsReady = function () {
    return Promise.all(Object.keys(soundsPending).map(function (path) {
      return soundsPending[path];
    }));
  };

  // The display's frame interval, measured over a few frames while the page loads, is how long a
  // picture takes to reach the screen.
  var frameTimes = [];
  function measureFrames(time) {
    frameTimes.push(time);
    if (frameTimes.length < 8) requestAnimationFrame(measureFrames);
  }
  requestAnimationFrame(measureFrames);

  page.frameInterval = function () {
    var intervals = [];
    for (var i = 1; i < frameTimes.length; ++i) intervals.push(frameTimes[i] - frameTimes[i - 1]);
    if (intervals.length < 3) return 1000 / 60;
    intervals.sort(function (a, b) {
      return a - b;
    });
    return intervals[Math.floor(intervals.length / 2)];
  };

  // A file of the page, its arrival shown on the loading bar; the program's compilation, which
  // arrives meanwhile, fills the bar's last part.
  var loading = { received: 0, total: 0, compiled: false };
  function showProgress() {
    var bar = element('progress');
    if (!bar || !loading.total) return;
    bar.value = Math.min(1, loading.received / loading.total) * 0.9 + (loading.compiled ? 0.1 : 0);
  }

  // `early` is the response the page's head asked for already, if any.
  function fetchWithProgress(path, early) {
    return (early || fetch(path)).then(function (response) {
      if (!response.ok) throw new Error(path + ': ' + response.status + ' ' + response.statusText);
      var length = Number(response.headers.get('Content-Length')) || 0;
      if (!response.body || !response.body.getReader || !length) return response.arrayBuffer();
      loading.total += length;
      var reader = response.body.getReader();
      var chunks = [];
      var size = 0;
      var read = function () {
        return reader.read().then(function (step) {
          if (step.done) return;
          chunks.push(step.value);
          size += step.value.length;
          loading.received += step.value.length;
          showProgress();
          return read();
        });
      };
      return read().then(function () {
        var bytes = new Uint8Array(size);
        var offset = 0;
        chunks.forEach(function (chunk) {
          bytes.set(chunk, offset);
          offset += chunk.length;
        });
        return bytes.buffer;
      });
    });
  }

  // Everything is asked for as soon as the page runs, while the browser compiles the program: the
  // pack, unpacked (its sounds are put together later), and the high scores this browser keeps.
  var packReady = fetchWithProgress(PACK, EARLY.pack).then(function (buffer) {
    mark('fetched');
    return unzip(buffer);
  }).then(function (bytes) {
    mark('unzipped');
    return readTar(bytes);
  }).then(setSoundsAside);
  packReady.catch(function () {});
  // Every file the game keeps in this browser (the high scores, the saved progress): [name, bytes].
  var storedReady = storedNames().then(function (names) {
    return Promise.all(names.map(function (name) {
      return readStored(name).then(function (bytes) {
        return [name, bytes];
      });
    }));
  }).catch(function (error) {
    console.warn('velmor: the stored files cannot be read: ' + describe(error));
    return [];
  }).then(function (entries) {
    mark('stored');
    return entries;
  });

  function load() {
    mark('compiled');
    loading.compiled = true;
    showProgress();
    addRunDependency('velmor-game');
    Promise.all([packReady, storedReady]).then(function (ready) {
      var pack = ready[0];
      var stored = ready[1];
      pack.folders.forEach(function (folder) {
        FS.mkdirTree(folder);
      });
      pack.files.forEach(function (bytes, path) {
        FS.writeFile(path, bytes);
      });
      // The files this browser keeps replace the pack's (its empty table of high scores).
      stored.forEach(function (entry) {
        if (entry[1] && /^[A-Za-z0-9_.-]+$/.test(entry[0])) FS.writeFile(GAME_DIR + '/' + entry[0], new Uint8Array(entry[1]));
      });
      FS.chdir(GAME_DIR);
      mark('files');
      removeRunDependency('velmor-game');
    }).catch(function (error) {
      fail(describe(error));
    });
  }

  // The keys that came while the script was on its way, as the keyboard gave them.
  function replayEarlyKeys() {
    var early = window.VelmorEarlyKeys || [];
    window.VelmorEarlyKeys = [];
    early.forEach(function (kept) {
      var e = Object.assign({ target: document.body, preventDefault: function () {}, getModifierState: function () {
        return false;
      } }, kept);
      if (e.type === 'keydown') onKeyDown(e);
      else onKeyUp(e);
    });
  }

  function setUp() {
    canvas = element('screen');
    context2d = canvas.getContext('2d', { alpha: false });
    picture = document.createElement('canvas');
    picture.width = WIDTH;
    picture.height = HEIGHT;
    pictureContext = picture.getContext('2d', { alpha: false, willReadFrequently: true });
    nameInput = element('name');
    nameInput.addEventListener('mousedown', onNameMouseDown);
    nameInput.addEventListener('beforeinput', onNameBeforeInput);
    nameInput.addEventListener('compositionend', onNameCompositionEnd);
    nameInput.addEventListener('input', mirrorNameBox);
    if (page.classic) {
      element('app').classList.add('classic');
    } else {
      canvas.addEventListener('touchstart', onTouchStart, { passive: false });
      canvas.addEventListener('touchmove', onTouchMove, { passive: false });
      canvas.addEventListener('touchend', onTouchEnd, { passive: false });
      canvas.addEventListener('touchcancel', onTouchEnd, { passive: false });
      Array.prototype.forEach.call(document.querySelectorAll('#controls button'), function (button) {
        button.addEventListener('click', onCommand);
      });
      setUpFiles();
    }
    fit();
    replayEarlyKeys();
    window.addEventListener('keydown', onKeyDown);
    window.addEventListener('keyup', onKeyUp);
    document.addEventListener('paste', onPaste);
    canvas.addEventListener('mousedown', onMouseDown);
    canvas.addEventListener('contextmenu', function (e) {
      e.preventDefault();
    });
    window.addEventListener('mouseup', onMouseUp);
    window.addEventListener('mousemove', onMouseMove);
    window.addEventListener('resize', refit);
    window.addEventListener('orientationchange', refit);
    if (window.visualViewport) {
      window.visualViewport.addEventListener('resize', refit);
      window.visualViewport.addEventListener('scroll', refit);
    }
    if (window.matchMedia) {
      // A move to a display of another pixel ratio changes no size but needs another factor.
      var watchRatio = function () {
        var query = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
        var changed = function () {
          if (query.removeEventListener) query.removeEventListener('change', changed);
          refit();
          watchRatio();
        };
        if (query.addEventListener) query.addEventListener('change', changed);
      };
      watchRatio();
    }
    // Coming back to the page is coming back from another program; the window shows again, and a
    // window that shows again is asked to paint.
    window.addEventListener('focus', function () {
      if (!running || dialogOpen) return;
      push({ type: EVENT.Activate, numbers: [1, 0, 0, 0, 0, 0] });
      push({ type: EVENT.Paint });
    });
    window.addEventListener('blur', function () {
      if (running && !dialogOpen) push({ type: EVENT.Deactivate });
    });
    document.addEventListener('visibilitychange', onVisibilityChange);
    element('dialog-ok').addEventListener('click', closeDialog);
    element('restart').addEventListener('click', function () {
      location.reload();
    });
  }

  setUp();
  page.reducedMotion = !!(window.matchMedia && window.matchMedia('(prefers-reduced-motion: reduce)').matches);
  if (page.classic) Module.arguments = ['--classic'];
  else if (page.reducedMotion) Module.arguments = ['--reduced-motion'];
  // The program is asked for under its hashed name.
  Module.locateFile = function (path) {
    return path === 'velmor.wasm' && FILES.wasm ? FILES.wasm : path;
  };
  // The program that the page's head began to compile while it arrived is only instantiated here.
  if (EARLY.program) {
    Module.instantiateWasm = function (imports, receiveInstance) {
      EARLY.program.then(function (module) {
        return WebAssembly.instantiate(module, imports).then(function (instance) {
          receiveInstance(instance, module);
        });
      }).catch(function (error) {
        fail('the program cannot be compiled (' + describe(error) + ')');
      });
      return {};
    };
  }
  Module.preRun = (Module.preRun || []).concat([load]);
  Module.printErr = function (text) {
    console.error(text);
  };
  Module.onAbort = function (what) {
    fail('the program stopped (' + what + ')');
  };
  return page;
})();
