// The hint worker's script, for emcc's --extern-post-js: it follows the module's factory. The page
// starts it with the name of its WebAssembly file, then sends it questions one at a time, and it
// answers each with what the module wrote, or with why it could not.
(function () {
  'use strict';

  var module = null;

  // What went wrong, without the runtime's wrapping of an abort.
  function describe(error) {
    if (!error) return 'unknown error';
    var text = error.message || error.name || String(error);
    var aborted = /^Aborted\((.*)\)(\. Build with .*)?$/.exec(text);
    return aborted ? aborted[1] : text;
  }

  function answer(data, ready) {
    var at = 0;
    try {
      var bytes = data.bytes;
      at = ready._malloc(Math.max(1, bytes.length));
      ready.HEAPU8.set(bytes, at);
      var text = ready.UTF8ToString(ready._velmor_hint_answer(at, bytes.length));
      ready._free(at);
      postMessage({ type: 'answer', text: text });
    } catch (error) {
      // The module stopped inside the search (its memory ran out, most likely) and cannot be
      // trusted again: the page starts a fresh worker for the next question.
      postMessage({ type: 'failed', dead: true, text: 'the hint worker stopped (' + describe(error) + ')' });
    }
  }

  self.onmessage = function (event) {
    var data = event.data;
    if (data.type === 'start') {
      // The file's name carries its hash, which only the page knows.
      module = VelmorHintModule({
        locateFile: function (path) {
          return path === 'velmor-hints.wasm' && data.wasm ? data.wasm : path;
        },
        printErr: function (text) {
          console.error(text);
        },
      });
      module.then(function () {
        postMessage({ type: 'ready' });
      }, function () {});
      return;
    }
    if (data.type === 'ask') {
      if (!module) {
        postMessage({ type: 'failed', text: 'the hint worker was not started' });
        return;
      }
      module.then(function (ready) {
        answer(data, ready);
      }, function (error) {
        postMessage({ type: 'failed', text: 'the hint worker could not be loaded (' + describe(error) + ')' });
      });
    }
  };
})();
