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
    Activate: 7, Deactivate: 8, Paint: 9, MusicEnded: 10, Wake: 11, Paste: 12,
  };
  var MOD_SHIFT = 1;
  var MOD_CTRL = 2;
  var MOD_ALT = 4;
  // The packed game directory and fonts, and where they go.
  var PACK = 'velmor-game.pack';
  var GAME_DIR = '/velmor';
  var SCORE_FILE = 'VELMORRES.TXT';
  // The player's files live in one IndexedDB store, one record a file, each written whole in one
  // transaction, so that a stored file is always either the old one or the new one.
  var DB_NAME = 'velmor';
  var DB_STORE = 'files';
  // Every page of the game on this site saves the score file under this lock.
  var LOCK_NAME = 'velmor-scores';

  var page = {};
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
  // next (the newest last), and how often the music started.
  page.stats = { pictures: 0, firstPictureMs: 0, frameWorkMs: [], musicStarts: 0, marks: {} };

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

  function put(pixels) {
    var view = new Uint8ClampedArray(HEAPU8.buffer, pixels, WIDTH * HEIGHT * 4);
    context2d.putImageData(new ImageData(view, WIDTH, HEIGHT), 0, 0);
    // Only what the player can see counts: the startup measures the display on the hidden canvas.
    if (!running) return;
    if (page.stats.pictures === 0) {
      page.stats.firstPictureMs = performance.now();
      // The music is put together once the player sees the game, in a task of its own.
      setTimeout(assembleSounds, 0);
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
    if (page.hidden()) {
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

  // The largest whole factor of device pixels at which the picture fits the window.
  function fit() {
    var ratio = window.devicePixelRatio || 1;
    var factor = Math.max(1, Math.floor(Math.min(window.innerWidth * ratio / WIDTH, window.innerHeight * ratio / HEIGHT)));
    canvas.style.width = (WIDTH * factor / ratio) + 'px';
    canvas.style.height = (HEIGHT * factor / ratio) + 'px';
    page.scale = factor;
  }

  page.windowShown = function () {
    mark('created');
    running = true;
    element('status').hidden = true;
    canvas.classList.add('shown');
    fit();
    canvas.focus();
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
    if (/^F([1-9]|1[0-2])$/.test(e.code)) return true;
    if (e.ctrlKey && !e.altKey) {
      if (['KeyR', 'KeyW', 'KeyT', 'KeyN', 'KeyL', 'KeyQ', 'Tab', 'PageUp', 'PageDown', 'Equal', 'Minus', 'Digit0'].indexOf(e.code) >= 0) {
        return true;
      }
      if (e.shiftKey && ['KeyI', 'KeyJ'].indexOf(e.code) >= 0) return true;
    }
    return false;
  }

  function onKeyDown(e) {
    if (dialogOpen) {
      if (e.key === 'Enter' || e.key === 'Escape' || e.key === ' ') {
        e.preventDefault();
        closeDialog();
      }
      return;
    }
    if (!running) return;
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
    if (dialogOpen || !running) return;
    if (!browserKey(e)) e.preventDefault();
    push(keyEvent(EVENT.KeyUp, e));
  }

  function onPaste(e) {
    if (dialogOpen || !running) return;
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
    if (dialogOpen || !running) return;
    e.preventDefault();
    canvas.focus();
    startAudio();
    buttonsOnCanvas |= 1 << e.button;
    push(mouseEvent(EVENT.MouseDown, e));
  }

  // A button pressed on the game is released to the game, wherever the pointer is then.
  function onMouseUp(e) {
    if (!(buttonsOnCanvas & (1 << e.button))) return;
    buttonsOnCanvas &= ~(1 << e.button);
    if (dialogOpen || !running) return;
    push(mouseEvent(EVENT.MouseUp, e));
  }

  function onMouseMove(e) {
    if (!buttonsOnCanvas || dialogOpen || !running) return;
    var event = mouseEvent(EVENT.MouseMove, e);
    var last = queue[queue.length - 1];
    // Only where the pointer is now matters; a move still waiting is replaced.
    if (last && last.type === EVENT.MouseMove) {
      last.numbers = event.numbers;
      return;
    }
    push(event);
  }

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
      canvas.focus();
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
    database = new Promise(function (resolve, reject) {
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
  function takeLock(patienceMs) {
    if (!navigator.locks || !navigator.locks.request) return Promise.resolve(true);
    return new Promise(function (settle) {
      var waiting = patienceMs > 0 && typeof AbortController === 'function';
      var controller = waiting ? new AbortController() : null;
      var timer = null;
      var options = waiting ? { signal: controller.signal } : { ifAvailable: true };
      navigator.locks.request(LOCK_NAME, options, function (lock) {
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
    return takeLock(patienceMs).then(function (taken) {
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

  function assembleSounds() {
    var files = soundParts;
    soundParts = null;
    if (!files) return;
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
      if (!/\.flac$/.test(path)) return;
      var sound = path.replace(/\.flac$/, '');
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

  // Everything is asked for as soon as the page runs, while the browser compiles the program: the
  // pack, unpacked (its sounds are put together later), and the high scores this browser keeps.
  var packReady = fetch(PACK).then(function (response) {
    if (!response.ok) throw new Error(PACK + ': ' + response.status + ' ' + response.statusText);
    return response.arrayBuffer();
  }).then(function (buffer) {
    mark('fetched');
    return unzip(buffer);
  }).then(function (bytes) {
    mark('unzipped');
    return readTar(bytes);
  }).then(setSoundsAside);
  packReady.catch(function () {});
  var scoresReady = readStored(SCORE_FILE).catch(function (error) {
    console.warn('velmor: the stored high scores cannot be read: ' + describe(error));
  });

  function load() {
    mark('compiled');
    addRunDependency('velmor-game');
    Promise.all([packReady, scoresReady]).then(function (ready) {
      var pack = ready[0];
      var scores = ready[1];
      pack.folders.forEach(function (folder) {
        FS.mkdirTree(folder);
      });
      pack.files.forEach(function (bytes, path) {
        FS.writeFile(path, bytes);
      });
      // The scores this browser keeps replace the empty table of the pack.
      if (scores) FS.writeFile(GAME_DIR + '/' + SCORE_FILE, scores);
      FS.chdir(GAME_DIR);
      mark('files');
      removeRunDependency('velmor-game');
    }).catch(function (error) {
      fail(describe(error));
    });
  }

  function setUp() {
    canvas = element('screen');
    context2d = canvas.getContext('2d', { alpha: false });
    window.addEventListener('keydown', onKeyDown);
    window.addEventListener('keyup', onKeyUp);
    document.addEventListener('paste', onPaste);
    canvas.addEventListener('mousedown', onMouseDown);
    canvas.addEventListener('contextmenu', function (e) {
      e.preventDefault();
    });
    window.addEventListener('mouseup', onMouseUp);
    window.addEventListener('mousemove', onMouseMove);
    window.addEventListener('resize', function () {
      if (running) fit();
    });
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
  Module.preRun = (Module.preRun || []).concat([load]);
  Module.printErr = function (text) {
    console.error(text);
  };
  Module.onAbort = function (what) {
    fail('the program stopped (' + what + ')');
  };
  return page;
})();
