// The web page's figures in headless chromium, against the native program:
//   node web_figures.mjs --site DIR --native PROGRAM [--reps N]
// the page's weight, the time to its first frame, and cycles per second
// unpaced and paced, each as a median of N runs (default 5) with its goal.
import { spawnSync } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { parseArgs } from 'node:util';
import { gzipSync } from 'node:zlib';
import { launch, openPage, pageReaches } from '../tests/page/browser.mjs';
import { serve } from '../tools/serve.mjs';

const { values: options } = parseArgs({
  options: { site: { type: 'string' }, native: { type: 'string' }, reps: { type: 'string', default: '5' } },
});
if (!options.site || !options.native) {
  console.error('usage: node web_figures.mjs --site DIR --native PROGRAM [--reps N]');
  process.exit(2);
}
const reps = Number(options.reps);
const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const repeat = async (f) => {
  const xs = [];
  for (let i = 0; i < reps; ++i) xs.push(await f());
  return median(xs);
};
const verdict = (met) => (met ? 'met' : 'MISSED');
const kb = (bytes) => `${(bytes / 1024).toFixed(1)} KB`;

// The main page's files as the site holds and serves them, apart from
// explore mode's page beside them (its own HTML, script and module, loaded
// only by ?explore; the module loader is both pages'). Gzip'd: as a server
// that compresses would send them, a module (.wasmz) already is.
const weigh = (names) => {
  let total = 0, gzipped = 0;
  for (const f of names) {
    const body = readFileSync(join(options.site, f));
    total += body.length;
    gzipped += f.endsWith('.wasmz') ? body.length : gzipSync(body, { level: 9 }).length;
  }
  return { total, gzipped };
};
const allFiles = readdirSync(options.site).sort();
const shared = allFiles.filter((f) => f === 'module_loader.js');
const exploreFiles = [...allFiles.filter((f) => /^(vorlix-)?explore/.test(f)), ...shared];
const files = allFiles.filter((f) => !exploreFiles.includes(f) || shared.includes(f));
const main = weigh(files), explore = weigh(exploreFiles);
console.log(`   the page's weight (${files.join(', ')}): ${kb(main.total)}, ${kb(main.gzipped)} gzip'd` +
  ` (goal under 300 KB: ${verdict(main.total < 300 * 1024)})`);
console.log(`   explore mode's page beside it (${exploreFiles.join(', ')}): ${kb(explore.total)}, ${kb(explore.gzipped)} gzip'd`);

const server = await serve(options.site);
const base = `http://127.0.0.1:${server.address().port}/`;
const browser = await launch();

// From navigation to the first frame drawn on the canvas, each load in a
// context of its own (nothing cached).
const first = await repeat(async () => {
  const { page } = await openPage(browser, `${base}?args=8+100+100`);
  await pageReaches(page, () => window.vorlixState.firstFrameMs !== null);
  const ms = await page.evaluate(() => window.vorlixState.firstFrameMs);
  await page.close();
  return ms;
});
console.log(`   navigation to the first frame on the canvas: ${first.toFixed(0)} ms (goal under 1 s: ${verdict(first < 1000)})`);

// From the program's start to the finish's colour cycling, on the page.
async function pageRun(query) {
  const { page } = await openPage(browser, base + query);
  await pageReaches(page, () => window.vorlixState.waiting === 'cycling', undefined, 300000);
  const ms = await page.evaluate(() => window.vorlixState.times.cycling - window.vorlixState.startMs);
  await page.close();
  return ms / 1000;
}
// A native headless run to its exit (its finish ends at once).
function nativeRun(words) {
  const t0 = process.hrtime.bigint();
  const run = spawnSync(options.native, ['--video=headless', ...words]);
  if (run.status !== 0) throw new Error(`${options.native} ${words.join(' ')}: status ${run.status}`);
  return Number(process.hrtime.bigint() - t0) / 1e9;
}

// Cycles a second as the difference of two runs, which leaves out what
// both runs spend alike. From a cold start (1 cycle against 2000) the
// difference also holds what the page spends once, in the first cycles
// only: the browser's first paint of the page and compiling the hot code
// to its optimised form (about 30 ms, once a page load; Run again is
// already warm). Under way (2000 against 12000) it is the rate a run keeps:
// the goal's figure. Page and native runs alternate, so that a change in
// the machine's load falls on both.
const [states, size] = [8, 200];
async function rates(from, to) {
  const page = { from: [], to: [] }, native = { from: [], to: [] };
  for (let i = 0; i < reps; ++i) {
    page.from.push(await pageRun(`?args=${states}+${from}+${size}&speed=max`));
    page.to.push(await pageRun(`?args=${states}+${to}+${size}&speed=max`));
    // A native run takes some tens of milliseconds, where a process's start wanders: more of them.
    for (let j = 0; j < 3; ++j) {
      native.from.push(nativeRun([`${states}`, `${from}`, `${size}`]));
      native.to.push(nativeRun([`${states}`, `${to}`, `${size}`]));
    }
  }
  const rate = (r) => (to - from) / (median(r.to) - median(r.from));
  return { page: rate(page), native: rate(native) };
}
const cold = await rates(1, 2000);
console.log(`   unpaced from a cold start, ${states} 1 to 2000 ${size}: the page ${cold.page.toFixed(0)} cycles/s, the native` +
  ` program ${cold.native.toFixed(0)} cycles/s; page / native: ${(cold.page / cold.native).toFixed(2)}`);
const under = await rates(2000, 12000);
console.log(`   unpaced under way, ${states} 2000 to 12000 ${size}: the page ${under.page.toFixed(0)} cycles/s, the native` +
  ` program ${under.native.toFixed(0)} cycles/s; page / native: ${(under.page / under.native).toFixed(2)}` +
  ` (goal at least 0.33: ${verdict(under.page / under.native >= 1 / 3)})`);

// 300 sweeps at the default 60 a second: 5 s.
const paced = 301;
const pagePaced = (paced - 1) / (await repeat(() => pageRun(`?args=8+${paced}+${size}`)));
const nativePaced = (paced - 1) / (await repeat(() => nativeRun(['--speed=60', '8', `${paced}`, `${size}`])));
console.log(`   paced at 60 cycles/s (the page's default), 8 ${paced} ${size}: the page ${pagePaced.toFixed(2)} cycles/s,` +
  ` the native program ${nativePaced.toFixed(2)}; page / native: ${(pagePaced / nativePaced).toFixed(3)}` +
  ` (goal 60 +-2%: ${verdict(pagePaced >= 58.8 && pagePaced <= 61.2)})`);

await browser.close();
server.close();
