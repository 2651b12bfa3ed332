// The page's half of the web display (web_display.cpp is the other): the
// canvas and its scaling, the browser's keys and the touch controls, the
// waits the program yields in, the command line from the address or the
// start form, the buttons, and the state the page publishes
// (window.vorlixState) for whoever drives it. Each run is an instance of the
// program of its own (createVorlix), so that a run can start again without a
// reload; a run left behind is never resumed.
'use strict';

(function () {
  // Explore mode has a page of its own (explore.html, explore_page.js).
  if (new URLSearchParams(location.search).has('explore')) {
    location.replace(`explore.html${location.search}`);
    return;
  }
  const $ = (id) => document.getElementById(id);
  const stage = $('stage');
  const picture = $('picture');
  const canvas = $('screen');
  const sharpCanvas = $('sharp');
  const overlay = $('cursor');
  const ctx = canvas.getContext('2d', { alpha: false });
  const cursorCtx = overlay.getContext('2d');
  const statusText = $('status');
  const outcomeText = $('outcome');
  const messages = $('messages');
  const notice = $('notice');
  const helpPanel = $('help');
  const keysHint = $('keys-hint');
  const anyKey = $('any-key');
  const answerForm = $('answer-form');
  const answer = $('answer');
  const linkField = $('link');
  const buttons = {
    fullscreen: $('fullscreen'), png: $('save-png'), gif: $('save-gif'), session: $('save-session'),
    link: $('copy-link'), again: $('again'), open: $('open-session'), help: $('help-button'),
  };

  const WIDTH = 640;
  let lines = 0;      // the mode's lines (480 or 350); 0 before one is set
  let scaleAsked = 0; // --scale: at most this multiple; 0 as large as fits
  let scaling = 'auto'; // --scaling from the address, else whole factors or sharp
  let image = null;
  let pixels32 = null;
  const shown = new Uint8Array(WIDTH * 480); // the colour indices the canvas shows
  let palette = null; // 48 bytes: the 16 colours
  const lut = new Uint32Array(16);
  let sharp = null; // { kx, ky, ctx } while the sharp canvas shows the picture
  let hiddenDirty = false; // drawn while the tab was hidden: paint it all when shown
  let fullscreenAtFirstGesture = false;
  let run = null; // the run under way or ended: { words, keys, typed, state, module, files, dead }
  const reducedMotion = window.matchMedia && window.matchMedia('(prefers-reduced-motion: reduce)').matches;

  function newState(words) {
    return {
      state: 'loading', // then 'running', 'ended' or 'failed'; 'help' while the page's help stands alone
      status: null, // the exit status
      waiting: '', // 'line' (the dialogue), 'key' (a freeze), 'cycling' (the finish), ''
      answers: 0, // console lines the program has read
      outcome: '', // how the run settles, once known ("settled at cycle 889, period 16")
      frames: 0,
      startMs: null, // performance.now() when the program started
      firstFrameMs: null, // ... when the first picture was drawn
      times: {}, // ... when each kind of wait was first reached
      output: '', // what the program wrote on standard output and error
      words, // the command line, from the address
      session: null, // the session file's text, once the program has ended
      link: null, // the last address Copy link gave
      gif: null, // 'making', then the size of the GIF saved
    };
  }
  let state = newState([]);
  window.vorlixState = state;

  const running = () => run !== null && state.state === 'running';
  let answerHiding = 0;

  function showStatus() {
    const over = state.state === 'ended' || state.state === 'failed';
    keysHint.hidden = over; // the run's keys do nothing then
    anyKey.hidden = state.waiting !== 'cycling';
    // Between two questions the field stays (a phone keeps its keyboard open).
    clearTimeout(answerHiding);
    if (state.waiting === 'line') answerForm.hidden = false;
    else if (!answerForm.hidden) answerHiding = setTimeout(() => { answerForm.hidden = state.waiting !== 'line'; }, over ? 0 : 300);
    buttons.link.disabled = !(running() || state.state === 'ended');
    outcomeText.textContent = state.outcome ? `${state.outcome[0].toUpperCase()}${state.outcome.slice(1)}.` : '';
    outcomeText.hidden = !state.outcome;
    if (state.state === 'ended') {
      statusText.textContent = state.status === 0 ? 'Ended.' : `Ended with exit status ${state.status}.`;
      return;
    }
    if (state.state !== 'running') {
      statusText.textContent = state.state === 'failed' ? (cannotRun() ? 'The page cannot run here: the picture says why.' :
        'The program failed to run.') : state.state === 'help' ? '' : 'Loading…';
      return;
    }
    const note = {
      line: 'Type the answer, then Enter.',
      key: 'Frozen: F6 goes on.',
      cycling: 'Finished: any key, or a tap on the picture, ends it.',
    }[state.waiting];
    statusText.textContent = note ?? 'Running.';
    if (fullscreenAtFirstGesture) statusText.textContent += ' Full screen at the first key or click.';
  }

  // Where the picture goes, in device pixels, centred on the stage. Whole
  // factors of the lines (the width 4:3 of the height, the 350-line mode
  // stretched) where they fill most of the largest 4:3 picture that fits;
  // otherwise that largest picture, in sharp scaling: the screen enlarged by
  // whole factors, then smoothed to the size, so that no column or line is
  // ever dropped. --scaling=integer: whole factors whenever one fits;
  // --scaling=fit: the height filled, pixels scaled without smoothing.
  // --scale=N: at most N times.
  const pictureWidth = (h) => Math.floor((4 * h + 1) / 3);
  function placement(stageWidth, stageHeight, dpr) {
    let width = stageWidth;
    let height = stageHeight;
    if (scaleAsked > 0 && !document.fullscreenElement) {
      height = Math.min(height, scaleAsked * lines);
      width = Math.min(width, pictureWidth(scaleAsked * lines));
    }
    let fw = width, fh = Math.floor((fw * 3) / 4);
    if (fh > height) {
      fh = height;
      fw = Math.floor((fh * 4) / 3);
    }
    let k = Math.floor(height / lines);
    while (k > 0 && pictureWidth(k * lines) > width) --k;
    const whole = k > 0 && (scaling === 'integer' || (scaling === 'auto' && 8 * k * lines >= 7 * fh));
    if (whole) return { w: pictureWidth(k * lines), h: k * lines, sharp: false };
    const w = Math.max(fw, 1), h = Math.max(fh, 1);
    // Filled without smoothing only where that drops nothing.
    return { w, h, sharp: !(scaling === 'fit' && w >= WIDTH && h >= lines) };
  }
  function fit() {
    if (lines === 0) return;
    const dpr = window.devicePixelRatio || 1;
    // The stage's exact size: clientWidth/Height round, and a picture a
    // fraction too large loses part of a row.
    const box = stage.getBoundingClientRect();
    const stageWidth = Math.floor(box.width * dpr);
    const stageHeight = Math.floor(box.height * dpr);
    const { w, h, sharp: smooth } = placement(stageWidth, stageHeight, dpr);
    picture.style.width = `${w / dpr}px`;
    picture.style.height = `${h / dpr}px`;
    // Centred on the stage, on whole device pixels: an edge between two of
    // them blends the screen's first and last columns or rows with the black.
    const offset = (start, room, size) => Math.round(start * dpr + Math.floor((room - size) / 2)) / dpr - start;
    picture.style.left = `${offset(box.left, stageWidth, w)}px`;
    picture.style.top = `${offset(box.top, stageHeight, h)}px`;
    useSharp(smooth ? { kx: Math.max(1, Math.floor(w / WIDTH)), ky: Math.max(1, Math.floor(h / lines)) } : null);
  }
  // The sharp canvas holds the screen at whole factors (kx, ky), which the
  // browser smooths to the picture's size.
  function useSharp(k) {
    if (k && sharp && sharp.kx === k.kx && sharp.ky === k.ky && sharpCanvas.height === lines * k.ky) return;
    picture.classList.toggle('sharp', k !== null);
    sharpCanvas.hidden = k === null;
    if (!k) {
      sharp = null;
      return;
    }
    sharpCanvas.width = WIDTH * k.kx;
    sharpCanvas.height = lines * k.ky;
    sharp = { ...k, ctx: sharpCanvas.getContext('2d', { alpha: false }) };
    sharp.ctx.imageSmoothingEnabled = false;
    sharpDraw(0, 0, WIDTH, lines);
  }
  function sharpDraw(x0, y0, x1, y1) {
    if (sharp) sharp.ctx.drawImage(canvas, x0, y0, x1 - x0, y1 - y0, x0 * sharp.kx, y0 * sharp.ky, (x1 - x0) * sharp.kx, (y1 - y0) * sharp.ky);
  }
  // The stage changes size with the window, full screen, rotation and the messages.
  new ResizeObserver(fit).observe(stage);
  window.addEventListener('resize', fit);

  function toggleFullscreen() {
    fullscreenAtFirstGesture = false;
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
      return;
    }
    if (!stage.requestFullscreen) return;
    stage.requestFullscreen().then(() => {
      // Esc is the program's key: the browser leaves full screen when it is held.
      if (navigator.keyboard && navigator.keyboard.lock) navigator.keyboard.lock(['Escape']).catch(() => {});
    }, () => {});
    showStatus();
  }
  buttons.fullscreen.addEventListener('click', () => {
    toggleFullscreen();
    buttons.fullscreen.blur();
  });

  function drawAll() {
    if (!image) return;
    for (let i = 0; i < WIDTH * lines; ++i) pixels32[i] = lut[shown[i]];
    ctx.putImageData(image, 0, 0);
    sharpDraw(0, 0, WIDTH, lines);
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
  buttons.png.addEventListener('click', async () => {
    buttons.png.blur();
    if (lines > 0) download(await screenPng(), fileName('png'));
  });
  // The session file the desktop program replays (vorlix --replay=FILE).
  buttons.session.addEventListener('click', () => {
    buttons.session.blur();
    if (state.session !== null) download(new Blob([state.session], { type: 'text/plain' }), fileName('session'));
  });

  // Save GIF: the native program's --gif of the same run, byte for byte. The
  // run's session replays unseen, headless, in an instance of its own that
  // writes the GIF (with the address's --speed and GIF options).
  function makeGif(session, words) {
    return loadProgram().then((create) => new Promise((resolve, reject) => {
      const name = fileName('gif');
      const errors = [];
      let gif = null;
      const quiet = () => {};
      const page = {
        file: (n) => (n === 'run.session' ? session : null),
        written: (n, bytes) => { if (n === name) gif = bytes; },
        ended: (status) => (status === 0 && gif ? resolve(gif) : reject(new Error(errors.join(' ') || `exit status ${status}`))),
        open: quiet, present: quiet, cursor: quiet, waiting: quiet, finalScreen: quiet, session: quiet, outcome: quiet,
        takeKey: () => null, wait: () => Promise.resolve(),
      };
      // The run's pace too: a session file does not say it, and the GIF's clock is the pace.
      const options = words.filter((w) => /^--(speed|gif-fps|gif-area|gif-scale)(=|$)/.test(w));
      create({
        arguments: ['--video=headless', '--replay=run.session', `--gif=${name}`, ...options],
        gifRender: true,
        page,
        print: quiet,
        printErr: (text) => errors.push(text),
        instantiateWasm(imports, receive) {
          WebAssembly.instantiate(compiledWasm, imports).then((instance) => receive(instance, compiledWasm));
          return {};
        },
        onAbort: (what) => reject(new Error(`stopped: ${what}`)),
      }).catch(reject);
    }));
  }
  buttons.gif.addEventListener('click', () => {
    buttons.gif.blur();
    if (state.session === null || state.gif === 'making') return;
    const s = state;
    s.gif = 'making';
    buttons.gif.disabled = true;
    statusText.textContent = 'Making the GIF…';
    makeGif(s.session, s.words).then((bytes) => {
      s.gif = bytes.length;
      if (s === state) download(new Blob([bytes], { type: 'image/gif' }), fileName('gif'));
    }, (e) => {
      s.gif = null;
      if (s === state) output(`vorlix: the GIF could not be made: ${e.message}`, true);
    }).finally(() => {
      if (s !== state) return;
      buttons.gif.disabled = false;
      showStatus();
    });
  });

  // Keys. While the program runs every key is its own (F5 does not reload,
  // Tab moves no focus), F11 the browser's too; Alt+Enter is the page's full
  // screen. An on-screen keyboard's keys come through the answer field.
  let keyWaker = null;
  function pressKey(k) {
    if (!running()) return;
    run.keys.push(k);
    if (keyWaker) keyWaker();
  }
  document.addEventListener('keydown', (e) => {
    if (e.altKey && !e.ctrlKey && (e.code === 'Enter' || e.code === 'NumpadEnter')) {
      e.preventDefault();
      if (!e.repeat) toggleFullscreen();
      return;
    }
    if (fullscreenAtFirstGesture && !e.repeat) toggleFullscreen();
    if (!running() || e.metaKey || e.isComposing || e.key === 'Unidentified' || e.keyCode === 229) return;
    if (e.target instanceof HTMLInputElement && e.target !== answer) return; // the start form's fields
    if (e.target instanceof HTMLSelectElement) return;
    if (e.code !== 'F11') e.preventDefault();
    pressKey({ code: e.code, key: e.key, shift: e.shiftKey, ctrl: e.ctrlKey, alt: e.altKey });
  });

  // The key bar: the keys a touch screen lacks.
  for (const b of document.querySelectorAll('#keybar button')) {
    b.addEventListener('click', () => {
      const code = b.dataset.key;
      pressKey({ code, key: code === 'Space' ? ' ' : code, shift: false, ctrl: false, alt: false });
    });
  }
  // A tap (or click) on the picture: any key at the finish; the answer
  // field (and a phone's keyboard) while the dialogue asks.
  // The field is focused in the tap itself (a phone opens its keyboard only
  // then), and the tap's own default would take the focus away again.
  stage.addEventListener('pointerdown', (e) => {
    if (fullscreenAtFirstGesture) toggleFullscreen();
    else if (running() && state.waiting === 'cycling') pressKey({ code: 'Space', key: ' ', shift: false, ctrl: false, alt: false });
    else if (running() && state.waiting === 'line') {
      e.preventDefault();
      answer.focus();
    }
  });

  // The answer field: what a phone's keyboard types there goes to the
  // program as typed characters, a deletion as Backspace, Enter hands the
  // line over (the program echoes it on the picture, as typed on a keyboard).
  const CHAR_CODES = { '-': 'Minus', '+': 'Equal', '.': 'Period', ',': 'Comma', ' ': 'Space', '/': 'Slash' };
  function charCode(ch) {
    if (/^[0-9]$/.test(ch)) return `Digit${ch}`;
    if (/^[a-z]$/i.test(ch)) return `Key${ch.toUpperCase()}`;
    return CHAR_CODES[ch] ?? '';
  }
  let answerTyped = '';
  function answerChanged() {
    const now = answer.value;
    let same = 0;
    while (same < now.length && same < answerTyped.length && now[same] === answerTyped[same]) ++same;
    for (let i = answerTyped.length; i > same; --i) pressKey({ code: 'Backspace', key: 'Backspace', shift: false, ctrl: false, alt: false });
    for (const ch of now.slice(same)) pressKey({ code: charCode(ch), key: ch, shift: /[A-Z+]/.test(ch), ctrl: false, alt: false });
    answerTyped = now;
  }
  answer.addEventListener('input', (e) => {
    if (!e.isComposing) answerChanged();
  });
  answer.addEventListener('compositionend', answerChanged);
  answerForm.addEventListener('submit', (e) => {
    e.preventDefault();
    answerChanged();
    pressKey({ code: 'Enter', key: 'Enter', shift: false, ctrl: false, alt: false });
    answer.value = '';
    answerTyped = '';
    answer.focus(); // the Enter button took it: the next answer types on
  });

  // Waits. A yield (0 ms) is a message to the page itself: it returns as soon
  // as the browser has drawn and handled its events, unthrottled in a hidden
  // tab and without the 4 ms clamp of nested timers. A sleep uses a timer of
  // a worker, which a hidden tab does not slow down either. A run left
  // behind is never woken.
  const channel = new MessageChannel();
  const yields = [];
  channel.port1.onmessage = () => yields.shift()();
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

  // The program's side of one run (web_display.cpp calls these as Module.page).
  function pageSide(r) {
    const current = () => r === run && !r.dead;
    return {
      open(height, rgb, scale, fitAsked, fullscreen) {
        if (!current()) return;
        palette = rgb;
        for (let i = 0; i < 16; ++i) lut[i] = 0xff000000 | (rgb[3 * i + 2] << 16) | (rgb[3 * i + 1] << 8) | rgb[3 * i];
        lines = height;
        scaleAsked = scale;
        if (fitAsked) scaling = 'fit';
        if (fullscreen && !document.fullscreenElement) fullscreenAtFirstGesture = true;
        canvas.height = height;
        overlay.height = height;
        image = ctx.createImageData(WIDTH, height);
        pixels32 = new Uint32Array(image.data.buffer);
        shown.fill(0);
        sharp = null;
        buttons.png.disabled = false;
        fit();
        drawAll();
        showStatus();
      },
      // The rectangle [x0, x1) x [y0, y1) of the screen changed.
      present(indices, height, x0, y0, x1, y1) {
        if (!current()) return;
        for (let y = y0; y < y1; ++y) {
          const row = y * WIDTH;
          for (let x = x0; x < x1; ++x) {
            const c = indices[row + x];
            shown[row + x] = c;
            pixels32[row + x] = lut[c];
          }
        }
        if (document.hidden) hiddenDirty = true;
        else {
          ctx.putImageData(image, 0, 0, x0, y0, x1 - x0, y1 - y0);
          sharpDraw(x0, y0, x1, y1);
        }
        if (state.frames++ === 0) state.firstFrameMs = performance.now();
      },
      finalScreen(indices, height) {
        if (!current()) return;
        if (height !== lines) this.open(height, palette, scaleAsked, scaling === 'fit', false);
        shown.set(indices);
        drawAll();
      },
      // The text cursor at a row and column (from 1), the '_' glyph's rows in
      // the text colour; glyph null hides it.
      cursor(row, column, cellHeight, colour, glyph) {
        if (!current()) return;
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
        if (!current()) return;
        if (what && !(what in state.times)) state.times[what] = performance.now();
        if (what === state.waiting) return;
        if (state.waiting === 'line') ++state.answers;
        state.waiting = what;
        if (what === 'line') {
          answer.value = '';
          answerTyped = '';
        }
        showStatus();
      },
      // Console input the page types for the run (a link's answers) comes
      // first, while the dialogue reads; then the presses.
      takeKey() {
        if (!current()) return null;
        if (state.waiting === 'line' && r.typed.length) return r.typed.shift();
        return r.keys.length ? r.keys.shift() : null;
      },
      // How the run settles, each time that changes ('' for not yet known).
      outcome(text) {
        if (!current()) return;
        state.outcome = text;
        showStatus();
      },
      // The statistics chart (stats_chart.js): whether this run hands it its rows, and the rows.
      wantsStats() {
        return current() && window.vorlixChart ? window.vorlixChart.begin() : false;
      },
      stats(rows, states) {
        if (current() && window.vorlixChart) window.vorlixChart.add(rows, states, palette);
      },
      session(text) {
        if (!current()) return;
        state.session = text;
        // The form shows the numbers the run had, the dialogue's answers too.
        const read = [...text.matchAll(/^(?:word|line) (.*)$/gm)].map((m) => unescapeSession(m[1]).trim());
        if (read.length >= 3 && !r.files) fillForm(read.slice(0, 3));
        buttons.session.disabled = false;
        buttons.gif.disabled = false;
      },
      wait(ms, wakeOnKey) {
        return new Promise((resolve) => {
          if (!current()) return; // never resumed
          const wake = () => { if (current()) resolve(); };
          if (ms <= 0) {
            yields.push(wake);
            channel.port2.postMessage(0);
            return;
          }
          sleep = {
            id: 0,
            deadline: performance.now() + ms,
            finish() {
              sleep = null;
              keyWaker = null;
              wake();
            },
          };
          if (wakeOnKey) keyWaker = () => sleep && sleep.finish();
          armSleep();
        });
      },
      ended(status) {
        if (!current()) return;
        state.status = status;
        state.waiting = '';
        state.state = 'ended';
        overlay.classList.remove('on');
        showStatus();
      },
      // A file the page holds for the run (a session opened to replay).
      file(name) {
        return r.files && Object.prototype.hasOwnProperty.call(r.files, name) ? r.files[name] : null;
      },
    };
  }

  // The command line from an address, with the desktop program's words and
  // rules: ?args=8+100+100&speed=60&adapter=ega&keys=... gives
  // vorlix 8 100 100 --speed=60 --adapter=ega --keys=... The page's own
  // items: help (its help), input (console lines it types for the dialogue),
  // chart (the statistics chart, stats_chart.js).
  const PAGE_ITEMS = new Set(['help', 'input', 'chart']);
  function wordsOf(search) {
    const words = [];
    for (const [name, value] of new URLSearchParams(search)) {
      if (PAGE_ITEMS.has(name)) continue;
      if (name === 'args') words.push(...value.split(/\s+/).filter((w) => w !== ''));
      else words.push(value === '' ? `--${name}` : `--${name}=${value}`);
    }
    return words;
  }

  function output(text, error) {
    // Errors point to the page's help, which says what the address takes.
    if (error && /^Try 'vorlix --help' for more information\.$/.test(text))
      text = "The page's help (the Help button, or ?help) says what the address takes.";
    state.output += text + '\n';
    const line = document.createElement('span');
    line.textContent = text + '\n';
    if (!error) line.style.color = '#aaa';
    messages.append(line);
    messages.hidden = false;
  }

  function showNotice(text) {
    notice.textContent = text;
    notice.hidden = text === '';
  }
  function failed(text) {
    showNotice(text);
    state.state = 'failed';
    showStatus();
  }

  // The program: vorlix.js (its factory) loaded once, its module
  // (vorlix.wasmz, module_loader.js) compiled once; each run instantiates it afresh.
  let factory = null;
  let compiledWasm = null;
  function cannotRun() {
    if (location.protocol === 'file:')
      return 'This page was opened from a file, and browsers do not run its WebAssembly from a file.\n\n' +
        'Serve its folder instead: tools/web.sh in the source tree builds and serves it ' +
        '(then open the address it prints), or put the folder on any web server.';
    if (!window.vorlixCanRunVectors())
      return 'This browser cannot run the page: it needs WebAssembly with 128-bit vectors (SIMD).\n\n' +
        'Use a current browser: Chrome, Edge, Firefox or Safari of the last few years all run it.';
    if (!window.vorlixCanDecompress())
      return "This browser cannot run the page: it cannot unpack the page's compressed program (DecompressionStream).\n\n" +
        'Use a current browser: Chrome, Edge, Firefox or Safari of the last few years all run it.';
    return null;
  }
  function loadProgram() {
    if (factory) return factory;
    factory = (async () => {
      const script = document.createElement('script');
      script.src = 'vorlix.js';
      const loaded = new Promise((resolve, reject) => {
        script.onload = resolve;
        script.onerror = () => reject(new Error('vorlix.js could not be loaded'));
      });
      document.body.append(script);
      compiledWasm = await window.vorlixCompile('vorlix.wasmz');
      await loaded;
      return window.createVorlix;
    })();
    factory.catch(() => { factory = null; });
    return factory;
  }

  // The program gets its words on its stack (1 MiB): their bytes, an end
  // byte and a pointer each may take a quarter of it, the rest is the run's.
  // A longer command line is a usage error said on the page, never a trap.
  const WORDS_LIMIT = 256 * 1024;
  function wordsTooLong(words) {
    let bytes = 4;
    for (const w of words) bytes += new TextEncoder().encode(w).length + 1 + 4;
    if (bytes <= WORDS_LIMIT) return null;
    return `vorlix: the address's words take ${bytes} bytes (${words.length} words); the page takes at most ${WORDS_LIMIT}: ` +
      'a shorter key script, fewer words';
  }

  // Starts a run of the program on a command line; the run under way, if
  // any, is left behind.
  function startRun(words, { files = null, typed = [] } = {}) {
    if (run) run.dead = true;
    const reason = cannotRun();
    sleep = null;
    keyWaker = null;
    yields.length = 0;
    const r = { words, keys: [], typed, files, module: null, dead: false };
    run = r;
    scaling = 'auto';
    for (const w of words) {
      const m = /^--scaling=(.*)$/.exec(w);
      if (m) scaling = m[1];
    }
    state = newState(words);
    window.vorlixState = state;
    messages.textContent = '';
    messages.hidden = true;
    linkField.hidden = true;
    helpPanel.hidden = true;
    buttons.session.disabled = true;
    buttons.gif.disabled = true;
    overlay.classList.remove('on');
    if (reason) {
      failed(reason);
      return;
    }
    const tooLong = wordsTooLong(words);
    if (tooLong) {
      output(tooLong, true);
      output("Try 'vorlix --help' for more information.", true);
      state.status = 2;
      state.state = 'ended';
      showNotice('');
      showStatus();
      return;
    }
    showNotice(lines === 0 ? 'Loading…' : '');
    showStatus();
    loadProgram().then((create) => {
      if (r.dead) return;
      const config = {
        arguments: words,
        print: (text) => { if (!r.dead) output(text, false); },
        printErr: (text) => { if (!r.dead) output(text, true); },
        page: pageSide(r),
        instantiateWasm(imports, receive) {
          WebAssembly.instantiate(compiledWasm, imports).then((instance) => receive(instance, compiledWasm));
          return {};
        },
        preRun: [
          () => {
            if (r.dead) throw new Error('left behind');
            state.startMs = performance.now();
            state.state = 'running';
            showNotice('');
            showStatus();
          },
        ],
        onAbort: (what) => {
          if (r.dead) return;
          output(`vorlix: stopped: ${what}`, true);
          failed('');
        },
      };
      r.module = config; // the instance's Module, its exports once it has started
      return create(config);
    }).catch((e) => {
      if (!r.dead) failed(`The page could not start the program: ${e.message}.\n\nReload the page to try again.`);
    });
  }

  // The page's address for a command line, the page's own items kept.
  function addressOf(words, extra = []) {
    const query = new URLSearchParams();
    const positional = words.filter((w) => !w.startsWith('--'));
    if (positional.length) query.append('args', positional.join(' '));
    for (const w of words.filter((w) => w.startsWith('--'))) {
      const eq = w.indexOf('=');
      query.append(eq < 0 ? w.slice(2) : w.slice(2, eq), eq < 0 ? '' : w.slice(eq + 1));
    }
    for (const [name, value] of extra) query.append(name, value);
    const text = query.toString().replace(/%2B/gi, '+').replace(/%3A/gi, ':').replace(/%2C/gi, ',');
    return `${location.origin}${location.pathname}${text ? `?${text}` : ''}`;
  }

  // The words of the address as it stands, with reduced motion's calm finish.
  function addressWords() {
    const words = wordsOf(location.search);
    return withCalm(words);
  }
  // A system that asks for reduced motion gets the calm finish (--calm).
  function withCalm(words) {
    return reducedMotion && !words.includes('--calm') ? [...words, '--calm'] : words;
  }

  function typedInput(search) {
    const input = new URLSearchParams(search).get('input');
    const typed = [];
    if (input === null) return typed;
    const endOfInput = { code: 'KeyD', key: 'd', shift: false, ctrl: true, alt: false };
    for (const ch of input) {
      if (ch === '\n') typed.push({ code: 'Enter', key: 'Enter', shift: false, ctrl: false, alt: false });
      else if (ch === '\x04') typed.push(endOfInput); // Ctrl+D: the end of console input
      else typed.push({ code: charCode(ch), key: ch, shift: /[A-Z+]/.test(ch), ctrl: false, alt: false });
    }
    // Input that ended without a last Enter: the end of console input.
    if (input !== '' && !/[\n\x04]$/.test(input)) typed.push(endOfInput);
    return typed;
  }

  // Copy link: this run's address with the presses so far, from the session
  // as recorded until now: its parameter words, or the console lines as the
  // page's input item, and every press that entered the key queue at its look.
  function unescapeSession(text) {
    return text.replace(/\\(\\|n|x([0-9A-Fa-f]{2}))/g, (m, c, hex) => (c === '\\' ? '\\' : c === 'n' ? '\n' : String.fromCharCode(parseInt(hex, 16))));
  }
  function linkOfRun() {
    const m = run.module;
    const text = state.session ?? m.UTF8ToString(m._vorlix_session_so_far());
    const words = [], input = [], keys = [];
    let speed = null;
    for (const line of text.split('\n')) {
      const sp = line.indexOf(' ');
      const [item, rest] = sp < 0 ? [line, ''] : [line.slice(0, sp), line.slice(sp + 1)];
      if (item === 'word') words.push(unescapeSession(rest));
      else if (item === 'line') input.push(unescapeSession(rest));
      else if (item === 'key') keys.push(rest);
      else if (item === 'end-of-input') input.push('\x04');
      else if (item === 'speed') speed = rest;
    }
    const options = state.words.filter((w) => w.startsWith('--') && !/^--(keys|replay|calm)(=|$)/.test(w));
    // The pace the session ran at (an opened session's own).
    if (speed !== null && !options.some((w) => w.startsWith('--speed='))) options.push(`--speed=${speed}`);
    if (keys.length) options.push(`--keys=${keys.join(',')}`);
    const extra = input.length ? [['input', input.join('')]] : [];
    if (new URLSearchParams(location.search).has('chart')) extra.push(['chart', '']); // the chart's box
    return addressOf([...words, ...options], extra);
  }
  buttons.link.addEventListener('click', async () => {
    buttons.link.blur();
    if (!run || !run.module) return;
    const link = linkOfRun();
    state.link = link;
    linkField.value = link;
    linkField.hidden = false;
    try {
      await navigator.clipboard.writeText(link);
      statusText.textContent = 'The link is copied.';
    } catch {
      linkField.select(); // no clipboard here: the link stands selected to copy
    }
  });

  // The start form: its numbers make the address, and the run starts.
  const form = $('form');
  const field = (id) => $(id).value.trim();
  function fillForm(words) {
    const positional = words.filter((w) => !w.startsWith('--'));
    if (positional.length >= 3) [$('states').value, $('cycles').value, $('size').value] = positional;
    for (const w of words) {
      const [, name, value] = /^--([a-z-]+)=(.*)$/.exec(w) ?? [];
      if (name === 'speed') $('speed').value = value;
      if (name === 'adapter') $('adapter').value = value;
    }
  }
  form.addEventListener('submit', (e) => {
    e.preventDefault();
    const words = [field('states'), field('cycles'), field('size')].map((w) => w || '0');
    if (field('speed') !== '' && field('speed') !== '60') words.push(`--speed=${field('speed')}`);
    if (field('adapter') !== 'vga') words.push(`--adapter=${field('adapter')}`);
    history.pushState(null, '', addressOf(words));
    startRun(addressWords());
  });
  // Run again: the run as it started (a session opened replays again).
  buttons.again.addEventListener('click', () => {
    buttons.again.blur();
    if (run && run.files) startRun(run.words, { files: run.files });
    else startFromAddress();
  });
  window.addEventListener('popstate', () => startFromAddress());

  // Open (or drop) a session file: it replays on the page.
  const sessionFile = $('session-file');
  buttons.open.addEventListener('click', () => sessionFile.click());
  function replayFile(file) {
    file.text().then((text) => {
      const name = file.name.replace(/[^\w.+-]/g, '_') || 'run.session';
      startRun(withCalm([`--replay=${name}`]), { files: { [name]: text } });
    });
  }
  sessionFile.addEventListener('change', () => {
    if (sessionFile.files.length) replayFile(sessionFile.files[0]);
    sessionFile.value = '';
  });
  const drop = $('drop');
  document.addEventListener('dragover', (e) => {
    if (![...e.dataTransfer.types].includes('Files')) return;
    e.preventDefault();
    drop.hidden = false;
  });
  document.addEventListener('dragleave', (e) => { if (e.relatedTarget === null) drop.hidden = true; });
  document.addEventListener('drop', (e) => {
    e.preventDefault();
    drop.hidden = true;
    if (e.dataTransfer.files.length) replayFile(e.dataTransfer.files[0]);
  });

  // The page's help: ?help, or the Help button.
  buttons.help.addEventListener('click', () => {
    buttons.help.blur();
    helpPanel.hidden = !helpPanel.hidden;
  });
  $('help-close').addEventListener('click', () => { helpPanel.hidden = true; });

  function startFromAddress() {
    const params = new URLSearchParams(location.search);
    const words = addressWords();
    fillForm(words);
    if (params.has('help')) {
      if (run) run.dead = true;
      run = null;
      state = newState(words);
      state.state = 'help';
      window.vorlixState = state;
      showNotice(cannotRun() ?? '');
      helpPanel.hidden = false;
      showStatus();
      return;
    }
    startRun(words, { typed: typedInput(location.search) });
  }
  startFromAddress();
})();
