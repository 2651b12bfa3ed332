// Explore mode on the page: the board fills the stage at one device pixel a
// cell; this script owns the frame loop, the canvas and the browser's events
// and hands them to the module (explore_web_main.cpp), which holds the
// controls as the desktop window's do. The address: ?explore&board=WxH
// &states=N&seed=S&speed=N (index.html sends ?explore here).
'use strict';

(() => {
  const stage = document.getElementById('stage');
  const canvas = document.getElementById('board');
  const context = canvas.getContext('2d');
  const statusLine = document.getElementById('status');
  const messages = document.getElementById('messages');
  // What the page's tests read.
  const state = window.vorlixExplore = { ready: false, ended: false, error: '', generation: -1, status: '', frames: 0,
    outcome: '' };

  // The commands' numbers, as ExploreCommand lists them.
  const COMMANDS = ['none', 'run_pause', 'step', 'step_back', 'faster', 'slower', 'zoom_in', 'zoom_out', 'new_seed',
    'restart', 'save_picture', 'gif', 'help', 'quit'];

  function fail(text) {
    state.error = text;
    messages.textContent = text;
    messages.hidden = false;
    statusLine.textContent = '';
  }

  // The address's board; null with the message shown when a value is bad.
  function settings() {
    const p = new URLSearchParams(location.search);
    const whole = (name, low, high, fallback) => {
      if (!p.has(name)) return fallback;
      const text = p.get(name);
      const n = /^[0-9]+$/.test(text) ? Number(text) : NaN;
      if (!(n >= low && n <= high)) throw new Error(`${name}=${text}: not a whole number from ${low} to ${high}`);
      return n;
    };
    let width = 0, height = 0;
    if (p.has('board')) {
      const m = /^([0-9]+)x([0-9]+)$/.exec(p.get('board'));
      if (!m) throw new Error(`board=${p.get('board')}: not WxH`);
      width = Number(m[1]);
      height = Number(m[2]);
      if (!(width >= 1 && width <= 65536 && height >= 1 && height <= 65536))
        throw new Error(`board=${p.get('board')}: each side 1 to 65536`);
    }
    // speed=max: the fastest pace (the module's -1).
    const speed = p.get('speed') === 'max' ? -1 : whole('speed', 1, 10000, 0);
    return { width, height, states: whole('states', 2, 255, 16), seed: whole('seed', 0, 4294967295, 0), speed };
  }

  // The stage in device pixels: one a cell.
  function viewSize() {
    const dpr = window.devicePixelRatio || 1;
    return { w: Math.max(1, Math.floor(stage.clientWidth * dpr)), h: Math.max(1, Math.floor(stage.clientHeight * dpr)), dpr };
  }

  let M = null;
  let size = viewSize();
  let pointer = { u: -1, v: -1 };
  let drag = null;
  let image = null;

  function place() {
    const w = M._explore_page_view_width(), h = M._explore_page_view_height();
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w;
      canvas.height = h;
      image = null;
    }
    // Whole device pixels, centred when the view is smaller than the stage.
    const left = Math.floor((size.w - w) / 2) / size.dpr, top = Math.floor((size.h - h) / 2) / size.dpr;
    canvas.style.left = `${Math.max(0, left)}px`;
    canvas.style.top = `${Math.max(0, top)}px`;
    canvas.style.width = `${w / size.dpr}px`;
    canvas.style.height = `${h / size.dpr}px`;
  }

  function draw(now) {
    const w = canvas.width, h = canvas.height;
    const at = M._explore_page_render(now);
    if (!image) image = new ImageData(w, h);
    image.data.set(M.HEAPU8.subarray(at, at + w * h * 4));
    context.putImageData(image, 0, 0);
    state.generation = M._explore_page_generation();
    state.paused = M._explore_page_paused() !== 0;
    state.status = M.UTF8ToString(M._explore_page_status(now));
    statusLine.textContent = state.status;
    ++state.frames;
  }

  function save() {
    const name = M.UTF8ToString(M._explore_page_file_name());
    // The view without the overlays.
    const w = canvas.width, h = canvas.height;
    const at = M._explore_page_render_plain();
    const plain = document.createElement('canvas');
    plain.width = w;
    plain.height = h;
    const picture = new ImageData(w, h);
    picture.data.set(M.HEAPU8.subarray(at, at + w * h * 4));
    plain.getContext('2d').putImageData(picture, 0, 0);
    plain.toBlob((blob) => download(blob, name), 'image/png');
  }

  function download(blob, name) {
    const a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = name;
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 1000);
  }

  // The GIF the module has just finished recording.
  function saveGif() {
    const at = M._explore_page_gif_data(), size = M._explore_page_gif_size();
    if (!at || !size) return;
    download(new Blob([M.HEAPU8.slice(at, at + size)], { type: 'image/gif' }), M.UTF8ToString(M._explore_page_gif_name()));
  }

  // The settle outcome of the course the board runs, worked out by a worker
  // on a board of its own, as the window's explore mode does on a thread; a
  // new seed is another course, and the search for the old one ends.
  let compiled = null;
  let settleWorker = null;
  let followed = '';
  function followCourse() {
    const course = M.UTF8ToString(M._explore_page_course());
    if (course === followed) return;
    followed = course;
    if (settleWorker) settleWorker.terminate();
    settleWorker = null;
    state.outcome = '';
    if (typeof Worker !== 'function') return;
    const [width, height, states, seed] = course.split(' ').map(Number);
    settleWorker = new Worker('explore_settle_worker.js');
    settleWorker.onmessage = (e) => {
      const d = e.data;
      if (state.ended || `${d.width} ${d.height} ${d.states} ${d.seed}` !== followed) return;
      state.outcome = d.words;
      M.ccall('explore_page_set_outcome', null, ['string'], [d.words]);
    };
    settleWorker.postMessage({ module: compiled, width, height, states, seed });
  }

  function act(action) {
    if (action === 1) {
      state.ended = true;
      if (settleWorker) settleWorker.terminate();
      statusLine.textContent = 'Ended (Esc). Reload the page to run again.';
    } else if (action === 2) {
      save();
    } else if (action === 3) {
      saveGif();
    }
  }

  // Where the pointer is on the view, in its pixels.
  function viewPoint(e) {
    const r = canvas.getBoundingClientRect();
    return { u: Math.floor((e.clientX - r.left) * size.dpr), v: Math.floor((e.clientY - r.top) * size.dpr) };
  }

  function frame(now) {
    if (state.ended) return;
    M._explore_page_advance(now);
    followCourse();
    place();
    draw(now);
    requestAnimationFrame(frame);
  }

  function listen() {
    window.addEventListener('keydown', (e) => {
      if (state.ended) return;
      if (e.altKey && e.key === 'Enter') {
        if (document.fullscreenElement) document.exitFullscreen();
        else stage.requestFullscreen?.();
        e.preventDefault();
        return;
      }
      const action = M.ccall('explore_page_key', 'number', ['string', 'string', 'number', 'number', 'number', 'number', 'number'],
        [e.code, e.key, e.shiftKey ? 1 : 0, e.ctrlKey ? 1 : 0, e.altKey ? 1 : 0, pointer.u, pointer.v]);
      if (e.key !== 'F5' && e.key !== 'F12') e.preventDefault();
      act(action);
    });
    for (const b of document.querySelectorAll('[data-command]'))
      b.addEventListener('click', () => {
        if (!state.ended) act(M._explore_page_command(COMMANDS.indexOf(b.dataset.command), -1, -1));
        b.blur();
      });
    stage.addEventListener('wheel', (e) => {
      e.preventDefault();
      const p = viewPoint(e);
      if (e.deltaY !== 0) M._explore_page_wheel(p.u, p.v, e.deltaY < 0 ? 1 : -1);
    }, { passive: false });
    stage.addEventListener('pointerdown', (e) => {
      drag = viewPoint(e);
      stage.setPointerCapture(e.pointerId);
      stage.classList.add('dragging');
    });
    stage.addEventListener('pointermove', (e) => {
      const p = viewPoint(e);
      pointer = p;
      if (drag) {
        M._explore_page_drag(p.u - drag.u, p.v - drag.v);
        drag = p;
      }
    });
    const release = () => {
      drag = null;
      stage.classList.remove('dragging');
    };
    stage.addEventListener('pointerup', release);
    stage.addEventListener('pointercancel', release);
    new ResizeObserver(() => {
      size = viewSize();
      // A board smaller than the stage keeps its own size; a larger one fills the stage.
      act(M._explore_page_resize(Math.min(size.w, state.fitWidth ?? size.w), Math.min(size.h, state.fitHeight ?? size.h)));
    }).observe(stage);
  }

  async function start() {
    let s;
    try {
      s = settings();
    } catch (e) {
      fail(e.message);
      return;
    }
    if (!window.vorlixCanRunVectors()) {
      fail('This browser cannot run the page: it needs WebAssembly with 128-bit vectors (SIMD). ' +
        'Use a current browser: Chrome, Edge, Firefox or Safari of the last few years all run it.');
      return;
    }
    if (!window.vorlixCanDecompress()) {
      fail("This browser cannot run the page: it cannot unpack the page's compressed program (DecompressionStream). " +
        'Use a current browser: Chrome, Edge, Firefox or Safari of the last few years all run it.');
      return;
    }
    compiled = await window.vorlixCompile('vorlix-explore.wasmz');
    M = await createVorlixExplore({
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(compiled, imports).then((instance) => receive(instance, compiled));
        return {};
      },
    });
    const why = M.UTF8ToString(M._explore_page_start(s.width, s.height, s.states, s.seed, size.w, size.h, 60, s.speed));
    if (why) {
      fail(why);
      return;
    }
    // A small board shows at the largest whole factor that fits, the view no larger.
    state.fitWidth = M._explore_page_fit_width();
    state.fitHeight = M._explore_page_fit_height();
    M._explore_page_resize(state.fitWidth, state.fitHeight);
    state.board = { w: s.width || size.w, h: s.height || size.h };
    state.ready = true;
    listen();
    requestAnimationFrame(frame);
  }

  start().catch((e) => fail(`the page could not start: ${e.message}`));
})();
