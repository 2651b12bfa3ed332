// The statistics chart beside the picture: the cells in each state (in the
// state's colour on the screen) and the cells that changed (white), over the
// cycles of the run. On request: the Chart box, which the address keeps as
// &chart; the program hands the rows over only to a run that started with it
// (Module.page.wantsStats and Module.page.stats in web_page.js), so a run
// without the chart pays nothing for it. The rows are the program's own, the
// same numbers as the desktop program's --stats file of the run.
'use strict';

(function () {
  const ITEM = 'chart';
  const HEIGHT = 150;

  const row = document.createElement('div');
  row.className = 'row';
  const label = document.createElement('label');
  const box = document.createElement('input');
  box.type = 'checkbox';
  box.id = 'chart-box';
  label.append(box, ' Chart');
  label.title = 'The cells in each state and the cells changed, over the cycles';
  row.append(label);
  const panel = document.createElement('div');
  panel.id = 'chart';
  panel.hidden = true;
  const canvas = document.createElement('canvas');
  canvas.style.cssText = 'display: block; width: 100%; height: 150px; background: #1a1a1a;';
  canvas.setAttribute('aria-label', 'The cells in each state and the cells changed, over the cycles');
  const readout = document.createElement('div');
  readout.className = 'note';
  readout.id = 'chart-readout';
  readout.style.whiteSpace = 'pre-wrap';
  panel.append(canvas, readout);
  // Under the outcome line, which says how the run the chart shows settles.
  const anchor = document.getElementById('outcome');
  anchor.after(row, panel);

  let states = 0;
  let data = new Int32Array(0); // the rows, states + 2 numbers each, in a store that doubles as it fills
  let count = 0;      // rows in all
  let most = 0, least = 0; // the largest and least count of any state so far
  let charted = false; // this run started with the chart asked for
  let palette = null;
  let hover = -1;      // the row under the pointer, -1 for the last
  let drawing = 0;

  const asked = () => new URLSearchParams(location.search).has(ITEM);
  box.checked = asked();

  // Row i as [cycle, changed, count of state 0, ...].
  const rowAt = (i) => Array.from(data.subarray(i * (states + 2), (i + 1) * (states + 2)));

  const colourOf = (s) => {
    const c = (3 * s) & 15;
    if (!palette) return '#888';
    const [r, g, b] = [palette[3 * c], palette[3 * c + 1], palette[3 * c + 2]];
    // Black on the chart's dark ground: drawn grey.
    return r + g + b < 90 ? '#666' : `rgb(${r}, ${g}, ${b})`;
  };

  function draw() {
    drawing = 0;
    if (panel.hidden) return;
    const dpr = window.devicePixelRatio || 1;
    const w = Math.max(1, Math.round(canvas.clientWidth * dpr));
    const h = Math.round(HEIGHT * dpr);
    if (canvas.width !== w || canvas.height !== h) [canvas.width, canvas.height] = [w, h];
    const ctx = canvas.getContext('2d');
    ctx.clearRect(0, 0, w, h);
    if (!charted) {
      readout.textContent = box.checked ? 'The chart starts with the next run (Run again).' : '';
      return;
    }
    if (count === 0) {
      readout.textContent = 'No cycle yet.';
      return;
    }
    const width = states + 2;
    let cells = 0;
    for (let s = 0; s < states; ++s) cells += data[2 + s];
    const top = most === least ? least + 1 : most;
    // Two bands: the counts of the states from the least to the largest of
    // them, and under it the cells changed, from none to all the cells.
    const pad = 2 * dpr;
    const split = Math.round(h * 0.64);
    const x = (i) => (count === 1 ? w / 2 : pad + ((w - 2 * pad) * i) / (count - 1));
    const columns = Math.min(count, Math.max(2, Math.floor(w)));
    const line = (column, colour, thick, y0, y1, low, top) => {
      ctx.strokeStyle = colour;
      ctx.lineWidth = thick * dpr;
      ctx.beginPath();
      for (let k = 0; k < columns; ++k) {
        // One point a pixel column at most: the row nearest it.
        const i = columns === 1 ? 0 : Math.round((k * (count - 1)) / (columns - 1));
        const px = x(i), py = y1 - ((y1 - y0) * (data[i * width + column] - low)) / (top - low);
        if (k === 0) ctx.moveTo(px, py);
        else ctx.lineTo(px, py);
      }
      ctx.stroke();
    };
    ctx.fillStyle = '#111';
    ctx.fillRect(0, split, w, dpr);
    for (let s = 0; s < states; ++s) line(2 + s, colourOf(s), 1, pad, split - pad, least, top);
    line(1, '#fff', 1.5, split + pad, h - pad, 0, Math.max(cells, 1));
    ctx.fillStyle = '#999';
    ctx.font = `${10 * dpr}px monospace`;
    ctx.textBaseline = 'top';
    ctx.textAlign = 'right';
    ctx.fillText(`${top}`, w - pad, pad);
    ctx.textBaseline = 'bottom';
    ctx.fillText(`${least}`, w - pad, split - pad);
    ctx.textBaseline = 'top';
    ctx.fillText(`changed, of ${cells}`, w - pad, split + pad);
    const i = hover >= 0 && hover < count ? hover : count - 1;
    if (hover >= 0) {
      ctx.strokeStyle = '#777';
      ctx.lineWidth = dpr;
      ctx.beginPath();
      ctx.moveTo(x(i), 0);
      ctx.lineTo(x(i), h);
      ctx.stroke();
    }
    const r = data.subarray(i * width, (i + 1) * width);
    const parts = [];
    for (let s = 0; s < states; ++s) parts.push(`${s}: ${r[2 + s]}`);
    readout.textContent = `Cycle ${r[0]}: ${r[1]} cells changed (white)\nCells in each state: ${parts.join(', ')}`;
  }
  const redraw = () => { if (!drawing) drawing = requestAnimationFrame(draw); };

  function show() {
    panel.hidden = !box.checked;
    redraw();
  }
  box.addEventListener('change', () => {
    // The address keeps it, for Run again and a reload.
    const query = new URLSearchParams(location.search);
    if (box.checked) query.set(ITEM, '');
    else query.delete(ITEM);
    const text = query.toString().replace(/%2B/gi, '+').replace(/%3A/gi, ':').replace(/%2C/gi, ',').replace(/chart=(&|$)/, 'chart$1');
    history.replaceState(history.state, '', `${location.pathname}${text ? `?${text}` : ''}`);
    box.blur();
    show();
  });
  canvas.addEventListener('pointermove', (e) => {
    if (!count) return;
    const box = canvas.getBoundingClientRect();
    hover = Math.max(0, Math.min(count - 1, Math.round(((e.clientX - box.left) / box.width) * (count - 1))));
    redraw();
  });
  canvas.addEventListener('pointerleave', () => {
    hover = -1;
    redraw();
  });
  window.addEventListener('resize', redraw);
  window.addEventListener('popstate', () => {
    box.checked = asked();
    show();
  });

  window.vorlixChart = {
    // A run starts: true when it should hand its rows over.
    begin() {
      box.checked = asked();
      charted = box.checked;
      states = 0;
      data = new Int32Array(0);
      count = 0;
      hover = -1;
      show();
      return charted;
    },
    // Rows from the program, states + 2 numbers each; the screen's colours.
    add(batch, rowStates, colours) {
      if (!charted) return;
      if (rowStates !== states) {
        states = rowStates;
        data = new Int32Array(0);
        count = 0;
      }
      palette = colours;
      const width = states + 2;
      if ((count * width) + batch.length > data.length) {
        const grown = new Int32Array(Math.max(2 * data.length, count * width + batch.length, 256 * width));
        grown.set(data.subarray(0, count * width));
        data = grown;
      }
      data.set(batch, count * width);
      for (let i = 0; i < batch.length; i += width)
        for (let s = 0; s < states; ++s) {
          const v = batch[i + 2 + s];
          if (count === 0 && i === 0 && s === 0) most = least = v;
          most = Math.max(most, v);
          least = Math.min(least, v);
        }
      count += batch.length / width;
      redraw();
    },
    // For whoever drives the page: the rows so far, each [cycle, changed, counts...].
    rows() {
      const out = [];
      for (let i = 0; i < count; ++i) out.push(rowAt(i));
      return { states, rows: out };
    },
  };
})();
