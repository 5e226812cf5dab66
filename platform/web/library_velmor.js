// The functions the web backend calls in the page, for emcc's --js-library. Each is a thin door
// into VelmorPage (velmor_page.js); those that wait suspend the WebAssembly through Asyncify and
// are listed in ASYNCIFY_IMPORTS.
mergeInto(LibraryManager.library, {
  velmor_web_caption: function (text) {
    VelmorPage.setCaption(UTF8ToString(text));
  },

  // Puts the 692 x 533 RGBA picture at `pixels` on the canvas in a frame the browser shows, after
  // the picture put before it has had its own frame.
  velmor_web_show: function (pixels) {
    return Asyncify.handleAsync(function () {
      return VelmorPage.show(pixels);
    });
  },

  // Shows the canvas in place of the loading text and gives it the keyboard.
  velmor_web_window_shown: function () {
    VelmorPage.windowShown();
  },

  // The display's frame interval in milliseconds, as the page measured it while loading.
  velmor_web_frame_interval: function () {
    return VelmorPage.frameInterval();
  },

  velmor_web_hidden: function () {
    return VelmorPage.hidden() ? 1 : 0;
  },

  // The oldest event waiting: its type (0 when none), six numbers into `fields`, and two texts.
  velmor_web_next_event: function (fields, first, firstSize, second, secondSize) {
    var event = VelmorPage.takeEvent();
    if (!event) return 0;
    for (var i = 0; i < 6; ++i) HEAP32[(fields >> 2) + i] = event.numbers[i] | 0;
    stringToUTF8(event.first || '', first, firstSize);
    stringToUTF8(event.second || '', second, secondSize);
    return event.type;
  },

  // Sleeps until an event arrives or `timeoutMs` pass (a negative timeout: until an event).
  velmor_web_wait: function (timeoutMs) {
    return Asyncify.handleAsync(function () {
      return VelmorPage.waitForEvent(timeoutMs);
    });
  },

  velmor_web_error_box: function (title, text) {
    return Asyncify.handleAsync(function () {
      return VelmorPage.errorBox(UTF8ToString(title), UTF8ToString(text));
    });
  },

  velmor_web_ended: function () {
    VelmorPage.ended();
  },

  // A virtual-key code that the game is handed as a key-down, for the tests and the page's
  // record of what arrived.
  velmor_web_key_handled: function (virtualKey) {
    VelmorPage.keyHandled(virtualKey);
  },

  // Where the text box stands on the picture, whether it is shown and holds the keyboard focus,
  // its text and its selection: the page keeps its own text input over it to match.
  velmor_web_text_box: function (shown, focused, left, top, width, height, text, selectionStart, selectionEnd) {
    VelmorPage.textBox({
      shown: shown !== 0, focused: focused !== 0, left: left, top: top, width: width, height: height,
      text: UTF8ToString(text), selectionStart: selectionStart, selectionEnd: selectionEnd,
    });
  },

  // The game's state in words, for the page's live region.
  velmor_web_describe: function (text) {
    VelmorPage.describe(UTF8ToString(text));
  },

  // How the merge of an imported score file went, as the player is told it.
  velmor_web_imported: function (problem) {
    VelmorPage.imported(UTF8ToString(problem));
  },

  velmor_web_set_clipboard: function (text) {
    VelmorPage.setClipboard(UTF8ToString(text));
  },

  // Takes the lock that all pages of the game share for the file, waiting at most `patienceMs`,
  // and puts the file's newest stored version at `path`. Returns 0; 1 when another page held the
  // lock all that time (nothing is held or fetched then); or -1 with the problem in `problem`,
  // the lock held all the same. A lock taken is held until velmor_web_store_unlock.
  velmor_web_lock_fetch: function (path, patienceMs, problem, problemSize) {
    return Asyncify.handleAsync(function () {
      return VelmorPage.lockAndFetch(UTF8ToString(path), patienceMs).then(function (result) {
        if (result === null) return 1;
        stringToUTF8(result, problem, problemSize);
        return result ? -1 : 0;
      });
    });
  },

  // Stores the file at `path` in the browser's storage and lets the lock go. Returns 0, or -1 with
  // the problem in `problem`.
  velmor_web_store_unlock: function (path, problem, problemSize) {
    return Asyncify.handleAsync(function () {
      return VelmorPage.storeAndUnlock(UTF8ToString(path)).then(function (error) {
        stringToUTF8(error, problem, problemSize);
        return error ? -1 : 0;
      });
    });
  },

  // Whether the page is still putting the sound file at `path` together from its pack.
  velmor_web_sound_pending: function (path) {
    return VelmorPage.soundPending(UTF8ToString(path)) ? 1 : 0;
  },

  // Has the browser read and decode the sound file at `path` in the background; returns its handle.
  velmor_web_audio_open: function (path) {
    return VelmorPage.audioOpen(UTF8ToString(path));
  },

  // Why the sound cannot play, or an empty text while it can (or is still being decoded).
  velmor_web_audio_problem: function (handle, problem, problemSize) {
    stringToUTF8(VelmorPage.audioProblem(handle), problem, problemSize);
  },

  // Starts the sound from the beginning; its end comes back as an event carrying `serial`.
  velmor_web_audio_play: function (handle, serial) {
    return VelmorPage.audioPlay(handle, serial) ? 1 : 0;
  },

  velmor_web_audio_stop: function (handle) {
    VelmorPage.audioStop(handle);
  },

  velmor_web_audio_close: function (handle) {
    VelmorPage.audioClose(handle);
  },

  // Hands the hint worker the question of `size` bytes at `bytes`, numbered `question`; the answer
  // comes back as an event.
  velmor_web_hint_ask: function (question, bytes, size) {
    VelmorPage.hintAsk(question, HEAPU8.slice(bytes, bytes + size));
  },

  velmor_web_hint_drop: function () {
    VelmorPage.hintDrop();
  },

  // The line the page shows under its commands.
  velmor_web_notice: function (text) {
    VelmorPage.notice(UTF8ToString(text));
  },
});
