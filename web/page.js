// The page's side of the browser build; emscripten puts it in front of its own code (--pre-js),
// where `Module` is the game's module object.
//
// - URL parameters become the game's command line, named as its options are:
//     input=URL    an input script, fetched before the game starts: one bundled with the page
//                  (scripts/NAME.jsonl) or any the page may fetch. A replay starts from empty
//                  saved progress, kept in memory only, so that it is the same run in any browser
//                  and never touches the player's progress.
//     seconds=S    play S seconds of game time, as `stickstack --headless` does, then hold still
//     seed=N, dt=D as on the command line
//     record=1     record the session's input as an input script (read it with `recording()`,
//                  written when the run finishes or ends)
//   Other parameters (a link's tracking tags, say) are left alone, with a note in the console.
// - The saved progress (the prefs file and its analytics log) lives in /save, which is kept in
//   the browser's storage (IndexedDB): restored before the game starts, stored again shortly after
//   each change, and when the page is hidden or left.
// - window.stickstack lets a person or a test follow the game: `status` ("loading", "running",
//   "finished" once --seconds have been played, "ended" when the player quits, "error"),
//   `message`, `frame()`, `dump()` (the state dump now, as JSON text), `finalDump`,
//   `prefsAtStart` (the saved prefs file as the page found it), `savesStored`, `recording()`,
//   `soundState()` and `soundPlayed()`.
// - The sound starts at the player's first gesture that the browser counts (below).
(function () {
  'use strict';
  const SAVE = '/save';
  const params = new URLSearchParams(window.location.search);
  const args = [];
  let input = null;
  const recordFile = '/record/input.jsonl';
  // (No destructuring here: this emscripten's JavaScript optimizer mangles it.)
  params.forEach((value, key) => {
    if (key === 'input') {
      input = value;
    } else if (key === 'record') {
      args.push('--record', recordFile);
    } else if (key === 'seconds' || key === 'seed' || key === 'dt') {
      args.push('--' + key, value);
    } else {
      console.warn('stickstack: URL parameter "' + key + '" is not one of the game\'s; ignored');
    }
  });
  const inputFile = '/input/script.jsonl';
  if (input !== null) args.push('--input', inputFile, '--prefs', '/replay/prefs.json');
  else args.push('--prefs', SAVE + '/prefs.json');

  const statusLine = document.getElementById('status');
  const api = {
    status: 'loading',
    message: '',
    finalDump: null,
    prefsAtStart: null,
    savesStored: 0,
    frame: () => (Module.calledRun ? _stickstack_frame() : -1),
    dump: () => (Module.calledRun ? UTF8ToString(_stickstack_dump_state()) : 'null'),
    // 'running' once the player's first tap, click or key has let the sound out, 'suspended'
    // before, 'none' when the page has no sound.
    soundState: () => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'),
    // The samples the game's speakers have played: they count up only while the sound is out.
    soundPlayed: () => (Module.calledRun ? _stickstack_sound_played() : 0),
    recording: () => {
      try {
        return FS.readFile(recordFile, { encoding: 'utf8' });
      } catch (e) {
        return null;
      }
    },
  };
  window.stickstack = api;

  function show(text, isError) {
    if (!statusLine) return;
    statusLine.textContent = text;
    statusLine.className = isError ? 'error' : '';
    statusLine.hidden = !text;
  }
  function fail(text) {
    api.status = 'error';
    api.message = text;
    console.error('stickstack: ' + text);
    show(text, true);
  }

  // Called by the game (app/web_main.cpp).
  Module.stickstackReport = function (status, text) {
    if (status === 'error') return fail(text);
    api.status = status;
    if (status === 'running') show('', false);
    if (status === 'finished' || status === 'ended') api.finalDump = text;
    if (status === 'ended') show('The game has ended. Reload the page to play again.', false);
  };

  // --- Saved progress in the browser's storage ----------------------------------------------
  // The game writes its prefs file atomically (a new file renamed into place), so a file's
  // inode, size and time together tell whether it changed since it was last stored.
  function saveSignature() {
    try {
      return FS.readdir(SAVE)
        .filter((name) => name !== '.' && name !== '..')
        .map((name) => {
          const s = FS.stat(SAVE + '/' + name);
          return name + ':' + s.ino + ':' + s.size + ':' + s.mtime.getTime();
        })
        .join('|');
    } catch (e) {
      return '';
    }
  }
  let stored = '';
  let storing = false;
  function storeSave() {
    if (storing) return;
    const signature = saveSignature();
    if (signature === stored) return;
    storing = true;
    FS.syncfs(false, (err) => {
      storing = false;
      if (err) {
        console.warn('stickstack: the saved progress could not be stored in this browser: ' + err);
        return;
      }
      stored = signature;
      api.savesStored++;
    });
  }

  Module.arguments = args;
  Module.canvas = document.getElementById('canvas');
  Module.print = (text) => console.log(text);
  Module.printErr = (text) => console.warn(text);
  Module.setStatus = (text) => {
    if (api.status === 'loading') show(text || 'Loading…', false);
  };
  Module.onAbort = (what) => fail('the game stopped: ' + what);
  Module.preRun = (Module.preRun || []).concat([
    function () {
      FS.mkdir(SAVE);
      FS.mkdir('/record');
      FS.mount(IDBFS, {}, SAVE);
      addRunDependency('stickstack-save');
      FS.syncfs(true, (err) => {
        if (err) console.warn('stickstack: no saved progress could be read from this browser: ' + err);
        try {
          api.prefsAtStart = FS.readFile(SAVE + '/prefs.json', { encoding: 'utf8' });
        } catch (e) {
          api.prefsAtStart = null;  // a first visit
        }
        stored = saveSignature();
        setInterval(storeSave, 250);
        window.addEventListener('pagehide', storeSave);
        document.addEventListener('visibilitychange', storeSave);
        removeRunDependency('stickstack-save');
      });
      if (input === null) return;
      FS.mkdir('/input');
      FS.mkdir('/replay');
      addRunDependency('stickstack-input');
      fetch(input, { cache: 'no-store' })
        .then((response) => {
          if (!response.ok) throw new Error('HTTP ' + response.status + ' ' + response.statusText);
          return response.text();
        })
        .then((text) => {
          FS.writeFile(inputFile, text);
          removeRunDependency('stickstack-input');
        })
        .catch((e) => fail('the input script "' + input + '" could not be loaded: ' + e.message));
    },
  ]);

  // --- The sound ----------------------------------------------------------------------------
  // A browser starts an audio context only in answer to the player's gesture: a key, a mouse
  // press, or a tap once the finger lifts (touchstart does not count). SDL asks at the first
  // touchstart and then never again, which on a phone leaves the game silent; so the page asks at
  // every gesture while the context is held back (a phone may hold it back again after a call).
  // Listening on the window, before the canvas's own handlers, no handler of SDL's can hide one.
  function letSoundOut() {
    const context = Module.SDL2 && Module.SDL2.audioContext;
    if (!context || context.state === 'running' || context.state === 'closed') return;
    context.resume().catch((e) => console.warn('stickstack: the browser kept the sound back: ' + e));
  }
  ['pointerup', 'touchend', 'mousedown', 'keydown', 'click'].forEach((type) =>
    window.addEventListener(type, letSoundOut, { capture: true, passive: true }));

  // A phone's long press or a pinch would otherwise select, zoom or open a menu over the game.
  if (Module.canvas) {
    Module.canvas.addEventListener('contextmenu', (e) => e.preventDefault());
    Module.canvas.addEventListener('webglcontextlost', (e) => {
      e.preventDefault();
      fail('the browser took the graphics context away; reload the page');
    });
  }
})();
