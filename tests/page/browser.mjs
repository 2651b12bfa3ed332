// Debian's chromium, headless, for the page's tests and figures: found on
// PATH (chromium, chromium-browser) or named by VORLIX_CHROMIUM, driven by
// puppeteer-core, which downloads no browser of its own.
import { accessSync, constants } from 'node:fs';
import { delimiter, join } from 'node:path';

const puppeteer = await import('puppeteer-core').then((m) => m.default, () => {
  throw new Error('no puppeteer-core in tests/page/node_modules: tools/setup.sh installs it from the lock file');
});

export function chromiumPath() {
  if (process.env.VORLIX_CHROMIUM) return process.env.VORLIX_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser'])
    for (const dir of (process.env.PATH ?? '').split(delimiter)) {
      const path = join(dir, name);
      try {
        accessSync(path, constants.X_OK);
        return path;
      } catch {
        // not here
      }
    }
  throw new Error('no chromium on PATH and no VORLIX_CHROMIUM (tools/setup.sh installs Debian\'s chromium)');
}

// Chromium's sandbox cannot start as root; for anyone else it stays on.
const FLAGS = ['--disable-gpu', '--disable-background-networking', '--disable-component-update', '--no-first-run',
  '--disable-sync', '--mute-audio', '--disable-dev-shm-usage', ...(process.getuid?.() === 0 ? ['--no-sandbox'] : [])];
// puppeteer switches the throttling of hidden tabs off; a person's browser has it on.
const THROTTLING_OFF = ['--disable-background-timer-throttling', '--disable-renderer-backgrounding',
  '--disable-backgrounding-occluded-windows'];

export function launch({ throttled = false } = {}) {
  return puppeteer.launch({
    executablePath: chromiumPath(),
    headless: true,
    args: FLAGS,
    ignoreDefaultArgs: throttled ? THROTTLING_OFF : [],
  });
}

// A page in a window of its own (tabs of one window hide one another), in a
// context of its own whose downloads go to the folder given.
// media: the system's wishes, e.g. [{ name: 'prefers-reduced-motion', value: 'reduce' }].
// init: a function run in the page before its own scripts.
export async function openPage(browser, url, { viewport = { width: 1400, height: 1000 }, downloads, media, init } = {}) {
  const context = await browser.createBrowserContext(downloads ? { downloadBehavior: { policy: 'allow', downloadPath: downloads } } : {});
  const page = await context.newPage({ type: 'window' });
  page.once('close', () => context.close().catch(() => {}));
  await page.setViewport(viewport);
  if (media) await page.emulateMediaFeatures(media);
  if (init) await page.evaluateOnNewDocument(init);
  const errors = [];
  page.on('pageerror', (e) => errors.push(`page error: ${e.message}`));
  await page.goto(url);
  return { page, errors };
}

// The page's published state once it satisfies a condition (polled by time,
// since a hidden page draws no animation frames).
export function pageReaches(page, condition, arg, timeout = 60000) {
  return page.waitForFunction(condition, { timeout, polling: 20 }, arg);
}
