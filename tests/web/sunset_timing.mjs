// node tests/web/sunset_timing.mjs NATIVE PAGE-FOLDER...: on each built page in Chromium,
// the time from Enter to the final picture of SUNSET.GIF and what the canvas update of a
// 640 x 480 frame costs, against the native program NATIVE showing the same picture
// headless in one process. Twelve runs of each, the rounds interleaved; the page's first
// four runs are left out (the browser compiles the hot code better after a while).
// The native figure is (T(12 displays) - T(no display)) / 12 of whole runs, the start-up
// taken out: pin the run (taskset) for steady figures.
import { spawnSync } from 'node:child_process';
import path from 'node:path';
import { launchBrowser, removeTemporaryFolders, serve, untilKeyWait } from './support.mjs';

const [native, ...pages] = process.argv.slice(2).map(argument => path.resolve(argument));
const rounds = 12, kept = 8;
const samples = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../../samples');

const median = values => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const spread = values => `${median(values).toFixed(2)} ms (${Math.min(...values).toFixed(2)} to ${Math.max(...values).toFixed(2)})`;

function nativeRun(displays) {
  const keys = displays === 0 ? 'SUNSET.GIF{Esc}' : `SUNSET.GIF{Enter}${' {Enter}'.repeat(displays - 1)} {Esc}`;
  const start = performance.now();
  const run = spawnSync(native, ['--display=none', `--mount=C:${samples}`, `--keys=${keys}`], { cwd: samples, stdio: 'ignore' });
  if (run.status !== 0) throw new Error(`${native}: ${run.error ? run.error.message : `status ${run.status}`}`);
  return performance.now() - start;
}

// One Enter on the page: { enter, update } in milliseconds, from the press to the final
// picture drawn and for that picture's canvas update.
function pageRun(page) {
  return page.evaluate(() => new Promise(resolve => {
    const start = performance.now(), waits = velmo.keyWaits;
    velmo.frames = [];
    const check = () => {
      if (!velmo.waiting || velmo.keyWaits === waits) return setTimeout(check, 1);
      const final = velmo.frames.at(-1);
      velmo.frames = null;
      resolve({ enter: final.time - start, update: velmo.updateMs ? velmo.updateMs.at(-1) : null, size: `${final.width}x${final.height}` });
    };
    document.activeElement.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', code: 'Enter', bubbles: true }));
    check();
  }));
}

const browser = await launchBrowser();
const opened = [];
for (const root of pages) {
  const site = await serve(path.resolve(root));
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 800 });
  await page.goto(site.address);
  await untilKeyWait(page, 1);
  await page.keyboard.type('SUNSET.GIF');
  opened.push({ root, site, page, enter: [], update: [] });
}
const nativeTimes = { full: [], none: [] };
for (let round = 0; round < rounds; ++round) {
  nativeTimes.full.push(nativeRun(12));
  nativeTimes.none.push(nativeRun(0));
  for (const run of opened) {
    await run.page.waitForFunction(() => velmo.waiting && velmo.pendingKeys() === 0, { polling: 1 });
    const { enter, update, size } = await pageRun(run.page);
    if (size !== '640x480') throw new Error(`the final picture is ${size}`);
    if (round >= rounds - kept) {
      run.enter.push(enter);
      if (update !== null) run.update.push(update);
    }
    const waits = await run.page.evaluate(() => velmo.keyWaits);
    await run.page.keyboard.press(' ');
    await untilKeyWait(run.page, waits + 1);
  }
}
const nativeDisplay = (median(nativeTimes.full) - median(nativeTimes.none)) / 12;
console.log(`native display of SUNSET.GIF in one process: ${nativeDisplay.toFixed(2)} ms ` +
  `(whole runs, medians: ${median(nativeTimes.full).toFixed(1)} ms with 12 displays, ${median(nativeTimes.none).toFixed(1)} ms with none)`);
for (const run of opened) {
  // Pages built before the update was timed do not report it.
  const update = run.update.length > 0 ? spread(run.update) : 'not reported';
  console.log(`${run.root}: Enter to the final picture ${spread(run.enter)}, ` +
    `${(median(run.enter) / nativeDisplay).toFixed(2)}x the native display; canvas update of the 640x480 picture ${update}`);
  await run.page.close();
  await run.site.stop();
}
await browser.close();
removeTemporaryFolders();
