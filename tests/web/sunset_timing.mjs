// node tests/web/sunset_timing.mjs BUILD-WEB...: the time from Enter to the final picture of
// SUNSET.GIF on each built page in Chromium, twelve times in one page (the command stays on
// the command line), the first four left out: the browser compiles the hot code better
// after a while.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { launchBrowser, removeTemporaryFolders, untilKeyWait } from './support.mjs';

function serve(root) {
  const server = http.createServer((request, response) => {
    const name = new URL(request.url, 'http://localhost').pathname;
    fs.readFile(path.join(root, name === '/' ? 'index.html' : name), (error, data) => {
      response.writeHead(error ? 404 : 200, { 'Content-Type': name.endsWith('.wasm') ? 'application/wasm' : name.endsWith('.js') ? 'text/javascript' : 'text/html' });
      response.end(data);
    });
  });
  return new Promise(resolve => server.listen(0, '127.0.0.1', () => resolve([server, `http://127.0.0.1:${server.address().port}/`])));
}

const median = values => {
  const sorted = values.slice(4).sort((a, b) => a - b);
  return `${sorted[Math.floor(sorted.length / 2)].toFixed(1)} ms (${sorted[0].toFixed(1)} to ${sorted.at(-1).toFixed(1)})`;
};

const browser = await launchBrowser();
for (const root of process.argv.slice(2)) {
  const [server, address] = await serve(root);
  const page = await browser.newPage();
  await page.goto(address);
  await untilKeyWait(page, 1);
  const times = [];
  await page.keyboard.type('SUNSET.GIF');
  for (let run = 0; run < 12; ++run) {
    await page.waitForFunction(() => velmo.waiting && velmo.pendingKeys() === 0, { polling: 1 });
    times.push(await page.evaluate(() => new Promise(resolve => {
      const start = performance.now(), waits = velmo.keyWaits;
      velmo.frames = [];
      const check = () => {
        if (!velmo.waiting || velmo.keyWaits === waits) return setTimeout(check, 1);
        const drawn = velmo.frames.at(-1).time;
        velmo.frames = null;
        resolve(drawn - start);
      };
      document.getElementById('canvas').dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', code: 'Enter', bubbles: true }));
      check();
    })));
    const waits = await page.evaluate(() => velmo.keyWaits);
    await page.keyboard.press(' ');
    await untilKeyWait(page, waits + 1);
  }
  console.log(`${root}: Enter to the final picture ${median(times)}`);
  await page.close();
  server.close();
}
await browser.close();
removeTemporaryFolders();
