// The web page in a real Chromium, checked against the native program's headless runs of
// the same keys on the same pictures: the same emulated machine, so the same pixels.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { driveFolder, expectedScreen, fourColourGif, dropFiles, nativeRun, openPage, untilEnded } from './support.mjs';
import { assertCanvas, close, command, page, press, session } from './page_session.mjs';

const samples = driveFolder();

// A native headless run types one key per key wait: the snapshot after the nth key of its
// script is snapshot n + 1.

const printed = run => run.stdout.replace(/\n$/, '');

test('the shell shows the files of drive C: as the native display draws them', async () => {
  const opened = await page();
  const native = nativeRun(samples, '{Esc}');
  await assertCanvas(opened, expectedScreen(native, 1), 'the shell');
  // The page as a person sees it, kept small for the README.
  if (process.env.VELMO_SCREENSHOT) {
    await opened.setViewport({ width: 880, height: 640 });
    await opened.evaluate(() => new Promise(requestAnimationFrame));
    await opened.screenshot({ path: process.env.VELMO_SCREENSHOT });
  }
  await close(opened);
});

test('a sample typed with Enter shows the native snapshot exactly, F1 the help', async () => {
  const opened = await page();
  const native = nativeRun(samples, 'SUNSET.GIF{Enter} {F1}');
  // How many pictures had been drawn as each tone started.
  await opened.evaluate(() => {
    velmo.tones = [];
    velmo.frames = [];
    window.framesAtTone = [];
    const startTone = AudioContext.prototype.createOscillator;
    AudioContext.prototype.createOscillator = function () {
      window.framesAtTone.push(velmo.frames.length);
      return startTone.call(this);
    };
  });
  const milliseconds = await command(opened, 'SUNSET.GIF');
  console.log(`# Enter to the key wait after SUNSET.GIF, first run, its 30 ms tone included: ${milliseconds} ms`);
  // The tone at the picture's end went to Web Audio, and ended; it started with the whole
  // picture on the canvas, which nothing drew again afterwards.
  assert.deepEqual(await opened.evaluate(() => velmo.tones), [2000, 0]);
  const drawn = await opened.evaluate(() => ({ atTone: window.framesAtTone, frames: velmo.frames.length,
    last: `${velmo.frames.at(-1).width}x${velmo.frames.at(-1).height}` }));
  assert.deepEqual(drawn.atTone, [drawn.frames]);
  assert.equal(drawn.last, '640x480');
  await opened.evaluate(() => { velmo.frames = null; });
  await assertCanvas(opened, expectedScreen(native, 12), 'SUNSET.GIF');
  await press(opened, ' ');
  await press(opened, 'F1');
  await assertCanvas(opened, expectedScreen(native, 14), 'the help');
  await close(opened);
});

test('a dropped GIF joins drive C: under its 8.3 alias, shows right, and its delay takes real time', async () => {
  const name = 'one second.gif';
  const picture = fourColourGif(64, 40, (x, y) => ((x >> 3) + (y >> 3)) % 4, 100);
  const opened = await page();
  await dropFiles(opened, [{ name, bytes: picture }]);
  const native = nativeRun(driveFolder({ [name]: picture }), 'ONESEC~1.GIF{Enter} {Esc}');
  await assertCanvas(opened, expectedScreen(native, 1), 'the list with the dropped picture', 5000);
  const milliseconds = await command(opened, 'ONESEC~1.GIF');
  await assertCanvas(opened, expectedScreen(native, 14), 'the dropped picture');
  assert.ok(milliseconds >= 900 && milliseconds <= 1500, `a delay of 1 s took ${milliseconds} ms`);
  await close(opened);
});

test('Esc ends the run with the banner under the canvas; the page starts again', async () => {
  const opened = await page();
  await opened.keyboard.press('Escape');
  await untilEnded(opened);
  const ended = await opened.evaluate(() => ({ status: velmo.status, text: document.getElementById('output').textContent,
    restart: getComputedStyle(document.getElementById('restart')).display !== 'none' }));
  const native = nativeRun(samples, '{Esc}');
  assert.equal(ended.status, native.status);
  assert.equal(ended.text, printed(native));
  assert.ok(ended.text.includes('Velmo V'), ended.text);
  assert.ok(ended.restart);
  await opened.click('#restart');
  await opened.waitForFunction(() => velmo.starts === 2 && velmo.waiting, { polling: 5 });
  await assertCanvas(opened, expectedScreen(native, 1), 'the shell after a restart');
  await close(opened);
});

test('Ctrl-C is Ctrl-Break', async () => {
  const opened = await page();
  await opened.keyboard.down('Control');
  await opened.keyboard.press('KeyC');
  await opened.keyboard.up('Control');
  await untilEnded(opened);
  const native = nativeRun(samples, '{Break}');
  const ended = await opened.evaluate(() => ({ status: velmo.status, text: document.getElementById('output').textContent }));
  assert.deepEqual(ended, { status: native.status, text: printed(native) });
  await close(opened);
});

test('while the screen has the focus the browser does not act on the keys the program uses', async () => {
  const opened = await page();
  // dispatchEvent is false when the page cancelled the key's default action.
  const cancelled = await opened.evaluate(() => {
    const room = document.getElementById('screen');
    const keys = [['F1', 'F1'], ['Tab', 'Tab'], ['Backspace', 'Backspace'], ['ArrowUp', 'ArrowUp'], [' ', 'Space'],
      ['F12', 'F12'], ['r', 'KeyR', true], ['c', 'KeyC', true]];
    return Object.fromEntries(keys.map(([key, code, ctrlKey]) => [`${ctrlKey ? 'Ctrl-' : ''}${code}`,
      !room.dispatchEvent(new KeyboardEvent('keydown', { key, code, ctrlKey: !!ctrlKey, bubbles: true, cancelable: true }))]));
  });
  assert.deepEqual(cancelled, { F1: true, Tab: true, Backspace: true, ArrowUp: true, Space: true, F12: false,
    'Ctrl-KeyR': false, 'Ctrl-KeyC': true });
  await close(opened);
});

test('the address opens a picture and chooses the adapter; a bad choice is refused on the page', async () => {
  const opened = await page('?adapter=vga&open=HILLS16.GIF');
  const native = nativeRun(samples, '{Esc}', ['--adapter=vga'], ['HILLS16.GIF']);
  await assertCanvas(opened, expectedScreen(native, 1), 'HILLS16.GIF at start');
  await close(opened);
  for (const [query, option] of [['?adapter=hercules', '--adapter=hercules'], ['?adapter=ega&vram=1024', '--vram=1024']]) {
    const refused = await openPage(session.chromium, session.site.address, query);
    await untilEnded(refused);
    const ended = await refused.evaluate(() => ({ status: velmo.status, text: document.getElementById('output').textContent }));
    const hostOptions = query.includes('ega') ? ['--adapter=ega', option] : [option];
    const nativeRefusal = nativeRun(samples, '{Esc}', hostOptions);
    assert.deepEqual(ended, { status: nativeRefusal.status, text: nativeRefusal.stderr.replace(/\n$/, '') }, query);
    await close(refused);
  }
});

test('an animation and an interlaced picture display progressively', async () => {
  const opened = await page();
  // A slower processor, so that decoding lasts several of the 40 ms steps of drawing.
  const session = await opened.createCDPSession();
  for (const sample of ['WEAVE.GIF', 'BOUNCE.GIF']) {
    await opened.keyboard.type(sample);
    await opened.evaluate(() => { velmo.frames = []; });
    await session.send('Emulation.setCPUThrottlingRate', { rate: 40 });
    await press(opened, 'Enter');
    await session.send('Emulation.setCPUThrottlingRate', { rate: 1 });
    // For each picture drawn before the final one, how many rows of the final one it shows.
    const shown = await opened.evaluate(() => {
      const frames = velmo.frames, final = frames.at(-1), stride = final.width * 4;
      const rows = frame => {
        let count = 0;
        for (let y = 0; y < final.height; ++y) {
          let same = true;
          for (let i = y * stride; same && i < (y + 1) * stride; ++i) same = frame.data[i] === final.data[i];
          count += same ? 1 : 0;
        }
        return count;
      };
      return { height: final.height,
        rows: frames.slice(0, -1).filter(f => f.width === final.width && f.height === final.height).map(rows) };
    });
    assert.ok(shown.rows.some(rows => rows > 0 && rows < shown.height),
      `${sample}: rows of the final picture shown before it, of ${shown.height}: ${shown.rows}`);
    await press(opened, ' ');
  }
  await close(opened);
});
