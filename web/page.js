// The page around the game: the loading bar, the page parameters as the game's switches, the save in
// the browser's persistent storage (IndexedDB) written through at most a second after a change and
// at once when the page is hidden, the pause and resume when it is hidden and shown, and the run's
// state and report for the page and its tests in window.aislemob.
'use strict';

(function () {
  // Page parameters the game takes, and whether each has a value: ?autoplay&seed=1&fixed-dt...
  const SWITCHES = {
    'autoplay': false, 'fixed-dt': false, 'reset-save': false, 'headless': false,
    'seed': true, 'seconds': true, 'frames': true, 'level': true, 'scene': true, 'input': true,
  };
  const SAVE_FOLDER = '/save';
  const REPORT_FILE = '/tmp/report.json';
  const FLUSH_SECONDS = 1;

  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const fill = document.getElementById('fill');
  const statusLine = document.getElementById('status');

  const page = {
    state: 'loading', // loading, running, ended, failed
    storage: 'unknown', // persistent, memory
    frames: 0,
    startedAt: performance.now(),
    firstFrameMs: null,
    status: null,
    report: null,
    log: [],
    flushes: 0,
  };
  window.aislemob = page;

  function remember(text) {
    page.log.push(text);
    if (page.log.length > 4000) page.log.splice(0, 1000);
  }

  function pageArguments() {
    const args = [];
    const params = new URLSearchParams(window.location.search);
    for (const [key, value] of params) {
      if (!(key in SWITCHES)) continue; // other parameters belong to whoever links here
      args.push('--' + key);
      if (SWITCHES[key]) args.push(value);
    }
    if (params.has('seconds') || params.has('frames') || params.has('report')) args.push('--report', REPORT_FILE);
    return args;
  }

  function showStatus(text, fraction) {
    statusLine.textContent = text;
    if (fraction !== undefined) fill.style.width = Math.round(Math.max(0, Math.min(1, fraction)) * 100) + '%';
  }

  function fail(text) {
    page.state = 'failed';
    loading.style.display = 'flex';
    showStatus(text);
  }

  // Persistent storage: the save folder is written to IndexedDB as a whole; only one write at a time,
  // and a change made while one runs goes with the next.
  let flushing = false;
  let flushAgain = false;
  function flush() {
    if (page.storage !== 'persistent') return;
    if (flushing) { flushAgain = true; return; }
    flushing = true;
    Module.FS.syncfs(false, (error) => {
      flushing = false;
      page.flushes++;
      if (error) remember('save: writing to the browser storage failed: ' + error);
      if (flushAgain) { flushAgain = false; flush(); }
    });
  }

  function mountSave() {
    Module.addRunDependency('save');
    let settled = false;
    const settle = (storage, why) => {
      if (settled) return;
      settled = true;
      page.storage = storage;
      if (storage !== 'persistent') {
        try { Module.FS.unmount(SAVE_FOLDER); } catch (e) { /* not mounted */ }
        try { Module.FS.rmdir(SAVE_FOLDER); } catch (e) { /* not made */ }
        remember('save: the browser keeps no storage for this page (' + why + ')');
      }
      Module.removeRunDependency('save');
    };
    try {
      if (!window.indexedDB) throw new Error('no IndexedDB');
      Module.FS.mkdir(SAVE_FOLDER);
      Module.FS.mount(Module.IDBFS, {}, SAVE_FOLDER);
      Module.FS.syncfs(true, (error) => settle(error ? 'memory' : 'persistent', error));
      // A browser that neither answers nor refuses is taken as refusing.
      setTimeout(() => settle('memory', 'no answer'), 5000);
    } catch (e) {
      settle('memory', e.message || e);
    }
    if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});
  }

  // Browsers keep audio off until a gesture: the first tap or key starts it.
  function startAudio() {
    const sdl = Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state === 'suspended') sdl.audioContext.resume();
  }
  for (const type of ['pointerdown', 'touchend', 'keydown']) window.addEventListener(type, startAudio, true);

  function setHidden(hidden) {
    if (page.state !== 'running') return;
    Module._aislemob_page_hidden(hidden ? 1 : 0);
    if (hidden) flush(); // the pause has just written its time stamp
  }
  document.addEventListener('visibilitychange', () => setHidden(document.visibilityState === 'hidden'));
  window.addEventListener('pagehide', () => setHidden(true));
  window.addEventListener('pageshow', (event) => { if (event.persisted) setHidden(document.visibilityState === 'hidden'); });
  // No scroll, zoom or selection from touches on the page.
  for (const type of ['touchmove', 'gesturestart', 'dblclick']) {
    document.addEventListener(type, (event) => event.preventDefault(), { passive: false });
  }

  window.Module = {
    canvas: canvas,
    noInitialRun: true,
    preRun: [mountSave],
    print: (text) => { remember(text); console.log(text); },
    printErr: (text) => { remember(text); console.warn(text); },
    setStatus: (text) => {
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (m) showStatus('loading', Number(m[1]) / Number(m[2]));
    },
    onAbort: (what) => fail('The game stopped: ' + what),
    onFrame: () => {
      if (page.frames++ === 0) {
        page.firstFrameMs = performance.now() - page.startedAt;
        loading.style.display = 'none';
      }
    },
    onRunEnded: (status) => {
      page.status = status;
      try {
        page.report = JSON.parse(Module.FS.readFile(REPORT_FILE, { encoding: 'utf8' }));
      } catch (e) { /* no report asked for */ }
      flush();
      page.state = status === 0 ? 'ended' : 'failed';
    },
    onRuntimeInitialized: () => {
      const params = new URLSearchParams(window.location.search);
      if (params.has('frame-timing')) {
        // A measurement instead of the game: the biggest shop's frames, nothing drawn.
        showStatus('timing frames', 1);
        setTimeout(() => {
          const frames = Number(params.get('frame-timing')) || 1800;
          page.frameTiming = JSON.parse(Module.ccall('aislemob_time_shop_frames', 'string', ['number'], [frames]));
          page.state = 'ended';
          showStatus(JSON.stringify(page.frameTiming), 1);
        }, 0);
        return;
      }
      showStatus('starting', 1);
      page.state = 'running';
      const status = Module.callMain(pageArguments());
      if (status !== 0) {
        page.status = status;
        fail('The game could not start:\n' + page.log.slice(-3).join('\n'));
        return;
      }
      setInterval(flush, FLUSH_SECONDS * 1000);
    },
  };
  window.addEventListener('error', (event) => { if (page.state === 'loading') fail('Loading failed: ' + event.message); });
})();
