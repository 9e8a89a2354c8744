// Pictures added to the page's drive C:: listed at once whatever stands on the command
// line, kept across reloads until removed, and every bad file or refusing store answered
// with a note while the page keeps what it had.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { driveFolder, dropFiles, expectedScreen, fourColourGif, nativeRun, untilEnded, untilKeyWait } from './support.mjs';
import { assertCanvas, close, command, page } from './page_session.mjs';

const chequer = fourColourGif(64, 40, (x, y) => ((x >> 3) + (y >> 3)) % 4, 0);
const stripes = fourColourGif(48, 30, x => (x >> 2) % 4, 0);

// The shell's list of the samples and `extra` (name -> bytes) as the native display draws it.
const listing = (extra = {}) => expectedScreen(nativeRun(driveFolder(extra), '{Esc}'), 1);
const note = opened => opened.evaluate(() => document.getElementById('note').textContent);
const added = opened => opened.evaluate(() => [...document.querySelectorAll('#added li span')].map(span => span.textContent));

async function reload(opened) {
  await opened.reload();
  await untilKeyWait(opened, 1);
}

test('a picture dropped while a command stands on the line is listed at once, and stays after a reload', async () => {
  const opened = await page();
  await opened.keyboard.type('SUNSET.GIF');
  await dropFiles(opened, [{ name: 'chequer.gif', bytes: chequer }]);
  await assertCanvas(opened, listing({ 'chequer.gif': chequer }), 'listed at once', 5000);
  assert.equal(await note(opened), '');
  await reload(opened);
  assert.deepEqual(await added(opened), ['chequer.gif']);
  await assertCanvas(opened, listing({ 'chequer.gif': chequer }), 'listed after a reload');
  const native = nativeRun(driveFolder({ 'chequer.gif': chequer }), 'CHEQUER.GIF{Enter}{Esc}');
  await command(opened, 'CHEQUER.GIF');
  await assertCanvas(opened, expectedScreen(native, 13), 'the kept picture');
  await close(opened);
});

test('Remove takes a picture off the list at once and for the next visit; the others stay', async () => {
  const opened = await page();
  await dropFiles(opened, [{ name: 'chequer.gif', bytes: chequer }, { name: 'stripes.gif', bytes: stripes }]);
  await assertCanvas(opened, listing({ 'chequer.gif': chequer, 'stripes.gif': stripes }), 'both listed', 5000);
  await opened.click('#added summary');
  await opened.click('#added li:first-child button');
  await assertCanvas(opened, listing({ 'stripes.gif': stripes }), 'chequer.gif removed', 5000);
  await reload(opened);
  assert.deepEqual(await added(opened), ['stripes.gif']);
  await assertCanvas(opened, listing({ 'stripes.gif': stripes }), 'after a reload');
  await close(opened);
});

test('files that are no pictures the program shows are refused with a note; the page keeps what it had', async () => {
  const opened = await page();
  await dropFiles(opened, [{ name: 'chequer.gif', bytes: chequer }]);
  const cases = [
    [{ name: 'noise.gif', size: 50 * 1024 * 1024 }, /"noise\.gif" was not added: .*50\.0 MB/],
    [{ name: 'noise.bin', size: 1000 }, /"noise\.bin" was not added: it is not a GIF picture/],
    [{ name: 'empty.gif', size: 0 }, /"empty\.gif" was not added: it is not a GIF picture/],
  ];
  for (const [file, message] of cases) {
    await dropFiles(opened, [file]);
    assert.match(await note(opened), message, file.name);
  }
  assert.deepEqual(await added(opened), ['chequer.gif']);
  const native = nativeRun(driveFolder({ 'chequer.gif': chequer }), 'CHEQUER.GIF{Enter}{Esc}');
  await command(opened, 'CHEQUER.GIF');
  await assertCanvas(opened, expectedScreen(native, 13), 'the picture added before');
  await close(opened);
});

test('a broken GIF is added; the program ends on it as it does natively, and a new start still has it', async () => {
  // Codes the table does not hold yet, right at the start of the raster data.
  const broken = Buffer.from(chequer).fill(0xFF, 45, 60);
  const opened = await page();
  await dropFiles(opened, [{ name: 'broken.gif', bytes: broken }]);
  const native = nativeRun(driveFolder({ 'broken.gif': broken }), 'BROKEN.GIF{Enter}');
  await opened.keyboard.type('BROKEN.GIF');
  await opened.keyboard.press('Enter');
  await untilEnded(opened);
  const ended = await opened.evaluate(() => ({ status: velmo.status, text: document.getElementById('output').textContent }));
  assert.deepEqual(ended, { status: native.status, text: native.stdout.replace(/\n$/, '') });
  assert.equal(native.status, 255);
  await opened.click('#restart');
  await untilKeyWait(opened, 1);
  await assertCanvas(opened, listing({ 'broken.gif': broken }), 'the shell of the new start');
  await close(opened);
});

test('a name of 200 characters and one that is not valid Unicode become names the drive takes', async () => {
  const long = `${'a'.repeat(196)}.gif`;
  const opened = await page();
  // A lone surrogate stands for a file name that is not valid UTF-8: it cannot be encoded.
  await dropFiles(opened, [{ name: long, bytes: chequer }, { name: 'bad\uD800name.gif', bytes: stripes }]);
  const expected = { [long]: chequer, 'bad\uFFFDname.gif': stripes };
  await assertCanvas(opened, listing(expected), 'both listed', 5000);
  assert.deepEqual((await added(opened)).sort(), Object.keys(expected).sort());
  await reload(opened);
  await assertCanvas(opened, listing(expected), 'both kept');
  await close(opened);
});

test('a picture dropped again under its name is there once; another under a taken name gets a name of its own', async () => {
  const opened = await page();
  await dropFiles(opened, [{ name: 'SUNSET.GIF', bytes: chequer }, { name: 'stripes.gif', bytes: stripes }]);
  await dropFiles(opened, [{ name: 'stripes.gif', bytes: stripes }]);
  assert.deepEqual(await added(opened), ['SUNSET (2).GIF', 'stripes.gif']);
  await assertCanvas(opened, listing({ 'SUNSET (2).GIF': chequer, 'stripes.gif': stripes }), 'the list', 5000);
  await close(opened);
});

test('a browser that refuses the store: pictures are added and removed for this visit, and the note says so', async () => {
  const refuse = page => page.evaluateOnNewDocument(() => {
    IDBFactory.prototype.open = () => { throw new DOMException('storage is turned off', 'SecurityError'); };
  });
  const opened = await page('', { setUp: refuse });
  assert.match(await note(opened), /kept for this visit only: the browser refuses to store pictures \(storage is turned off\)/);
  await dropFiles(opened, [{ name: 'chequer.gif', bytes: chequer }]);
  assert.match(await note(opened), /Added for this visit only/);
  await assertCanvas(opened, listing({ 'chequer.gif': chequer }), 'listed all the same', 5000);
  await opened.click('#added summary');
  await opened.click('#added li button');
  await assertCanvas(opened, listing(), 'and removed all the same', 5000);
  await close(opened);
});

test('a full store: the new picture is there for this visit, the ones kept before stay kept', async () => {
  const opened = await page();
  await dropFiles(opened, [{ name: 'chequer.gif', bytes: chequer }]);
  await opened.evaluate(() => {
    IDBObjectStore.prototype.put = () => { throw new DOMException('no room', 'QuotaExceededError'); };
  });
  await dropFiles(opened, [{ name: 'stripes.gif', bytes: stripes }]);
  assert.match(await note(opened), /Added for this visit only: the browser's storage for this page is full/);
  await assertCanvas(opened, listing({ 'chequer.gif': chequer, 'stripes.gif': stripes }), 'both listed', 5000);
  await reload(opened);
  assert.deepEqual(await added(opened), ['chequer.gif']);
  await close(opened);
});
