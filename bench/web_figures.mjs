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

// A run of C cycles makes C - 1 sweeps; the 1-cycle run is the fixed cost.
const [states, cycles, size] = [8, 2000, 200];
const page1 = await repeat(() => pageRun(`?args=${states}+1+${size}&speed=max`));
const pageN = await repeat(() => pageRun(`?args=${states}+${cycles}+${size}&speed=max`));
const native1 = await repeat(() => nativeRun([`${states}`, '1', `${size}`]));
const nativeN = await repeat(() => nativeRun([`${states}`, `${cycles}`, `${size}`]));
const pageRate = (cycles - 1) / (pageN - page1), nativeRate = (cycles - 1) / (nativeN - native1);
console.log(`   unpaced, ${states} ${cycles} ${size}: the page ${pageRate.toFixed(0)} cycles/s, the native program` +
  ` ${nativeRate.toFixed(0)} cycles/s; page / native: ${(pageRate / nativeRate).toFixed(2)}` +
  ` (goal at least 0.33: ${verdict(pageRate / nativeRate >= 1 / 3)})`);

// 300 sweeps at the default 60 a second: 5 s.
const paced = 301;
const pagePaced = (paced - 1) / (await repeat(() => pageRun(`?args=8+${paced}+${size}`)));
const nativePaced = (paced - 1) / (await repeat(() => nativeRun(['--speed=60', '8', `${paced}`, `${size}`])));
console.log(`   paced at 60 cycles/s (the page's default), 8 ${paced} ${size}: the page ${pagePaced.toFixed(2)} cycles/s,` +
  ` the native program ${nativePaced.toFixed(2)}; page / native: ${(pagePaced / nativePaced).toFixed(3)}` +
  ` (goal 60 +-2%: ${verdict(pagePaced >= 58.8 && pagePaced <= 61.2)})`);

await browser.close();
server.close();
