// The page on every screen: the emulated screen filling the 4:3 area of the window and
// following it, the key bar of a touch screen driving the shell, and the page starting
// again without its server once it has been visited.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { driveFolder, expectedScreen, nativeRun, openPage, serve, untilKeyWait } from './support.mjs';
import { assertCanvas, close, page, press, session } from './page_session.mjs';

const samples = driveFolder();
const settle = opened => opened.evaluate(() => new Promise(resolve => requestAnimationFrame(() => requestAnimationFrame(resolve))));

// The canvas's size on the page and in its own pixels, and the window's.
const sizes = opened => opened.evaluate(() => {
  const shown = screen.canvas().getBoundingClientRect();
  return { width: shown.width, height: shown.height, pixels: [screen.canvas().width, screen.canvas().height],
    picture: [screen.pixels().width, screen.pixels().height], window: [innerWidth, innerHeight],
    whole: screen.canvas().classList.contains('whole') };
});

test('the screen fills the 4:3 area of the window and follows its size', async () => {
  const opened = await page();
  for (const [width, height] of [[1280, 800], [1024, 768], [1920, 1080], [800, 1000]]) {
    await opened.setViewport({ width, height });
    await settle(opened);
    const shown = await sizes(opened);
    // The largest 4:3 rectangle of the room under the page's bar.
    const { area } = await opened.evaluate(() => velmo.placement());
    assert.ok(Math.abs(shown.width - area.width) < 1 && Math.abs(shown.height - area.height) < 1,
      `${width}x${height}: ${shown.width}x${shown.height} in ${JSON.stringify(area)}`);
    assert.ok(Math.abs(area.width / area.height - 4 / 3) < 0.01, `${width}x${height}: 4:3, not ${JSON.stringify(area)}`);
    if (width === 1280) {
      // Against the largest 4:3 rectangle of the whole window.
      const covered = (shown.width * shown.height) / (height * 4 / 3 * height);
      assert.ok(covered >= 0.9, `${width}x${height}: ${shown.width}x${shown.height} covers ${(covered * 100).toFixed(1)}%`);
    }
    // The canvas repeats the picture's pixels in whole multiples across and down; the
    // browser's filter does the rest.
    shown.pixels.forEach((pixels, i) => assert.equal(pixels % shown.picture[i], 0, `${width}x${height}: ${shown.pixels}`));
    assert.ok(!shown.whole);
  }
  await close(opened);
});

test('?integer keeps whole multiples of the mode', async () => {
  const opened = await page('?integer');
  await opened.setViewport({ width: 1600, height: 1300 });
  await settle(opened);
  const shown = await sizes(opened);
  // The text screen is 720 pixels wide: twice 720 x 540 fits.
  assert.deepEqual([shown.width, shown.height, ...shown.pixels, shown.whole], [1440, 1080, 1440, 1080, true]);
  await close(opened);
});

test('on a phone held upright the key bar under the 4:3 screen opens the selected picture and Esc comes back', async () => {
  const phone = opened => opened.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  const opened = await page('', { setUp: phone });
  const layout = await opened.evaluate(() => {
    const box = element => element.getBoundingClientRect().toJSON();
    return { canvas: box(screen.canvas()), keys: box(document.getElementById('keys')), hidden: document.getElementById('keys').hidden };
  });
  assert.equal(layout.hidden, false, 'the key bar shows on a touch screen');
  assert.ok(layout.canvas.bottom <= layout.keys.top, `the screen above the bar: ${JSON.stringify(layout)}`);
  assert.ok(layout.canvas.width >= 380 && Math.abs(layout.canvas.width / layout.canvas.height - 4 / 3) < 0.01, JSON.stringify(layout.canvas));
  const tap = key => () => opened.tap(`#keys [data-key="${key}"]`);
  const native = nativeRun(samples, '{Down}{Down}{Enter}{Esc}{Esc}');
  await press(opened, 'ArrowDown', tap('ArrowDown'));
  await press(opened, 'ArrowDown', tap('ArrowDown'));
  await press(opened, 'Enter', tap('Enter'));
  await assertCanvas(opened, expectedScreen(native, 4), 'SUNSET.GIF, selected with the bar');
  await press(opened, 'Escape', tap('Escape'));
  await assertCanvas(opened, expectedScreen(native, 5), 'back in the shell');
  // The keyboard button brings up the on-screen keyboard's field; what it types reaches the shell.
  await opened.tap('#keyboard');
  assert.equal(await opened.evaluate(() => document.activeElement.id), 'typing');
  const typed = nativeRun(samples, 'HILLS16.GIF{Enter}{Esc}');
  await opened.keyboard.type('HILLS16.GIF');
  await press(opened, 'Enter', tap('Enter'));
  await assertCanvas(opened, expectedScreen(typed, 13), 'HILLS16.GIF, typed');
  await close(opened);
});

test('after a first visit the page starts without its server, and it can be installed', async () => {
  const own = await serve();
  try {
    const opened = await openPage(session.chromium, own.address, '', { defaultContext: true });
    await untilKeyWait(opened, 1);
    // The service worker active: it has kept the page's files.
    await opened.waitForFunction(async () => Boolean((await navigator.serviceWorker.getRegistration())?.active),
      { timeout: 15000, polling: 50 });
    const cdp = await opened.createCDPSession();
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
    await own.stop();
    await opened.reload();
    await untilKeyWait(opened, 1);
    await assertCanvas(opened, expectedScreen(nativeRun(samples, '{Esc}'), 1), 'the shell, offline');
    await close(opened);
  } finally {
    await own.stop();
  }
});
