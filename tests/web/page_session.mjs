// What each file of the page's tests shares: one server and one Chromium for the file,
// pages opened and closed with their console checked, keys pressed as the program takes
// them, the canvas compared with native snapshots.
import assert from 'node:assert/strict';
import { after, before } from 'node:test';
import { canvasShows, launchBrowser, openPage, removeTemporaryFolders, serve, untilKeyWait } from './support.mjs';

export const session = {};

before(async () => {
  session.site = await serve();
  session.chromium = await launchBrowser();
});

after(async () => {
  await session.chromium.close();
  await session.site.stop();
  removeTemporaryFolders();
});

// A page at `query` once the program waits for its first key (openPage's options).
export async function page(query = '', options = {}) {
  const opened = await openPage(session.chromium, session.site.address, query, options);
  await untilKeyWait(opened, 1).catch(() => {});
  return opened;
}

export async function close(opened) {
  assert.deepEqual(opened.problems, [], 'no console errors');
  await opened.close();
}

export async function assertCanvas(opened, expected, what, withinMs = 1500) {
  const difference = await canvasShows(opened, expected, withinMs);
  assert.equal(difference.count, 0, `${what}: ${JSON.stringify(difference)}`);
}

// Presses `key` (or does `pressing`) once the program has taken the keys before it and
// waits for a key again; the milliseconds from the press to that key wait.
export async function press(opened, key, pressing = () => opened.keyboard.press(key)) {
  await opened.waitForFunction(() => velmo.waiting && velmo.pendingKeys() === 0, { polling: 5 });
  const waits = await opened.evaluate(() => velmo.keyWaits);
  const start = Date.now();
  await pressing();
  await untilKeyWait(opened, waits + 1);
  return Date.now() - start;
}

// Types `text` and Enter; the milliseconds from Enter to the next key wait.
export async function command(opened, text) {
  await opened.keyboard.type(text);
  return press(opened, 'Enter');
}
