// The page's half of the web display (web_display.cpp is the other): the
// canvas and its whole-factor scaling, the browser's keys, the waits the
// program yields in, the command line from the address, the buttons, and the
// state the page publishes (window.vorlixState) for whoever drives it.
'use strict';

(function () {
  const stage = document.getElementById('stage');
  const picture = document.getElementById('picture');
  const canvas = document.getElementById('screen');
  const overlay = document.getElementById('cursor');
  const ctx = canvas.getContext('2d', { alpha: false });
  const cursorCtx = overlay.getContext('2d');
  const statusText = document.getElementById('status');
  const messages = document.getElementById('messages');
  const fullscreenButton = document.getElementById('fullscreen');
  const pngButton = document.getElementById('save-png');
  const sessionButton = document.getElementById('save-session');
  const keysHint = document.getElementById('keys');

  const WIDTH = 640;
  let lines = 0;      // the mode's lines (480 or 350); 0 before one is set
  let scaleAsked = 0; // --scale: at most this multiple; 0 as large as fits
  let fitHeight = false; // --scaling=fit
  let image = null;
  let pixels32 = null;
  const shown = new Uint8Array(WIDTH * 480); // the colour indices the canvas shows
  let palette = null; // 48 bytes: the 16 colours
  const lut = new Uint32Array(16);
  let hiddenDirty = false; // drawn while the tab was hidden: paint it all when shown
  let running = false;
  let fullscreenAtFirstGesture = false;
  const keys = []; // presses the program has not taken yet

  const state = {
    state: 'loading', // then 'running', 'ended' or 'failed'
    status: null, // the exit status
    waiting: '', // 'line' (the dialogue), 'key' (a freeze), 'cycling' (the finish), ''
    frames: 0,
    startMs: null, // performance.now() when the program started
    firstFrameMs: null, // ... when the first picture was drawn
    times: {}, // ... when each kind of wait was first reached
    output: '', // what the program wrote on standard output and error
    words: [], // the command line, from the address
    session: null, // the session file's text, once the program has ended
  };
  window.vorlixState = state;

  function showStatus() {
    keysHint.hidden = state.state === 'ended' || state.state === 'failed';  // the run's keys do nothing then
    if (state.state === 'ended') {
      statusText.textContent = state.status === 0 ? 'Ended. Reload to run again.' : `Ended with exit status ${state.status}.`;
      return;
    }
    if (state.state !== 'running') {
      statusText.textContent = state.state === 'failed' ? 'The program failed to run.' : 'Loading…';
      return;
    }
    const note = {
      line: 'Type the answer, then Enter.',
      key: 'Frozen: F6 restarts.',
      cycling: 'Finished: any key ends it.',
    }[state.waiting];
    statusText.textContent = note ?? 'Running.';
    if (fullscreenAtFirstGesture) statusText.textContent += ' Full screen at the first key or click.';
  }

  // Where the picture goes, as in the window (scaling.cpp's picture_area):
  // its height the largest whole multiple of the lines that fits, in device
  // pixels, its width 4:3 of it (the 350-line mode stretched); the largest
  // 4:3 picture when not even one times fits, or with --scaling=fit. The
  // browser scales the canvas without smoothing. --scale=N: at most N times.
  const pictureWidth = (h) => Math.floor((4 * h + 1) / 3);
  function fit() {
    if (lines === 0) return;
    const dpr = window.devicePixelRatio || 1;
    // The stage's exact size: clientWidth/Height round, and a picture a
    // fraction too large loses part of a row.
    const box = stage.getBoundingClientRect();
    const stageWidth = Math.floor(box.width * dpr);
    const stageHeight = Math.floor(box.height * dpr);
    let width = stageWidth;
    let height = stageHeight;
    if (scaleAsked > 0 && !document.fullscreenElement) {
      height = Math.min(height, scaleAsked * lines);
      width = Math.min(width, pictureWidth(scaleAsked * lines));
    }
    let k = fitHeight ? 0 : Math.floor(height / lines);
    while (k > 0 && pictureWidth(k * lines) > width) --k;
    let w, h;
    if (k > 0) {
      h = k * lines;
      w = pictureWidth(h);
    } else {
      w = width;
      h = Math.floor((w * 3) / 4);
      if (h > height) {
        h = height;
        w = Math.floor((h * 4) / 3);
      }
    }
    w = Math.max(w, 1);
    h = Math.max(h, 1);
    picture.style.width = `${w / dpr}px`;
    picture.style.height = `${h / dpr}px`;
    // Centred on the stage, on whole device pixels: an edge between two of
    // them blends the screen's first and last columns or rows with the black.
    const offset = (start, room, size) => Math.round(start * dpr + Math.floor((room - size) / 2)) / dpr - start;
    picture.style.left = `${offset(box.left, stageWidth, w)}px`;
    picture.style.top = `${offset(box.top, stageHeight, h)}px`;
  }
  // The stage changes size with the window, full screen and the messages.
  new ResizeObserver(fit).observe(stage);

  function toggleFullscreen() {
    fullscreenAtFirstGesture = false;
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
      return;
    }
    stage.requestFullscreen().then(() => {
      // Esc is the program's key: the browser leaves full screen when it is held.
      if (navigator.keyboard && navigator.keyboard.lock) navigator.keyboard.lock(['Escape']).catch(() => {});
    }, () => {});
    showStatus();
  }
  fullscreenButton.addEventListener('click', () => {
    toggleFullscreen();
    fullscreenButton.blur();
  });
  stage.addEventListener('pointerdown', () => {
    if (fullscreenAtFirstGesture) toggleFullscreen();
  });

  function drawAll() {
    if (!image) return;
    for (let i = 0; i < WIDTH * lines; ++i) pixels32[i] = lut[shown[i]];
    ctx.putImageData(image, 0, 0);
  }
  document.addEventListener('visibilitychange', () => {
    if (!document.hidden && hiddenDirty) {
      hiddenDirty = false;
      drawAll();
    }
    rearmSleep();
  });

  // The indexed PNG of the canvas's colour indices, as the desktop program's
  // --screenshot writes it: 4 bits a pixel, the 16 colours as its palette.
  const CRC_TABLE = (() => {
    const t = new Uint32Array(256);
    for (let n = 0; n < 256; ++n) {
      let c = n;
      for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
      t[n] = c >>> 0;
    }
    return t;
  })();
  function crc32(bytes) {
    let c = 0xffffffff;
    for (const b of bytes) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  }
  function chunk(type, data) {
    const out = new Uint8Array(12 + data.length);
    const view = new DataView(out.buffer);
    view.setUint32(0, data.length);
    for (let i = 0; i < 4; ++i) out[4 + i] = type.charCodeAt(i);
    out.set(data, 8);
    view.setUint32(8 + data.length, crc32(out.subarray(4, 8 + data.length)));
    return out;
  }
  async function screenPng() {
    const stride = WIDTH / 2 + 1; // a filter byte, then two pixels a byte
    const raw = new Uint8Array(stride * lines);
    for (let y = 0; y < lines; ++y)
      for (let x = 0; x < WIDTH; x += 2)
        raw[y * stride + 1 + x / 2] = (shown[y * WIDTH + x] << 4) | shown[y * WIDTH + x + 1];
    const deflated = new Uint8Array(await new Response(new Blob([raw]).stream().pipeThrough(new CompressionStream('deflate'))).arrayBuffer());
    const header = new Uint8Array(13);
    const view = new DataView(header.buffer);
    view.setUint32(0, WIDTH);
    view.setUint32(4, lines);
    header.set([4, 3, 0, 0, 0], 8); // 4-bit, palette, deflate, no filter, not interlaced
    const signature = new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
    return new Blob([signature, chunk('IHDR', header), chunk('PLTE', palette), chunk('IDAT', deflated), chunk('IEND', new Uint8Array(0))],
      { type: 'image/png' });
  }
  function download(blob, name) {
    const a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 10000);
  }
  // The file names say the run: vorlix-8-100-100.png, or vorlix.png for the dialogue.
  function fileName(extension) {
    const words = state.words.filter((w) => !w.startsWith('--'));
    return `vorlix${words.length >= 3 ? '-' + words.slice(0, 3).join('-').replace(/[^0-9A-Za-z+-]/g, '_') : ''}.${extension}`;
  }
  pngButton.addEventListener('click', async () => {
    pngButton.blur();
    if (lines > 0) download(await screenPng(), fileName('png'));
  });
  // The session file the desktop program replays (vorlix --replay=FILE).
  sessionButton.addEventListener('click', () => {
    sessionButton.blur();
    if (state.session !== null) download(new Blob([state.session], { type: 'text/plain' }), fileName('session'));
  });

  // Keys. While the program runs every key is its own (F5 does not reload,
  // Tab moves no focus), F11 the browser's too; Alt+Enter is the page's full screen.
  let keyWaker = null;
  document.addEventListener('keydown', (e) => {
    if (e.altKey && !e.ctrlKey && (e.code === 'Enter' || e.code === 'NumpadEnter')) {
      e.preventDefault();
      if (!e.repeat) toggleFullscreen();
      return;
    }
    if (fullscreenAtFirstGesture && !e.repeat) toggleFullscreen();
    if (!running || e.metaKey || e.isComposing) return;
    if (e.code !== 'F11') e.preventDefault();
    keys.push({ code: e.code, key: e.key, shift: e.shiftKey, ctrl: e.ctrlKey, alt: e.altKey });
    if (keyWaker) keyWaker();
  });

  // Waits. A yield (0 ms) is a message to the page itself: it returns as soon
  // as the browser has drawn and handled its events, unthrottled in a hidden
  // tab and without the 4 ms clamp of nested timers. A sleep uses a timer of
  // a worker, which a hidden tab does not slow down either.
  const channel = new MessageChannel();
  let yielded = null;
  channel.port1.onmessage = () => {
    const resume = yielded;
    yielded = null;
    resume();
  };
  let worker = null;
  try {
    worker = new Worker('web_timer.js');
  } catch {
    worker = null; // the page's own timers, slowed down in a hidden tab
  }
  let sleep = null; // { id, deadline, finish }
  let nextSleep = 1;
  if (worker) worker.onmessage = (e) => { if (sleep && sleep.id === e.data) sleep.finish(); };
  function armSleep() {
    const ms = Math.max(0, sleep.deadline - performance.now());
    sleep.id = nextSleep++;
    if (worker) worker.postMessage({ id: sleep.id, ms });
    else {
      const id = sleep.id;
      setTimeout(() => { if (sleep && sleep.id === id) sleep.finish(); }, ms);
    }
  }
  function rearmSleep() {
    if (sleep) armSleep();
  }

  // The program's side (web_display.cpp calls these).
  window.vorlixPage = {
    open(height, rgb, scale, fitAsked, fullscreen) {
      palette = rgb;
      fitHeight = fitAsked;
      for (let i = 0; i < 16; ++i) lut[i] = 0xff000000 | (rgb[3 * i + 2] << 16) | (rgb[3 * i + 1] << 8) | rgb[3 * i];
      lines = height;
      scaleAsked = scale;
      if (fullscreen && !document.fullscreenElement) fullscreenAtFirstGesture = true;
      canvas.height = height;
      overlay.height = height;
      image = ctx.createImageData(WIDTH, height);
      pixels32 = new Uint32Array(image.data.buffer);
      shown.fill(0);
      pngButton.disabled = false;
      fit();
      showStatus();
    },
    // The rectangle [x0, x1) x [y0, y1) of the screen changed.
    present(indices, height, x0, y0, x1, y1) {
      for (let y = y0; y < y1; ++y) {
        const row = y * WIDTH;
        for (let x = x0; x < x1; ++x) {
          const c = indices[row + x];
          shown[row + x] = c;
          pixels32[row + x] = lut[c];
        }
      }
      if (document.hidden) hiddenDirty = true;
      else ctx.putImageData(image, 0, 0, x0, y0, x1 - x0, y1 - y0);
      if (state.frames++ === 0) state.firstFrameMs = performance.now();
    },
    finalScreen(indices, height) {
      if (height !== lines) this.open(height, palette, scaleAsked, fitHeight, false);
      shown.set(indices);
      drawAll();
    },
    // The text cursor at a row and column (from 1), the '_' glyph's rows in
    // the text colour; glyph null hides it.
    cursor(row, column, cellHeight, colour, glyph) {
      cursorCtx.clearRect(0, 0, overlay.width, overlay.height);
      overlay.classList.toggle('on', glyph !== null);
      if (glyph === null) return;
      cursorCtx.fillStyle = `rgb(${palette[3 * colour]}, ${palette[3 * colour + 1]}, ${palette[3 * colour + 2]})`;
      const left = (column - 1) * 8;
      const top = (row - 1) * cellHeight;
      for (let y = 0; y < cellHeight; ++y)
        for (let x = 0; x < 8; ++x) if (glyph[y] & (0x80 >> x)) cursorCtx.fillRect(left + x, top + y, 1, 1);
    },
    waiting(what) {
      if (what && !(what in state.times)) state.times[what] = performance.now();
      if (what === state.waiting) return;
      state.waiting = what;
      showStatus();
    },
    takeKey() {
      return keys.length ? keys.shift() : null;
    },
    session(text) {
      state.session = text;
      sessionButton.disabled = false;
    },
    wait(ms, wakeOnKey) {
      return new Promise((resolve) => {
        if (ms <= 0) {
          yielded = resolve;
          channel.port2.postMessage(0);
          return;
        }
        sleep = {
          id: 0,
          deadline: performance.now() + ms,
          finish() {
            sleep = null;
            keyWaker = null;
            resolve();
          },
        };
        if (wakeOnKey) keyWaker = () => sleep && sleep.finish();
        armSleep();
      });
    },
    ended(status) {
      running = false;
      state.status = status;
      state.waiting = '';
      state.state = 'ended';
      showStatus();
    },
  };

  // The command line from the address, with the desktop program's words and
  // rules: ?args=8+100+100&speed=60&adapter=ega&keys=... gives
  // vorlix 8 100 100 --speed=60 --adapter=ega --keys=...; a name alone (?help) is --help.
  const words = [];
  for (const [name, value] of new URLSearchParams(location.search)) {
    if (name === 'args') words.push(...value.split(/\s+/).filter((w) => w !== ''));
    else words.push(value === '' ? `--${name}` : `--${name}=${value}`);
  }
  state.words = words;

  function output(text) {
    state.output += text + '\n';
    messages.textContent = state.output;
    messages.hidden = false;
  }
  window.Module = {
    arguments: words,
    print: output,
    printErr: output,
    preRun: [
      () => {
        running = true;
        state.startMs = performance.now();
        state.state = 'running';
        showStatus();
      },
    ],
    onAbort: (what) => {
      running = false;
      output(`vorlix: stopped: ${what}`);
      state.state = 'failed';
      showStatus();
    },
  };
})();
