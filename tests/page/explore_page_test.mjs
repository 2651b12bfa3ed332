// Explore mode's page in a real browser (Debian's chromium, headless): the
// board on the canvas against the native program's headless board, after
// pause, step, step back and a new seed; zoom, pan and the pace; the address.
//   node explore_page_test.mjs --site DIR --native PROGRAM [--shots DIR]
// Prints one line a case and exits nonzero when any fails.
import { spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { parseArgs } from 'node:util';
import { serve } from '../../tools/serve.mjs';
import { launch, openPage, pageReaches } from './browser.mjs';
import { readIndexedPng } from './screens.mjs';

const { values: options } = parseArgs({
  options: { site: { type: 'string' }, native: { type: 'string' }, shots: { type: 'string' } },
});
if (!options.site || !options.native) {
  console.error('usage: node explore_page_test.mjs --site DIR --native PROGRAM [--shots DIR]');
  process.exit(2);
}
const work = mkdtempSync(join(tmpdir(), 'vorlix-explore-page-'));
const shots = options.shots ?? join(tmpdir(), 'vorlix-explore-page-shots');
mkdirSync(shots, { recursive: true });

// The native board after some generations, as 0xRRGGBB a cell.
function nativeBoard(board, states, seed, generations) {
  const file = join(work, `native-${board}-${states}-${seed}-${generations}.png`);
  const r = spawnSync(options.native, ['--explore', '--video=headless', `--board=${board}`, `--states=${states}`,
    `--seed=${seed}`, `--generations=${generations}`, `--screenshot=${file}`]);
  if (r.status !== 0) throw new Error(`native run: ${r.stderr}`);
  const png = readIndexedPng(file);
  return { width: png.width, height: png.height, rgb: Array.from(png.pixels, (i) => png.palette[i]) };
}

// The native settle report's outcome for a course, as [generation, period].
function nativeOutcome(board, states, seed) {
  const r = spawnSync(options.native, ['--explore', '--video=headless', `--board=${board}`, `--states=${states}`,
    `--seed=${seed}`, '--generations=1', '--report=-'], { encoding: 'utf8' });
  const m = /settled at generation (\d+) into period (\d+)/.exec(r.stdout);
  if (r.status !== 0 || !m) throw new Error(`native report: ${r.stdout} ${r.stderr}`);
  return [Number(m[1]), Number(m[2])];
}

// The canvas: its size, and 0xRRGGBB a pixel.
async function canvasOf(page) {
  return page.evaluate(() => {
    const c = document.getElementById('board');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    const rgb = new Array(c.width * c.height);
    for (let i = 0; i < rgb.length; ++i) rgb[i] = (d[4 * i] << 16) | (d[4 * i + 1] << 8) | d[4 * i + 2];
    return { width: c.width, height: c.height, rgb };
  });
}

// The first cell whose block on the canvas (zoom pixels a cell, no pan) is
// not the native board's colour, above the overlay line; '' when none.
function boardFault(canvas, native, zoom) {
  for (let y = 0; y < native.height; ++y)
    for (let x = 0; x < native.width; ++x) {
      const v = y * zoom + (zoom >> 1), u = x * zoom + (zoom >> 1);
      if (v >= canvas.height - 24 || u >= canvas.width) continue;
      const got = canvas.rgb[v * canvas.width + u], want = native.rgb[y * native.width + x];
      if (got !== want) return `cell (${x},${y}) shows ${got.toString(16)}, not ${want.toString(16)}`;
    }
  return '';
}

// A file the page saved into the folder, once whole.
async function downloaded(folder, name) {
  let last = null;
  for (let i = 0; i < 400; ++i) {
    const files = readdirSync(folder);
    const file = files.find((f) => name.test(f));
    if (file && !files.some((f) => f.endsWith('.crdownload'))) {
      const bytes = readFileSync(join(folder, file));
      if (last !== null && bytes.length > 0 && bytes.equals(last)) return bytes;
      last = bytes;
    } else last = null;
    await sleep(25);
  }
  throw new Error(`no file saved named ${name}`);
}

const stateOf = (page) => page.evaluate(() => ({ ...window.vorlixExplore }));
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const server = await serve(options.site);
const base = `http://127.0.0.1:${server.address().port}/`;
const browser = await launch();
let failed = 0;

async function runCase(name, body) {
  const problems = [];
  const t0 = Date.now();
  try {
    await body(problems);
  } catch (e) {
    problems.push(e.message.split('\n')[0]);
  }
  const took = `${((Date.now() - t0) / 1000).toFixed(1)} s`;
  if (problems.length) {
    ++failed;
    console.log(`FAIL explore: ${name} (${took})\n     ${problems.join('\n     ')}`);
  } else console.log(`ok   explore: ${name} (${took})`);
}

try {
  await runCase('pause, step, step back, a new seed: the board of the native program', async (problems) => {
    // index.html sends ?explore to the mode's own page.
    const { page, errors } = await openPage(browser, `${base}index.html?explore&board=160x100&states=16`);
    await pageReaches(page, () => window.vorlixExplore?.ready && window.vorlixExplore.generation >= 10);
    if (!page.url().includes('explore.html?explore&board=160x100')) problems.push(`the address is ${page.url()}`);
    let c = await canvasOf(page);
    const zoom = c.width / 160;
    if (!Number.isInteger(zoom) || c.height !== 100 * zoom) problems.push(`the view is ${c.width}x${c.height}`);
    await page.keyboard.press('Space');
    await pageReaches(page, () => window.vorlixExplore.paused);
    await sleep(200);
    let s = await stateOf(page);
    const g = s.generation;
    c = await canvasOf(page);
    let fault = boardFault(c, nativeBoard('160x100', 16, 0, g), zoom);
    if (fault) problems.push(`paused at ${g}: ${fault}`);
    if (!s.status.startsWith(`generation ${g}  paused`)) problems.push(`the overlay line says '${s.status}'`);
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('Period');
    await pageReaches(page, (want) => window.vorlixExplore.generation === want, g + 2);
    await sleep(100);
    fault = boardFault(await canvasOf(page), nativeBoard('160x100', 16, 0, g + 2), zoom);
    if (fault) problems.push(`two steps on: ${fault}`);
    for (let i = 0; i < 5; ++i) await page.keyboard.press('ArrowLeft');
    await pageReaches(page, (want) => window.vorlixExplore.generation === want, g - 3);
    await sleep(100);
    fault = boardFault(await canvasOf(page), nativeBoard('160x100', 16, 0, g - 3), zoom);
    if (fault) problems.push(`five steps back: ${fault}`);
    await page.keyboard.press('KeyN');
    await pageReaches(page, () => window.vorlixExplore.status.includes('seed 1'));
    await sleep(100);
    s = await stateOf(page);
    if (s.generation !== 0) problems.push(`a new seed starts at generation ${s.generation}`);
    fault = boardFault(await canvasOf(page), nativeBoard('160x100', 16, 1, 0), zoom);
    if (fault) problems.push(`seed 1: ${fault}`);
    await page.screenshot({ path: join(shots, 'explore-seed-1.png') });
    await page.keyboard.press('Escape');
    await pageReaches(page, () => window.vorlixExplore.ended);
    problems.push(...errors);
    await page.close();
  });

  await runCase('zoom at the pointer, dragging pans, the pace and the keys', async (problems) => {
    const downloads = join(work, 'downloads');
    mkdirSync(downloads);
    const { page, errors } = await openPage(browser, `${base}explore.html?board=400x300&states=12&seed=3`, { downloads });
    await pageReaches(page, () => window.vorlixExplore?.ready && window.vorlixExplore.frames > 2);
    await page.keyboard.press('Space');
    await pageReaches(page, () => window.vorlixExplore.paused);
    const box = await page.evaluate(() => {
      const r = document.getElementById('board').getBoundingClientRect();
      return { x: r.left, y: r.top };
    });
    const zoomOf = async () => / (x\d+|1\/\d+) /.exec((await stateOf(page)).status)?.[1];
    const before = await zoomOf();
    await page.mouse.move(box.x + 200, box.y + 150);
    await page.keyboard.press('KeyZ');
    await sleep(100);
    const zoomed = await zoomOf();
    if (zoomed === before) problems.push(`z left the zoom at ${before}`);
    await page.mouse.wheel({ deltaY: -100 });
    await sleep(100);
    const wheeled = await zoomOf();
    if (wheeled === zoomed) problems.push(`the wheel left the zoom at ${zoomed}`);
    // A drag by (40, 30) moves the picture with the pointer.
    await sleep(100);
    const c0 = await canvasOf(page);
    await page.mouse.move(box.x + 300, box.y + 200);
    await page.mouse.down();
    await page.mouse.move(box.x + 340, box.y + 230, { steps: 4 });
    await page.mouse.up();
    await sleep(150);
    const c1 = await canvasOf(page);
    let moved = 0, checked = 0;
    for (let v = 40; v < c1.height - 60; v += 7)
      for (let u = 50; u < c1.width - 10; u += 7) {
        ++checked;
        if (c1.rgb[v * c1.width + u] !== c0.rgb[(v - 30) * c0.width + (u - 40)]) ++moved;
      }
    if (moved !== 0) problems.push(`${moved} of ${checked} pixels are not the picture moved by (40, 30)`);
    await page.keyboard.press('KeyX');
    await sleep(100);
    if ((await zoomOf()) !== zoomed) problems.push(`x zoomed out to ${await zoomOf()}, not ${zoomed}`);
    // The pace: + and - along the ladder.
    await page.keyboard.press('Space');
    for (let i = 0; i < 3; ++i) await page.keyboard.press('Equal');
    await pageReaches(page, () => window.vorlixExplore.status.includes('5 a frame'));
    const a = (await stateOf(page)).generation;
    await sleep(1000);
    const b = (await stateOf(page)).generation;
    if (b - a < 100) problems.push(`5 a frame ran ${b - a} generations in a second`);
    for (let i = 0; i < 12; ++i) await page.keyboard.press('Minus');
    await pageReaches(page, () => window.vorlixExplore.status.includes('1 a second'));
    await page.keyboard.press('F1');
    await sleep(150);
    await page.screenshot({ path: join(shots, 'explore-keys.png') });
    // s saves the view as a PNG of its size; g starts and stops a GIF of it.
    const view = await page.evaluate(() => ({ w: document.getElementById('board').width, h: document.getElementById('board').height }));
    await page.keyboard.press('Space');
    await pageReaches(page, () => window.vorlixExplore.paused);
    const g = (await stateOf(page)).generation;
    await page.keyboard.press('KeyS');
    const png = await downloaded(downloads, new RegExp(`^vorlix-explore-400x300-s3-g${g}\\.png$`));
    if (png.readUInt32BE(0) !== 0x89504e47 || png.readUInt32BE(16) !== view.w || png.readUInt32BE(20) !== view.h)
      problems.push(`the saved PNG is not a ${view.w}x${view.h} picture`);
    await page.keyboard.press('KeyG');
    await pageReaches(page, () => window.vorlixExplore.status.includes('GIF'));
    for (let i = 0; i < 3; ++i) {
      await page.keyboard.press('ArrowRight');
      await sleep(80);
    }
    await page.keyboard.press('KeyG');
    const gif = await downloaded(downloads, new RegExp(`^vorlix-explore-400x300-s3-g${g}\\.gif$`));
    if (gif.toString('latin1', 0, 6) !== 'GIF89a' || gif.readUInt16LE(6) !== view.w || gif.readUInt16LE(8) !== view.h)
      problems.push(`the saved GIF is not a ${view.w}x${view.h} GIF`);
    // Its frames: at least the four generations it stood at (image descriptors).
    let images = 0;
    for (let i = 13 + 48; i < gif.length; ++i) if (gif[i] === 0x2c && gif[i - 1] === 0x00) ++images;
    if (images < 4) problems.push(`the GIF holds ${images} pictures`);
    await page.keyboard.press('Space');

    // The buttons: Step pauses and goes on by one.
    await page.click('[data-command="step"]');
    const stepped = await stateOf(page);
    await page.click('[data-command="step"]');
    await pageReaches(page, (want) => window.vorlixExplore.generation === want, stepped.generation + 1);
    problems.push(...errors);
    await page.close();
  });

  await runCase('speed=N and speed=max start at their pace', async (problems) => {
    for (const [query, pace] of [['speed=5', '5 a second'], ['speed=max', '5000 a frame']]) {
      const { page } = await openPage(browser, `${base}explore.html?board=50x40&${query}`);
      await pageReaches(page, () => window.vorlixExplore?.ready && window.vorlixExplore.frames > 1);
      const s = await stateOf(page);
      if (!s.status.includes(pace)) problems.push(`${query}: '${s.status}'`);
      await page.close();
    }
  });

  // The overlay line gives the course's settle outcome once the page's
  // worker has found it, the native report's, and a new seed's in turn.
  await runCase('the overlay line gives the settle outcome of each course', async (problems) => {
    const { page, errors } = await openPage(browser, `${base}explore.html?board=48x32&states=4`);
    for (const seed of [0, 1]) {
      if (seed === 1) await page.keyboard.press('KeyN');
      await pageReaches(page, (want) => window.vorlixExplore.status.includes(`seed ${want} `) &&
        /settled|frozen/.test(window.vorlixExplore.status), seed, 20000);
      const s = await stateOf(page);
      const [generation, period] = nativeOutcome('48x32', 4, seed);
      const words = `settled at generation ${generation}, period ${period}`;
      if (!s.status.includes(words)) problems.push(`seed ${seed}: the line says '${s.status}', the native report '${words}'`);
    }
    problems.push(...errors);
    await page.close();
  });

  // Where the page cannot run, it says why and what to do, and starts nothing.
  for (const c of [
    { name: 'a browser that cannot unpack the compressed module', init: () => { delete window.DecompressionStream; },
      says: /cannot run the page[\s\S]*DecompressionStream[\s\S]*current browser/ },
    { name: 'a browser without WebAssembly vectors', init: () => { WebAssembly.validate = () => false; },
      says: /cannot run the page[\s\S]*vectors \(SIMD\)[\s\S]*current browser/ },
    { name: 'a browser without WebAssembly', init: () => { delete window.WebAssembly; },
      says: /cannot run the page[\s\S]*vectors \(SIMD\)[\s\S]*current browser/ },
  ]) {
    await runCase(`${c.name} is told to use a current browser`, async (problems) => {
      const { page, errors } = await openPage(browser, `${base}explore.html?board=50x40`, { init: c.init });
      await pageReaches(page, () => window.vorlixExplore?.error, undefined, 10000);
      const s = await stateOf(page);
      if (!c.says.test(s.error)) problems.push(`the page says '${s.error}'`);
      if (s.ready) problems.push('the board started anyway');
      problems.push(...errors);
      await page.close();
    });
  }

  await runCase('a bad address says why', async (problems) => {
    for (const [query, says] of [['board=0x5', 'board=0x5'], ['board=12', 'not WxH'], ['states=1', 'states=1'],
      ['seed=-1', 'seed=-1'], ['speed=fast', 'speed=fast'], ['board=65536x65536', 'a board of 65536x65536']]) {
      const { page } = await openPage(browser, `${base}explore.html?${query}`);
      await pageReaches(page, () => window.vorlixExplore?.error);
      const s = await stateOf(page);
      if (!s.error.includes(says)) problems.push(`${query}: '${s.error}'`);
      await page.close();
    }
  });
} finally {
  await browser.close();
  server.close();
  rmSync(work, { recursive: true, force: true });
}
process.exit(failed ? 1 : 0);
