// The web page in a real browser (Debian's chromium, headless), against the
// native program:
//   node page_test.mjs --site DIR --native PROGRAM [--shots DIR] [--jobs N] GROUP...
// GROUP is one of
//   scripts  runs whose key presses come from the address (?keys=...): the
//            canvas ends on the native headless screenshot of the same command line;
//   keys     real key presses and the dialogue typed: the session the page
//            saves, replayed by the native program, ends on the canvas's screen;
//   touch    a phone's answer field, taps, the key bar, Copy link, sessions opened;
//   page     the address's errors, the help, the scaling, the cursor, Save PNG,
//            the canvas during a freeze;
//   hidden   a paced run in a hidden tab keeps its pace, and is drawn when shown.
// Prints one line a case and exits nonzero when any fails.
import { spawnSync } from 'node:child_process';
import { createServer } from 'node:http';
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { parseArgs } from 'node:util';
import { serve } from '../../tools/serve.mjs';
import { launch, openPage, pageReaches } from './browser.mjs';
import { canvasScreen, firstDifference, readIndexedPng } from './screens.mjs';

const { values: options, positionals: groups } = parseArgs({
  options: { site: { type: 'string' }, native: { type: 'string' }, shots: { type: 'string' }, jobs: { type: 'string', default: '3' } },
  allowPositionals: true,
});
if (!options.site || !options.native || groups.length === 0) {
  console.error('usage: node page_test.mjs --site DIR --native PROGRAM [--shots DIR] [--jobs N] scripts|keys|touch|page|hidden...');
  process.exit(2);
}
const work = mkdtempSync(join(tmpdir(), 'vorlix-page-test-'));
const shots = options.shots ?? join(tmpdir(), 'vorlix-page-shots');
mkdirSync(shots, { recursive: true });

const hex = (code) => `0x${code.toString(16).toUpperCase().padStart(4, '0')}`;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
// The look of a press at the finish after `passes` colour-cycling passes
// (a sweep looks once a cell; the finish once before its loop, a press
// there is taken and passed over, then once a pass).
const finish = (cycles, size, passes = 0) => (cycles - 1) * size * size + 2 + passes;

// The page's address for a command line: ?args=STATES+CYCLES+SIZE&name=value...
function addressOf(words) {
  const query = new URLSearchParams();
  const positional = words.filter((w) => !w.startsWith('--'));
  if (positional.length) query.append('args', positional.join(' '));
  for (const w of words.filter((w) => w.startsWith('--'))) {
    const eq = w.indexOf('=');
    query.append(eq < 0 ? w.slice(2) : w.slice(2, eq), eq < 0 ? '' : w.slice(eq + 1));
  }
  const text = query.toString();
  return text ? `?${text}` : '';
}

let shotCount = 0;
// The native program, headless, on a command line and standard input.
function native(words, input = '') {
  const shot = join(work, `native-${++shotCount}.png`);
  const args = ['--video=headless', `--screenshot=${shot}`, ...words];
  const run = spawnSync(options.native, args, { input, encoding: 'utf8', timeout: 120000 });
  if (run.error) throw new Error(`${options.native}: ${run.error.message} (tools/build.sh builds it)`);
  let screen = null;
  try {
    screen = readIndexedPng(shot, 'the native screenshot');
  } catch {
    // no mode was set, or the program failed: the status says which
  }
  rmSync(shot, { force: true });
  return { status: run.status, screen, command: `vorlix ${args.slice(1).join(' ')}`, stderr: run.stderr };
}

let sessionCount = 0;
// The session the page saves (its Save session button), replayed by the native program.
async function replayOfSaved(page) {
  const path = join(work, `page-${++sessionCount}.session`);
  writeFileSync(path, await savedFile(page, '#save-session', /\.session$/));
  return native([`--replay=${path}`]);
}

// What a case does on the page, step by step.
const until = (what) => (page) => pageReaches(page, (w) => window.vorlixState.waiting === w, what);
// The program asks for its n-th console line (n from 1): the answers before it taken.
const line = (n) => (page) => pageReaches(page, (k) => window.vorlixState.waiting === 'line' && window.vorlixState.answers === k, n - 1);
const framesShown = (n) => (page) => pageReaches(page, (k) => window.vorlixState.frames > k, n);
const press = (key) => (page) => page.keyboard.press(key);
const type = (text) => (page) => page.keyboard.type(text, { delay: 15 });
const chord = (modifier, key) => async (page) => {
  await page.keyboard.down(modifier);
  await page.keyboard.press(key);
  await page.keyboard.up(modifier);
};
// Still waiting for the same after a while: the last key was no press.
const stillWaiting = (what) => async (page) => {
  await sleep(300);
  const state = await stateOf(page);
  if (state.state !== 'running' || state.waiting !== what) throw new Error(`the last key was taken as a press (${state.state}, ${state.waiting})`);
};
// A digit on the number pad with Num Lock on, as the browser reports it.
const padDigit = (digit) => async (page) => {
  const client = await page.createCDPSession();
  const event = { code: `Numpad${digit}`, key: `${digit}`, windowsVirtualKeyCode: 96 + digit, location: 3 };
  await client.send('Input.dispatchKeyEvent', { type: 'keyDown', text: `${digit}`, ...event });
  await client.send('Input.dispatchKeyEvent', { type: 'keyUp', ...event });
  await client.detach();
};
const fullScreen = (full) => (page) => page.waitForFunction((f) => (document.fullscreenElement !== null) === f, { timeout: 5000 }, full);
// Alt+Enter: the page's full screen on or off; the program never sees it.
const altEnter = (full) => async (page) => {
  await chord('Alt', 'Enter')(page);
  await fullScreen(full)(page);
};

// The same with the number pad's Enter.
const altPadEnter = (full) => async (page) => {
  await chord('Alt', 'NumpadEnter')(page);
  await fullScreen(full)(page);
};

const ended = (page) => pageReaches(page, () => window.vorlixState.state !== 'running' && window.vorlixState.state !== 'loading');
const stateOf = (page) => page.evaluate(() => window.vorlixState);

async function screenshot(page, name) {
  await page.screenshot({ path: join(shots, `${name.replace(/[^a-z0-9]+/gi, '-').replace(/^-|-$/g, '')}.png`) });
}

// The page's final canvas and status against a native run.
async function compareWithNative(page, state, reference, problems) {
  if (state.status !== reference.status) problems.push(`exit status ${state.status}, the native program's ${reference.status} (${reference.command})`);
  if (!reference.screen) {
    problems.push(`the native program left no screen (${reference.command}): ${reference.stderr.trim()}`);
    return;
  }
  const shown = await canvasScreen(page, reference.screen.palette);
  const difference = firstDifference(shown, reference.screen);
  if (difference) problems.push(`the canvas differs from the native screen: ${difference} (${reference.command})`);
}

let pageCount = 0;
// The site served as a server that maps a compressed module to a
// Content-Encoding would serve it; `encoded` says it did.
function serveUnpacking(root) {
  const server = createServer(async (request, response) => {
    const name = new URL(request.url, 'http://127.0.0.1').pathname.slice(1) || 'index.html';
    if (!/^[A-Za-z0-9_.-]+$/.test(name) || name.startsWith('.')) {
      response.writeHead(404).end();
      return;
    }
    try {
      const body = readFileSync(join(root, name));
      const headers = { 'Cache-Control': 'no-store' };
      if (name.endsWith('.wasmz')) {
        headers['Content-Encoding'] = 'gzip';
        server.encoded = true;
      }
      if (name.endsWith('.html')) headers['Content-Type'] = 'text/html; charset=utf-8';
      if (name.endsWith('.js')) headers['Content-Type'] = 'text/javascript; charset=utf-8';
      response.writeHead(200, headers).end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  server.encoded = false;
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => resolve(server));
  });
}

async function runPage(browser, c, check) {
  const downloads = join(work, `downloads-${++pageCount}`);
  mkdirSync(downloads);
  const { page, errors } = await openPage(browser, (c.base ?? base) + c.query, { viewport: c.viewport, downloads, media: c.media });
  page.downloads = downloads;
  try {
    await pageReaches(page, () => window.vorlixState.state !== 'loading', undefined, 20000);
    const stuck = async (e, where) => {
      const state = await stateOf(page).catch(() => null);
      throw new Error(`${e.message.split('\n')[0]} ${where} (the page: ${JSON.stringify(state && { ...state, output: undefined })})`);
    };
    const steps = c.steps ?? [];
    for (let i = 0; i < steps.length; ++i) await steps[i](page).catch((e) => stuck(e, `at step ${i + 1}`));
    await ended(page).catch((e) => stuck(e, 'waiting for the end'));
    const state = await stateOf(page);
    const problems = [...errors];
    if (state.state !== 'ended') problems.push(`the page's state is ${state.state}`);
    await check(page, state, problems);
    await screenshot(page, c.name);
    return problems;
  } finally {
    await page.close();
  }
}

// Runs whose presses come from the address.
const SCRIPTED = [
  { name: 'the start: Esc at the first look', words: ['8', '50', '100', '--keys=1:Esc'] },
  { name: 'a full paced run at 640 x 480, a key after three colour passes', words: ['8', '30', '100', `--keys=${finish(30, 100, 3)}:Space`] },
  { name: 'a full unpaced run at 640 x 350 (ega), a key as the finish begins',
    words: ['--adapter=ega', '--speed=max', '14', '60', '120', `--keys=${finish(60, 120)}:Enter`] },
  { name: 'help shown and hidden', words: ['8', '40', '100', `--keys=50000:F1,250000:F2,300000:F1,${finish(40, 100, 1)}:x`] },
  { name: 'the matrix on, then stopped', words: ['12', '40', '100', `--keys=60000:F3,200000:F4,${finish(40, 100)}:Space`] },
  { name: 'frozen, presses swallowed, restarted', words: ['8', '30', '100', `--keys=120000:F5,120000:F1,120001:a,120002:F6,${finish(30, 100)}:Esc`] },
  { name: 'Esc in the middle of a sweep', words: ['8', '2000', '200', '--keys=2345678:Esc'] },
  { name: 'F10 with the help and the matrix shown', words: ['--speed=200', '16', '300', '150', '--keys=1:F1,1:F3,2000000:F10'] },
];

// Runs driven by real key presses: the native program is given what the page took.
const KEYED = [
  { name: 'a paced run, a key at the finish', query: '?args=8+20+100', steps: [until('cycling'), press('Space')] },
  { name: 'help and matrix during the run, Alt+Enter twice', query: '?args=8+300+100&speed=120',
    steps: [framesShown(5), press('F1'), altEnter(true), framesShown(20), press('F3'), altEnter(false), framesShown(40), press('F2'),
      until('cycling'), press('KeyX')] },
  // At the finish any key ends the run: Alt with the pad's Enter is no key of the program's.
  { name: "Alt with the pad's Enter at the finish: full screen on and off, the run goes on", query: '?args=8+20+100',
    steps: [until('cycling'), altPadEnter(true), stillWaiting('cycling'), altPadEnter(false), stillWaiting('cycling'), press('Space')] },
  { name: 'frozen (F5 does not reload), presses swallowed, F6', query: '?args=8+200+100&speed=100',
    steps: [(page) => page.evaluate(() => { window.notReloaded = true; }), framesShown(10), press('F5'), until('key'), press('F1'),
      press('KeyA'), press('F6'), until('cycling'), press('Space')],
    check: async (page) => ((await page.evaluate(() => window.notReloaded === true)) ? null : 'F5 reloaded the page') },
  { name: 'Esc in the middle of the run', query: '?args=8+2000+200', steps: [framesShown(10), press('Escape')] },
  { name: 'the dialogue typed, with a correction', query: '',
    steps: [until('line'), type('9'), press('Backspace'), type('8'), press('Enter'), until('line'), type('30'), press('Enter'),
      until('line'), type('80'), press('Enter'), until('cycling'), press('Space')] },
  // With Num Lock on the pad types digits; off (as puppeteer's keyboard has
  // it) its keys are the arrows and Home to Del, and its 5 is no press.
  { name: 'the dialogue on the number pad, Num Lock on, then off', query: '',
    steps: [until('line'), padDigit(1), padDigit(2), press('NumpadEnter'), until('line'), padDigit(1), padDigit(0),
      padDigit(0), press('NumpadEnter'), until('line'), padDigit(9), padDigit(0), press('NumpadEnter'), framesShown(20), press('Numpad8'),
      until('cycling'), press('Numpad5'), stillWaiting('cycling'), press('Numpad1')],
    check: async (page) => {
      const session = (await stateOf(page)).session ?? '';
      const lines = [...session.matchAll(/^line (.*)$/gm)].map((m) => m[1]).join('|');
      if (lines !== '12\\n|100\\n|90\\n') return `the pad typed ${lines}`;
      const keys = [...session.matchAll(/^key (.*)$/gm)].map((m) => m[1]).join();
      return /:Up,\d+:End$/.test(keys) ? null : `the pad's presses were ${keys}, not Up and End`;
    } },
  { name: 'Ctrl+C ends the run at once', query: '?args=8+2000+200', steps: [framesShown(10), chord('Control', 'KeyC')] },
  { name: 'Ctrl+C in the middle of an answer', query: '', steps: [until('line'), type('8'), press('Enter'), until('line'), type('12'),
    chord('Control', 'KeyC')] },
  { name: 'a key script from the address and real presses together', query: '?args=8+100+100&keys=30000:F1,60000:F3',
    steps: [framesShown(40), press('F2'), until('cycling'), press('Space')] },
  { name: 'Ctrl+D ends the console input', query: '',
    steps: [until('line'), type('8'), press('Enter'), until('line'), chord('Control', 'KeyD'), until('cycling'), press('Enter')] },
];

async function scriptsGroup(browser) {
  return SCRIPTED.map((c) => ({
    name: c.name,
    run: () => runPage(browser, { ...c, query: addressOf(c.words) }, (page, state, problems) =>
      compareWithNative(page, state, native(c.words), problems)),
  }));
}

// Cases driven by the page's input: the session it saves, replayed natively, ends on its canvas.
let KEYED_CASES = null;
async function keysGroup(browser) {
  return KEYED_CASES(KEYED);
}

// Touch and the page's own buttons, at a phone's size with touch emulated
// where it is touch: the session each run leaves, replayed by the native
// program, ends on the canvas's screen.
const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const tap = (selector) => (page) => page.tap(selector);
// What a phone's on-screen keyboard types into the focused field: text
// without key events.
const keyboardTypes = (text) => async (page) => {
  const client = await page.createCDPSession();
  await client.send('Input.insertText', { text });
  await client.detach();
};
const answerFocused = async (page) => {
  await page.waitForFunction(() => document.activeElement === document.getElementById('answer'), { timeout: 5000 });
};
// The answer handed over: the program echoed it and asks again (or goes on).
const answered = (page) => page.waitForFunction(() => document.getElementById('answer').value === '', { timeout: 5000 });
const sessionHas = (pattern, what) => async (page) => {
  const session = (await stateOf(page)).session ?? '';
  return pattern.test(session) ? null : `the session has no ${what}: ${JSON.stringify(session)}`;
};
const TOUCHED = [
  { name: 'the dialogue answered through the answer field on a phone, a tap ends the finish', query: '', viewport: PHONE,
    steps: [until('line'), tap('#stage'), answerFocused, keyboardTypes('9'), keyboardTypes(''), (page) => page.evaluate(() => {
      // A correction as a phone's keyboard makes it: the field's text replaced.
      const a = document.getElementById('answer');
      a.value = '';
      a.dispatchEvent(new InputEvent('input', { inputType: 'deleteContentBackward' }));
    }), keyboardTypes('8'), tap('#answer-form button'), answered, line(2), answerFocused, keyboardTypes('30'),
    tap('#answer-form button'), answered, line(3), keyboardTypes('80'), tap('#answer-form button'), until('cycling'),
    tap('#stage')],
    check: async (page) => {
      const session = (await stateOf(page)).session ?? '';
      const lines = [...session.matchAll(/^line (.*)$/gm)].map((m) => m[1]).join('|');
      if (lines !== '8\\n|30\\n|80\\n') return `the answers were ${lines}`;
      const form = await page.evaluate(() => ['states', 'cycles', 'size'].map((id) => document.getElementById(id).value).join());
      return form === '8,30,80' ? null : `the start form shows ${form}, not the answers`;
    } },
  { name: "the key bar's F5 freezes and F6 goes on, its Any key ends the finish", query: '?args=8+200+100&speed=100', viewport: PHONE,
    steps: [framesShown(10), tap('#keybar [data-key="F5"]'), until('key'), tap('#keybar [data-key="F1"]'), tap('#keybar [data-key="F6"]'),
      until('cycling'), tap('#any-key')],
    check: sessionHas(/:F5\n(key \d+:F1\n)?key \d+:F6\n[\s\S]*key \d+:Space\n/, 'F5, then F6, then the finish ended') },
  // The finish's colour passes a second: ten, or at most three where the
  // system asks for reduced motion (the same passes, the same end).
  ...[false, true].map((reduce) => ({
    name: reduce ? 'reduced motion: the calm finish, at most three colour passes a second' : 'the finish at ten colour passes a second',
    query: '?args=8+10+60', media: reduce ? [{ name: 'prefers-reduced-motion', value: 'reduce' }] : undefined,
    // The times of the frames the finish shows over three seconds, looked at
    // in the page every 2 ms: a colour pass is a frame.
    steps: [until('cycling'), async (page) => {
      page.passTimes = await page.evaluate(() => new Promise((resolve) => {
        const times = [];
        let frames = window.vorlixState.frames;
        const t0 = performance.now();
        const id = setInterval(() => {
          const now = performance.now();
          if (window.vorlixState.frames !== frames) {
            frames = window.vorlixState.frames;
            times.push(now);
          }
          if (now - t0 > 3000) {
            clearInterval(id);
            resolve(times);
          }
        }, 2);
      }));
    }, press('Space')],
    check: async (page) => {
      const calm = (await stateOf(page)).words.includes('--calm');
      if (calm !== reduce) return `the run ${calm ? 'has' : 'has no'} --calm`;
      // The passes after the first (which also draws the finish's line).
      const gaps = page.passTimes.slice(1).map((t, i) => t - page.passTimes[i]).slice(1).sort((a, b) => a - b);
      const median = gaps[Math.floor(gaps.length / 2)] ?? 0;
      const fault = reduce ? (gaps.length < 4 || gaps[0] < 300 ? 'at most three a second' : null)
        : (gaps.length < 20 || median < 80 || median > 130 ? 'ten a second' : null);
      return fault ? `the colour passes came ${gaps.map((g) => g.toFixed(0)).join(' ')} ms apart, not ${fault}` : null;
    },
  })),
];

async function touchGroup(browser) {
  const cases = KEYED_CASES(TOUCHED);
  // A session the native program recorded, opened on the page (the Open
  // button, or dropped on it), ends on the native screenshot.
  const recorded = (words, input = '') => {
    const path = join(work, `native-${++sessionCount}.session`);
    const reference = native([`--record=${path}`, ...words], input);
    return { path, reference };
  };
  // Copy link: the link, opened in a fresh page, ends on the same pixels.
  const linkCases = [
    { name: "Copy link's address, opened in a fresh page, ends on the same pixels", query: '?speed=100',
      steps: [line(1), type('7'), press('Enter'), line(2), type('40'), press('Enter'), line(3), type('90'),
        press('Enter'), (page) => pageReaches(page, () => window.vorlixState.answers === 3), framesShown(10), press('F1'),
        press('F3'), until('cycling'), press('KeyQ')] },
    { name: "Copy link's address of a dialogue ended by Ctrl+D ends on the same pixels", query: '',
      steps: [line(1), type('9'), press('Enter'), line(2), chord('Control', 'KeyD'), until('cycling'), press('Space')] },
    { name: "Copy link's address of an opened session ends on the same pixels", query: '',
      steps: [line(1), async (page) => {
        const { path } = recorded(['--speed=300', `--keys=5000:F1,${finish(30, 60, 1)}:Space`, '8', '30', '60']);
        await (await page.$('#session-file')).uploadFile(path);
        await pageReaches(page, () => window.vorlixState.words[0]?.startsWith('--replay='));
      }] },
  ];
  for (const c of linkCases) cases.push({
    name: c.name,
    run: () => runPage(browser, { name: c.name, query: c.query, steps: c.steps },
    async (page, state, problems) => {
      await page.click('#copy-link');
      const link = await page.waitForFunction(() => window.vorlixState.link, { timeout: 5000 }).then((h) => h.jsonValue());
      if (!link.startsWith(base)) problems.push(`the link ${link} is not the page's address`);
      const palette = native(['--keys=1:Esc', '8', '2', '10']).screen.palette;
      const first = await canvasScreen(page, palette);
      const { page: fresh, errors } = await openPage(browser, link);
      try {
        await ended(fresh).catch(async (e) => {
          throw new Error(`${e.message}: the link's run stands at ${JSON.stringify(await stateOf(fresh))} (${link})`);
        });
        problems.push(...errors);
        const again = await stateOf(fresh);
        if (again.status !== state.status) problems.push(`the link's run ended with ${again.status}, the run's with ${state.status}`);
        const difference = firstDifference(await canvasScreen(fresh, palette), first);
        if (difference) problems.push(`the link's run ends elsewhere: ${difference} (${link})`);
      } finally {
        await fresh.close();
      }
    }),
  });
  cases.push({
    name: 'a native session opened on the page ends on the native screenshot, and again after Run again',
    run: async () => {
      const { path, reference } = recorded(['--speed=300', `--keys=20000:F1,90000:F3,200000:F4,${finish(40, 100, 2)}:Space`, '8', '40', '100']);
      return runPage(browser, { name: 'open session', query: '?args=8+2000+100',
        steps: [framesShown(2), async (page) => (await page.$('#session-file')).uploadFile(path),
          (page) => pageReaches(page, () => window.vorlixState.words[0]?.startsWith('--replay=')), ended, async (page) => {
            await page.click('#again');
            await pageReaches(page, () => window.vorlixState.state !== 'ended');
            if (!(await stateOf(page)).words[0]?.startsWith('--replay=')) throw new Error('Run again did not replay the session');
          }] },
      (page, state, problems) => compareWithNative(page, state, reference, problems));
    },
  });
  cases.push({
    name: 'a native session of the dialogue (ega) dropped on the page ends on the native screenshot',
    run: async () => {
      const { path, reference } = recorded(['--adapter=ega', `--keys=${finish(20, 80, 1)}:Enter`], '10\n20\n80\n');
      const text = readFileSync(path, 'utf8');
      return runPage(browser, { name: 'drop session', query: '',
        steps: [until('line'), (page) => page.evaluate((t) => {
          const data = new DataTransfer();
          data.items.add(new File([t], 'native run.session', { type: 'text/plain' }));
          const stage = document.getElementById('stage');
          stage.dispatchEvent(new DragEvent('dragover', { dataTransfer: data, bubbles: true, cancelable: true }));
          stage.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
        }, text)] },
      (page, state, problems) => compareWithNative(page, state, reference, problems));
    },
  });
  return cases;
}

async function pageGroup(browser) {
  const errorCase = (name, query, status, pattern) => ({
    name,
    run: () => runPage(browser, { name, query }, async (page, state, problems) => {
      if (state.status !== status) problems.push(`exit status ${state.status}, not ${status}`);
      const shown = await page.evaluate(() => document.getElementById('messages').textContent);
      if (!pattern.test(shown)) problems.push(`the page shows ${JSON.stringify(shown)}, not ${pattern}`);
    }),
  });
  // The page's help: the address items, the buttons and the keys, in the
  // page's text colour (not the desktop's usage, not in an error's colour).
  const helpCase = (name, query, open) => ({
    name,
    run: async () => {
      const { page, errors } = await openPage(browser, base + query);
      try {
        if (open) {
          await pageReaches(page, () => window.vorlixState.state !== 'loading', undefined, 20000);
          await open(page);
        }
        await pageReaches(page, () => !document.getElementById('help').hidden, undefined, 5000);
        const r = await page.evaluate(() => {
          const help = document.getElementById('help');
          return { text: help.innerText, colour: getComputedStyle(help).color, body: getComputedStyle(document.body).color,
            messages: document.getElementById('messages').textContent };
        });
        const problems = [...errors];
        for (const item of ['?args=', '&speed=', '&adapter=', '&keys=', 'F5', 'Esc', 'Copy link', 'Open session', 'Save session'])
          if (!r.text.includes(item)) problems.push(`the help does not say ${item}`);
        if (/--help|--video|--record/.test(r.text)) problems.push("the help names the desktop program's options");
        if (r.colour !== r.body) problems.push(`the help is in ${r.colour}, the page's text in ${r.body}`);
        if (r.messages !== '') problems.push(`the page also shows ${JSON.stringify(r.messages)}`);
        await screenshot(page, name);
        return problems;
      } finally {
        await page.close();
      }
    },
  });
  return [
    // Errors point to the page's help, never to the desktop's --help.
    errorCase('a bad option value shows the usage error', '?args=8+10+10&speed=fast', 2, /--speed.*'fast'[\s\S]*page's help(?![\s\S]*--help)/),
    errorCase('an unknown option shows the usage error', '?args=8+10+10&colour=red', 2,
      /unknown option '--colour'[\s\S]*page's help(?![\s\S]*--help)/),
    errorCase('a bad key script shows the usage error', '?args=8+10+10&keys=1:Nokey', 2, /--keys/),
    helpCase("?help shows the page's own help", '?help'),
    helpCase("the Help button shows the page's own help", '?args=8+3+60&keys=1:Esc', (page) => page.click('#help-button')),
    errorCase('a file to write is a usage error: the page has none', '?args=8+10+10&record=run.session', 2,
      /cannot write --record=run.session: this program has no files/),
    errorCase('a headless run is a usage error: nobody would see it on the page', '?args=8+10+10&video=headless', 2,
      /option --video=headless: this program has no headless screen/),
    errorCase('a session to replay is a usage error: the page reads no files', '?replay=run.session', 2,
      /cannot read --replay=run.session: this program has no files/),
    // ?explore goes to explore mode's page before any run; --explore in the
    // words reaches the program, whose module has no explore mode.
    errorCase('--explore in the words is a usage error that says where explore mode is', '?args=--explore', 2,
      /option --explore: explore mode has a page of its own, explore\.html[\s\S]*page's help/),
    errorCase('no display mode says so', '?args=8+10+10&adapter=none', 1, /Program requires EGA or VGA 16 color display/),
    // Addresses longer than the program's stack takes: a usage error on the
    // page, never a trap under a bar that still says "Running.".
    errorCase('a word of 1 MiB is a usage error said on the page', `?args=8+10+10&keys=${'x'.repeat(1 << 20)}`, 2,
      /the address's words take \d+ bytes \(4 words\); the page takes at most 262144[\s\S]*page's help/),
    errorCase('70,000 words are a usage error said on the page', `?args=${Array(70000).fill('8').join('+')}`, 2,
      /the address's words take \d+ bytes \(70000 words\); the page takes at most 262144/),
    {
      // A link of 15,000 presses (about 100 KB): the server takes the address, the page runs it.
      name: 'a shared link of 15,000 presses is served and runs',
      run: () => {
        const presses = Array.from({ length: 15000 }, (_, i) => `${i + 1}:x`);
        const query = addressOf(['8', '3', '100', '--speed=max', `--keys=${presses.join(',')},${finish(3, 100)}:Space`]);
        return runPage(browser, { name: 'long link', query }, async (page, state, problems) => {
          if (query.length < 100000) problems.push(`the address is only ${query.length} bytes`);
          if (state.status !== 0) problems.push(`exit status ${state.status}`);
          const shown = await page.evaluate(() => document.getElementById('messages').textContent);
          if (shown !== '') problems.push(`the page shows ${JSON.stringify(shown)}`);
        });
      },
    },
    {
      name: "the bar shows how the run settles, as the native report says",
      run: () => runPage(browser, { name: 'outcome', query: `?args=4+200+30&speed=max&keys=${finish(200, 30)}:Space` },
        async (page, state, problems) => {
          const report = spawnSync(options.native, ['--video=headless', '--report', '4', '200', '30'], { encoding: 'utf8' }).stdout;
          const said = /^Outcome: (.*)$/m.exec(report)?.[1] ?? '';
          // The line may come as the program ends.
          const shown = await page.waitForFunction(() => document.getElementById('outcome').textContent, { timeout: 5000 })
            .then((h) => h.jsonValue(), () => '');
          const words = (t) => t.toLowerCase().replace(/ into | /g, ' ').replace(/[.,]/g, '').match(/\d+/g)?.join() ?? '';
          if (!said) problems.push(`the native report has no outcome: ${report}`);
          if (!/^Settled at cycle \d+, period \d+\.$/.test(shown) || words(shown) !== words(said))
            problems.push(`the bar says ${JSON.stringify(shown)}, the native report ${JSON.stringify(said)}`);
        }),
    },
    // Save GIF: the native --gif of the same command line, byte for byte.
    ...[
      ['8', '30', '100', `--keys=50000:F1,${finish(30, 100, 3)}:Space`],
      ['--adapter=ega', '--gif-fps=10', '--gif-area=grid', '--gif-scale=2', '10', '20', '80', `--keys=100:F3,${finish(20, 80)}:Enter`],
      ['--speed=200', '--gif-area=cells', '8', '40', '60', '--keys=30000:Esc'],
    ].map((words) => ({
      name: `Save GIF gives the native --gif (${words.join(' ')})`,
      run: () => runPage(browser, { name: `Save GIF ${words.slice(0, 3).join(' ')}`, query: addressOf(words) }, async (page, state, problems) => {
        const path = join(work, `native-${++shotCount}.gif`);
        const run = spawnSync(options.native, ['--video=headless', `--gif=${path}`, ...words], { timeout: 120000 });
        if (run.status !== state.status) problems.push(`the native program ended with ${run.status}, the page with ${state.status}`);
        const reference = readFileSync(path);
        const [number] = words.filter((w) => !w.startsWith('--'));
        const saved = await savedFile(page, '#save-gif', new RegExp(`^vorlix-${number}-.*\\.gif$`));
        if (!saved.equals(reference)) {
          let at = 0;
          while (at < saved.length && saved[at] === reference[at]) ++at;
          problems.push(`the page's GIF (${saved.length} bytes) differs from the native one (${reference.length}) from byte ${at}`);
        }
      }),
    })),
    // The chart's rows are the native --stats rows of the same run; the box
    // shows and hides it, and a run without it asked is handed no rows.
    {
      name: 'the chart holds the native --stats rows of the run, shown and hidden by its box',
      run: () => runPage(browser, { name: 'chart', query: `?args=8+200+100&speed=max&chart&keys=${finish(200, 100)}:Space` },
        async (page, state, problems) => {
          const csv = spawnSync(options.native, ['--video=headless', '--stats=-', '8', '200', '100'], { encoding: 'utf8' }).stdout;
          const [header, ...lines] = csv.trim().split('\n');
          const states = header.split(',').filter((h) => /^state_\d+$/.test(h)).length;
          // [cycle, changed, counts...], as the chart holds them.
          const expected = lines.map((l) => l.split(',').map(Number)).map((r) => [r[0], r[1 + states], ...r.slice(1, 1 + states)]);
          const chart = await page.evaluate(() => window.vorlixChart.rows());
          if (states !== 8 || expected.length !== 200) problems.push(`the native CSV has ${states} states and ${expected.length} rows`);
          if (chart.states !== states) problems.push(`the chart has ${chart.states} states, the CSV ${states}`);
          if (chart.rows.length !== expected.length) problems.push(`the chart has ${chart.rows.length} rows, the CSV ${expected.length}`);
          const wrong = expected.findIndex((r, i) => chart.rows[i]?.join() !== r.join());
          if (wrong >= 0) problems.push(`row ${wrong + 1}: the chart has ${chart.rows[wrong]}, the CSV ${expected[wrong]}`);
          await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
          const shown = await page.evaluate(() => {
            const panel = document.getElementById('chart');
            const canvas = panel.querySelector('canvas');
            const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
            const colours = new Set();
            for (let i = 0; i < pixels.length; i += 4) if (pixels[i + 3]) colours.add(`${pixels[i]},${pixels[i + 1]},${pixels[i + 2]}`);
            return { hidden: panel.hidden, colours: colours.size, readout: document.getElementById('chart-readout').textContent,
              ticked: document.getElementById('chart-box').checked };
          });
          if (shown.hidden || !shown.ticked) problems.push('the chart asked by the address is not shown');
          if (shown.colours < 9) problems.push(`the chart is drawn in ${shown.colours} colours, not a line a state and the changes`);
          const last = expected[expected.length - 1];
          if (!shown.readout.startsWith(`Cycle 200: ${last[1]} cells changed`)) problems.push(`the chart's readout says ${JSON.stringify(shown.readout)}`);
          await screenshot(page, 'chart shown');
          await page.click('#copy-link');
          const link = await page.waitForFunction(() => window.vorlixState.link, { timeout: 5000 }).then((h) => h.jsonValue());
          if (!/[?&]chart(=|&|$)/.test(new URL(link).search)) problems.push(`Copy link gives ${link}, without the chart`);
          await page.click('#chart-box');
          const after = await page.evaluate(() => ({ hidden: document.getElementById('chart').hidden, search: location.search }));
          if (!after.hidden) problems.push('the box left the chart shown');
          if (/chart/.test(after.search)) problems.push(`the address still asks for the chart: ${after.search}`);
        }),
    },
    {
      name: 'a run without the chart asked hands the page no rows; the box then says the next run has it',
      run: () => runPage(browser, { name: 'no chart', query: `?args=8+20+60&speed=max&keys=${finish(20, 60)}:Space` },
        async (page, state, problems) => {
          const before = await page.evaluate(() => ({ rows: window.vorlixChart.rows().rows.length, hidden: document.getElementById('chart').hidden }));
          if (before.rows !== 0) problems.push(`the page was handed ${before.rows} rows`);
          if (!before.hidden) problems.push('the chart shows unasked');
          await page.click('#chart-box');
          await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
          const after = await page.evaluate(() => ({ readout: document.getElementById('chart-readout').textContent, search: location.search }));
          if (!/next run/.test(after.readout)) problems.push(`the chart says ${JSON.stringify(after.readout)}`);
          if (!/[?&]chart(&|$)/.test(after.search)) problems.push(`the address does not keep the chart: ${after.search}`);
        }),
    },
    // Where the page cannot run, it says why and what to do, never "Loading..." for ever.
    ...[
      { name: 'opened from a file, the page says to serve it', url: () => `file://${resolve(options.site)}/index.html`,
        says: /opened from a file[\s\S]*tools\/web\.sh/ },
      { name: 'a browser without WebAssembly vectors is told to use a current browser', url: () => `${base}?args=8+10+10`,
        init: () => { WebAssembly.validate = () => false; }, says: /cannot run the page[\s\S]*current browser/ },
      { name: 'a browser without WebAssembly is told to use a current browser', url: () => `${base}?args=8+10+10`,
        init: () => { delete window.WebAssembly; }, says: /cannot run the page[\s\S]*current browser/ },
      { name: 'a browser that cannot unpack the compressed module is told to use a current browser', url: () => `${base}?args=8+10+10`,
        init: () => { delete window.DecompressionStream; }, says: /cannot run the page[\s\S]*DecompressionStream[\s\S]*current browser/ },
    ].map((c) => ({
      name: c.name,
      run: async () => {
        const { page, errors } = await openPage(browser, c.url(), { init: c.init });
        try {
          await pageReaches(page, () => window.vorlixState.state === 'failed', undefined, 10000);
          const r = await page.evaluate(() => ({ notice: document.getElementById('notice').textContent,
            shown: !document.getElementById('notice').hidden, status: document.getElementById('status').textContent }));
          const problems = [...errors];
          if (!r.shown || !c.says.test(r.notice)) problems.push(`the page shows ${JSON.stringify(r.notice)} (shown: ${r.shown})`);
          if (!/cannot run here/.test(r.status)) problems.push(`the bar says ${JSON.stringify(r.status)}`);
          await screenshot(page, c.name);
          return problems;
        } finally {
          await page.close();
        }
      },
    })),
    {
      // A server that sees the module as gzip'd and says so (Content-Encoding):
      // the browser hands the page the plain module, which runs as it is.
      name: 'a server that unpacks the module on the way: the page still ends on the native screen',
      run: async () => {
        const unpacking = await serveUnpacking(options.site);
        try {
          const words = ['8', '20', '60', `--keys=${finish(20, 60)}:Space`];
          const query = addressOf(words);
          return await runPage(browser, { name: 'module unpacked on the way', base: `http://127.0.0.1:${unpacking.address().port}/`, query },
            async (page, state, problems) => {
              if (!unpacking.encoded) problems.push('the server sent no module with its Content-Encoding');
              await compareWithNative(page, state, native(words), problems);
            });
        } finally {
          unpacking.close();
        }
      },
    },
    {
      name: 'Save PNG gives the native screenshot',
      run: async () => {
        const words = ['--adapter=ega', '10', '20', '80', `--keys=100:F1,${finish(20, 80, 2)}:Space`];
        return runPage(browser, { name: 'Save PNG', query: addressOf(words) }, async (page, state, problems) => {
          const reference = native(words);
          await compareWithNative(page, state, reference, problems);
          const saved = await savedFile(page, '#save-png', /^vorlix-10-20-80\.png$/);
          const png = readIndexedPng(saved, 'the saved PNG');
          const difference = firstDifference(png, reference.screen);
          if (difference) problems.push(`the saved PNG differs from the native screenshot: ${difference}`);
          if (png.palette.join() !== reference.screen.palette.join()) problems.push('the saved PNG has another palette');
        });
      },
    },
    // Whole factors where they fill most of the view, otherwise the sharp
    // scaling to the largest 4:3 that fits; on whole device pixels, centred.
    ...[
      { ratio: 1.25, query: '?args=8+3+60&adapter=ega&keys=1:Esc', expect: 'whole' },
      { ratio: 1.5, query: '?args=8+3+60&adapter=ega&keys=1:Esc', expect: 'sharp' },
      { ratio: 1.5, query: '?args=8+3+60&adapter=ega&scaling=integer&keys=1:Esc', expect: 'whole' },
      // Where whole factors would fill most of the view: sharp all the same.
      { ratio: 1.25, query: '?args=8+3+60&adapter=ega&scaling=sharp&keys=1:Esc', expect: 'sharp' },
      { ratio: 1, query: '?args=8+3+60&scaling=fit&keys=1:Esc', expect: 'fit' },
    ].map((c) => ({
      name: `${c.expect} scaling at a device pixel ratio of ${c.ratio} (${c.query})`,
      run: () => runPage(browser, { name: `scaling ${c.expect} ${c.ratio}`, query: c.query,
        viewport: { width: 1100, height: 800, deviceScaleFactor: c.ratio } }, async (page, state, problems) => {
        problems.push(...placementFaults(await placementOf(page), c.expect));
      }),
    })),
    // The picture's share of the view at the sizes people have: the whole
    // height in landscape, the whole width on a phone held upright.
    ...[
      { width: 1920, height: 947, deviceScaleFactor: 1 },
      { width: 1366, height: 657, deviceScaleFactor: 1 },
      { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
      { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
    ].map((viewport) => ({
      name: `the picture fills the view at ${viewport.width} x ${viewport.height}`,
      run: () => runPage(browser, { name: `view ${viewport.width}x${viewport.height}`, query: '?args=8+3+60&keys=1:Esc', viewport },
        async (page, state, problems) => {
          const r = await placementOf(page);
          problems.push(...placementFaults(r, null));
          const portrait = viewport.height > viewport.width;
          if (portrait && Math.abs(r.picture.width - viewport.width) > 1)
            problems.push(`the picture is ${r.picture.width} wide in a view ${viewport.width} wide`);
          if (!portrait && Math.abs(r.picture.height - viewport.height) > 1)
            problems.push(`the picture is ${r.picture.height} high in a view ${viewport.height} high`);
          const share = (r.picture.width * r.picture.height) / (viewport.width * viewport.height);
          console.log(`     the picture at ${viewport.width} x ${viewport.height}: ${r.picture.width.toFixed(0)} x ` +
            `${r.picture.height.toFixed(0)}, ${(100 * share).toFixed(0)}% of the view (${r.sharp ? 'sharp' : 'whole factors'})`);
        }),
    })),
    {
      name: '--scale=1 keeps the picture at one times the screen',
      run: () => runPage(browser, { name: 'scale 1', query: '?args=8+3+60&scale=1&keys=1:Esc' }, async (page, state, problems) => {
        const r = await page.evaluate(() => document.getElementById('picture').getBoundingClientRect().toJSON());
        const stage = await page.evaluate(() => document.getElementById('stage').getBoundingClientRect().toJSON());
        if (r.width !== 640 || r.height !== 480) problems.push(`the picture is ${r.width}x${r.height}, not 640x480`);
        if (Math.abs(r.left - stage.left - (stage.right - r.right)) > 1 || Math.abs(r.top - stage.top - (stage.bottom - r.bottom)) > 1)
          problems.push(`the picture ${JSON.stringify(r)} is not centred on the stage ${JSON.stringify(stage)}`);
      }),
    },
    {
      name: '--fullscreen at the first click, the Full screen button',
      run: () => runPage(browser, { name: 'full screen', query: '?args=8+900+100&fullscreen',
        steps: [framesShown(3), (page) => page.click('#stage'), fullScreen(true), altEnter(false), (page) => page.click('#fullscreen'),
          fullScreen(true), altEnter(false), press('Escape')] },
      (page, state, problems) => {
        if (state.status !== 0) problems.push(`exit status ${state.status}`);
      }),
    },
    {
      // 26 characters after the prompt's 54: past column 80 the cursor stands at the next row's start, on the canvas.
      name: 'the cursor after the 80th column, at the next row',
      run: () => runPage(browser, { name: 'cursor-wrap', query: '',
        steps: [until('line'), (page) => cursorCheck(page, 5, 55), type('8' + ' '.repeat(24)), (page) => cursorCheck(page, 5, 80),
          type(' '), (page) => cursorCheck(page, 6, 1), press('Enter'), until('line'), chord('Control', 'KeyZ'), until('cycling'),
          press('Space')] },
      async (page, state, problems) => {
        problems.push(...cursorFaults);
        cursorFaults.length = 0;
        await compareWithNative(page, state, await replayOfSaved(page), problems);
      }),
    },
    {
      name: 'the blinking cursor while a line is read, over the canvas only',
      run: () => runPage(browser, { name: 'cursor', query: '',
        steps: [until('line'), (page) => cursorCheck(page, 5, 55), type('12'), (page) => cursorCheck(page, 5, 57),
          press('Enter'), until('line'), chord('Control', 'KeyZ'), until('cycling'), press('Space')] },
      async (page, state, problems) => {
        problems.push(...cursorFaults);
        cursorFaults.length = 0;
        await compareWithNative(page, state, await replayOfSaved(page), problems);
      }),
    },
    // A stage exactly a whole factor of the screen takes that factor, and the
    // 350-line mode's width is 4:3 of its height to the nearest column (467
    // for 350 lines, 1867 for 1400).
    ...[
      { query: '?args=8+3+60&keys=1:Esc', stage: [1280, 960] },
      { query: '?args=8+3+60&scaling=integer&keys=1:Esc', stage: [1280, 960] },
      { query: '?args=8+3+60&adapter=ega&keys=1:Esc', stage: [467, 350] },
      { query: '?args=8+3+60&adapter=ega&keys=1:Esc', stage: [1867, 1400] },
    ].map((c) => ({
      name: `whole factors on a stage of exactly ${c.stage[0]} x ${c.stage[1]} (${c.query})`,
      run: () => runPage(browser, { name: `exact ${c.stage[0]}x${c.stage[1]} ${c.query}`, query: c.query,
        viewport: { width: c.stage[0] + 300, height: c.stage[1] + 10, deviceScaleFactor: 1 } }, async (page, state, problems) => {
        await stageOfSize(page, c.stage);
        const r = await placementOf(page);
        if (r.picture.width !== c.stage[0] || r.picture.height !== c.stage[1])
          problems.push(`the picture is ${r.picture.width}x${r.picture.height} on a stage of ${r.stage.width}x${r.stage.height}`);
        problems.push(...placementFaults(r, 'whole'));
      }),
    })),
    {
      // Only what changed goes to the canvas during a run: all of it, to the last column.
      name: 'the canvas while frozen in a sweep is the screen at that look',
      run: () => runPage(browser, { name: 'frozen canvas', query: addressOf([...FROZEN_RUN, `--keys=${FROZEN_AT}:F5`]),
        steps: [until('key'), canvasBecomes(native([...FROZEN_RUN, `--keys=${FROZEN_AT}:F5`])), press('F6'), press('Escape')] },
      (page, state, problems) => {
        if (state.status !== 0) problems.push(`exit status ${state.status}`);
      }),
    },
  ];
}

// A freeze's look: in a sweep of the 200-cell grid, the screen still changing.
// The native program, its key script spent in the freeze, leaves that screen.
const FROZEN_RUN = ['8', '2000', '200'];
const FROZEN_AT = 2345678;
// The canvas comes to show a native screen (a frame or two after a freeze).
const canvasBecomes = (reference) => async (page) => {
  if (!reference.screen) throw new Error(`the native program left no screen (${reference.command})`);
  let difference = null;
  for (let i = 0; i < 100; ++i) {
    difference = firstDifference(await canvasScreen(page, reference.screen.palette), reference.screen);
    if (!difference) return;
    await sleep(50);
  }
  throw new Error(`the canvas differs from the native screen: ${difference} (${reference.command})`);
};
// The view resized until the stage is exactly `size` CSS pixels (the side
// panel and the key bar take what they take), then the page has placed the picture.
async function stageOfSize(page, [width, height]) {
  for (let i = 0; i < 5; ++i) {
    const { stage, view } = await page.evaluate(() => ({ stage: document.getElementById('stage').getBoundingClientRect().toJSON(),
      view: [window.innerWidth, window.innerHeight] }));
    if (stage.width === width && stage.height === height) {
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
      return;
    }
    await page.setViewport({ width: Math.round(view[0] + width - stage.width), height: Math.round(view[1] + height - stage.height),
      deviceScaleFactor: 1 });
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  }
  throw new Error(`the stage never came to ${width}x${height}`);
}

// Where the picture stands on the stage, in CSS pixels, and how it is drawn.
function placementOf(page) {
  return page.evaluate(() => {
    const box = (id) => document.getElementById(id).getBoundingClientRect().toJSON();
    const sharp = document.getElementById('sharp');
    return { picture: box('picture'), stage: box('stage'), dpr: window.devicePixelRatio, lines: document.getElementById('screen').height,
      sharp: !sharp.hidden, sharpSize: [sharp.width, sharp.height],
      rendering: getComputedStyle(document.getElementById('screen')).imageRendering };
  });
}
// What is wrong with a placement. expect: 'whole' (the largest whole factor
// of the lines that fits), 'fit' or 'sharp' (the largest 4:3 that fits,
// pixelated, or smoothed from whole-factor pixels), or null (whichever the
// picture is). Never smaller than the screen where the stage holds it.
function placementFaults(r, expect) {
  const problems = [];
  // Layout keeps sizes in 1/64 of a CSS pixel: a device pixel's edge within that.
  const d = (css) => css * r.dpr;
  const near = (a, b) => Math.abs(a - b) < 0.05;
  const whole = (device) => near(device, Math.round(device));
  const h = d(r.picture.height), w = d(r.picture.width);
  const sw = Math.floor(d(r.stage.width) + 0.01), sh = Math.floor(d(r.stage.height) + 0.01);
  const wide = (k) => Math.floor((k * r.lines * 4 + 1) / 3);
  const fitH = Math.min(sh, Math.floor((sw * 3) / 4)), fitW = Math.min(sw, Math.floor((sh * 4) / 3));
  let k = Math.floor(sh / r.lines);
  while (k > 0 && wide(k) > sw) --k;
  const m = Math.round(h / r.lines);
  const isWhole = m > 0 && near(h, m * r.lines) && near(w, wide(m));
  const isFit = near(h, fitH) || near(w, fitW);
  const kind = expect ?? (isWhole && !isFit ? 'whole' : r.sharp ? 'sharp' : 'fit');
  if (kind === 'whole') {
    if (!isWhole || m !== k) problems.push(`the picture is ${w}x${h} device pixels, not ${k} times the lines on ${sw}x${sh}`);
    if (r.sharp) problems.push('whole factors drawn through the sharp canvas');
  } else {
    if (!isFit) problems.push(`the picture is ${w}x${h} device pixels, not the largest 4:3 (${fitW}x${fitH}) of ${sw}x${sh}`);
    if (kind === 'fit' && r.sharp) problems.push('--scaling=fit drawn through the sharp canvas');
    if (kind === 'sharp' && !r.sharp) problems.push('not drawn through the sharp canvas');
    if (r.sharp) {
      // The screen at whole factors, the largest not above the picture.
      const [cw, ch] = r.sharpSize;
      const kx = Math.max(1, Math.floor(w / 640)), ky = Math.max(1, Math.floor(h / r.lines));
      if (cw !== 640 * kx || ch !== r.lines * ky) problems.push(`the sharp canvas is ${cw}x${ch} for a picture of ${w}x${h}`);
    }
  }
  if (r.rendering !== 'pixelated') problems.push(`the canvas is scaled with ${r.rendering}`);
  if (!whole(d(r.picture.left)) || !whole(d(r.picture.top)))
    problems.push(`the picture starts at ${d(r.picture.left)},${d(r.picture.top)} device pixels, between two of them`);
  if (r.picture.left < r.stage.left - 0.01 || r.picture.top < r.stage.top - 0.01 || r.picture.right > r.stage.right + 0.01 ||
      r.picture.bottom > r.stage.bottom + 0.01)
    problems.push(`the picture ${JSON.stringify(r.picture)} is not inside the stage ${JSON.stringify(r.stage)}`);
  // Centred to a device pixel or two: the margins are whole device pixels.
  const slack = 2 / r.dpr;
  if (Math.abs(r.picture.left - r.stage.left - (r.stage.right - r.picture.right)) > slack ||
      Math.abs(r.picture.top - r.stage.top - (r.stage.bottom - r.picture.bottom)) > slack)
    problems.push(`the picture ${JSON.stringify(r.picture)} is not centred on the stage ${JSON.stringify(r.stage)}`);
  return problems;
}

// The text cursor stands at a row and column: the overlay shows the '_'
// glyph there and nothing elsewhere, blinking; the canvas has no cursor.
const cursorFaults = [];
async function cursorCheck(page, row, column) {
  const r = await page.evaluate(() => {
    const o = document.getElementById('cursor');
    const d = o.getContext('2d').getImageData(0, 0, o.width, o.height).data;
    const lit = [];
    for (let i = 0; i < d.length / 4; ++i) if (d[4 * i + 3] !== 0) lit.push(i);
    const c = document.getElementById('screen');
    const s = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    const under = lit.filter((i) => s[4 * i] | s[4 * i + 1] | s[4 * i + 2]).length;
    return { lit, under, on: o.classList.contains('on'), animation: getComputedStyle(o).animationName };
  });
  const cell = { x0: (column - 1) * 8, y0: (row - 1) * 16 };
  const outside = r.lit.filter((i) => i % 640 < cell.x0 || i % 640 >= cell.x0 + 8 || Math.floor(i / 640) < cell.y0 || Math.floor(i / 640) >= cell.y0 + 16);
  if (!r.on || r.animation !== 'blink') cursorFaults.push(`the cursor does not blink (on ${r.on}, animation ${r.animation})`);
  if (r.lit.length === 0) cursorFaults.push(`no cursor at row ${row}, column ${column}`);
  if (outside.length) cursorFaults.push(`the cursor is not at row ${row}, column ${column} (pixel ${outside[0] % 640}, ${Math.floor(outside[0] / 640)})`);
  if (r.under) cursorFaults.push('the cursor stands over drawn pixels of the canvas');
}

// Clicks a button and reads the file it downloads (its name as given).
// A file can show under its name before the browser has written all of it:
// it is taken once no download is in progress and two looks find it the same.
async function savedFile(page, button, name) {
  await page.click(button);
  let last = null;
  for (let i = 0; i < 400; ++i) {
    const files = readdirSync(page.downloads);
    const file = files.find((f) => name.test(f));
    if (file && !files.some((f) => f.endsWith('.crdownload'))) {
      const bytes = readFileSync(join(page.downloads, file));
      if (last !== null && bytes.length > 0 && bytes.equals(last)) return bytes;
      last = bytes;
    } else {
      last = null;
    }
    await sleep(25);
  }
  throw new Error(`${button} saved no file named ${name}`);
}

// A paced run keeps its pace behind another tab, with chromium's throttling of
// hidden tabs on; back in front, it ends on the native screen.
async function hiddenGroup(browser) {
  return [{
    name: 'a paced run in a hidden tab',
    run: async () => {
      const cycles = 60;
      const downloads = join(work, 'downloads-hidden');
      mkdirSync(downloads);
      const context = await browser.createBrowserContext({ downloadBehavior: { policy: 'allow', downloadPath: downloads } });
      const page = await context.newPage();
      page.downloads = downloads;
      const problems = [];
      try {
        await page.setViewport({ width: 1000, height: 800 });
        await page.goto(`${base}?args=8+${cycles}+60&speed=60`);
        await pageReaches(page, () => window.vorlixState.state === 'running');
        const front = await context.newPage();  // a tab in the same window, in front
        await front.bringToFront();
        await pageReaches(page, () => window.vorlixState.waiting === 'cycling', undefined, 10000);
        const r = await page.evaluate(() => ({ hidden: document.hidden, ms: window.vorlixState.times.cycling - window.vorlixState.startMs }));
        // 59 sweeps at 60 a second, and the page's start: about a second.
        if (!r.hidden) problems.push('the page was not hidden');
        if (r.ms > 1700 || r.ms < 900) problems.push(`${cycles} cycles at 60/s took ${Math.round(r.ms)} ms in a hidden tab`);
        await page.bringToFront();
        await front.close();
        await page.keyboard.press('Space');
        await ended(page);
        const state = await stateOf(page);
        await compareWithNative(page, state, await replayOfSaved(page), problems);
        await screenshot(page, 'hidden tab');
        return problems;
      } finally {
        await context.close();
      }
    },
  }, {
    // Frozen behind another tab: nothing was drawn there, all of it is once the tab shows.
    name: 'a run frozen in a hidden tab shows its screen when the tab is in front again',
    run: async () => {
      const run = ['--speed=60', '8', '60', '60', '--keys=150000:F5'];
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      try {
        await page.setViewport({ width: 1000, height: 800 });
        await page.goto(`${base}${addressOf(run)}`);
        await pageReaches(page, () => window.vorlixState.state === 'running');
        const front = await context.newPage();
        await front.bringToFront();
        await pageReaches(page, () => window.vorlixState.waiting === 'key', undefined, 10000);
        const problems = [];
        if (!(await page.evaluate(() => document.hidden))) problems.push('the page was not hidden');
        await page.bringToFront();
        await front.close();
        await canvasBecomes(native(run))(page).catch((e) => problems.push(e.message));
        await page.keyboard.press('F6');
        await page.keyboard.press('Escape');
        await ended(page);
        return problems;
      } finally {
        await context.close();
      }
    },
  }];
}

const GROUPS = { scripts: scriptsGroup, keys: keysGroup, touch: touchGroup, page: pageGroup, hidden: hiddenGroup };
for (const g of groups) if (!GROUPS[g]) throw new Error(`no group ${g}`);

const server = await serve(options.site);
const base = `http://127.0.0.1:${server.address().port}/`;
let failed = 0, passed = 0;
try {
  for (const g of groups) {
    const browser = await launch({ throttled: g === 'hidden' });
    KEYED_CASES = (list) => list.map((c) => ({
      name: c.name,
      run: () => runPage(browser, c, async (page, state, problems) => {
        if (c.check) {
          const fault = await c.check(page);
          if (fault) problems.push(fault);
        }
        await compareWithNative(page, state, await replayOfSaved(page), problems);
      }),
    }));
    try {
      const cases = await GROUPS[g](browser);
      // A few at a time: most of a case is waiting for the pace.
      const queue = [...cases];
      const worker = async () => {
        for (let c; (c = queue.shift());) {
          const t0 = Date.now();
          const problems = await c.run().catch((e) => [`${e.message.split('\n')[0]}`]);
          const took = `${((Date.now() - t0) / 1000).toFixed(1)} s`;
          if (problems.length) {
            ++failed;
            console.log(`FAIL ${g}: ${c.name} (${took})\n     ${problems.join('\n     ')}`);
          } else {
            ++passed;
            console.log(`ok   ${g}: ${c.name} (${took})`);
          }
        }
      };
      await Promise.all(Array.from({ length: g === 'hidden' ? 1 : Number(options.jobs) }, worker));
    } finally {
      await browser.close();
    }
  }
} finally {
  server.close();
  rmSync(work, { recursive: true, force: true });
}
console.log(`${passed} passed, ${failed} failed; the pages at their end: ${shots}`);
process.exit(failed ? 1 : 0);
