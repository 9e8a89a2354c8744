// What the web page's tests stand on: a file server for the built page, Chromium driven by
// puppeteer-core, the native program's headless runs as the reference, PNG files read back.
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';

export const webPage = path.resolve(process.env.VELMO_WEB_PAGE || 'build-web-page');
const native = process.env.VELMO_NATIVE;
const textReference = process.env.VELMO_TEXT_REFERENCE;
export const sampleDirectory = path.join(webPage, 'samples');

// Every folder the tests make, for removeTemporaryFolders at the end.
const temporaryFolders = [];
function temporaryFolder(prefix) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), prefix));
  temporaryFolders.push(folder);
  return folder;
}
export function removeTemporaryFolders() {
  for (const folder of temporaryFolders.splice(0)) fs.rmSync(folder, { recursive: true, force: true });
}

const contentTypes = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json', '.svg': 'image/svg+xml', '.png': 'image/png', '.gif': 'image/gif' };

// Serves the folder `root` on a free local port, as any plain file server would; stop()
// closes it with its open connections, as a server that has gone away.
export async function serve(root = webPage) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    const file = path.join(root, path.normalize(name.endsWith('/') ? `${name}index.html` : name));
    fs.readFile(file, (error, data) => {
      if (error || !file.startsWith(root)) {
        response.writeHead(404);
        response.end();
        return;
      }
      response.writeHead(200, { 'Content-Type': contentTypes[path.extname(file)] || 'application/octet-stream' });
      response.end(data);
    });
  });
  await new Promise(resolve => server.listen(0, '127.0.0.1', resolve));
  const stop = () => new Promise(resolve => {
    server.close(resolve);
    server.closeAllConnections();
  });
  return { server, stop, address: `http://127.0.0.1:${server.address().port}/` };
}

// The installed Chromium, headless, with a profile of its own and no network of its own.
export async function launchBrowser() {
  const profile = temporaryFolder('velmo-chromium-');
  const args = ['--headless=new', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`];
  // Chromium's sandbox cannot start as root.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true, args,
    defaultViewport: { width: 1600, height: 1300 } });
  return browser;
}

// A fresh page at `query` that notes every console error and page error in `problems`,
// in a browser context of its own (its own storage, cache and service workers) unless
// `defaultContext` is set (which the browser treats as a profile: apps install there
// only). `setUp` runs on the page before it loads. Closing the page closes its context.
export async function openPage(browser, address, query = '', { setUp = async () => {}, defaultContext = false } = {}) {
  const context = defaultContext ? browser.defaultBrowserContext() : await browser.createBrowserContext();
  const page = await context.newPage();
  page.problems = [];
  page.on('console', message => { if (message.type() === 'error') page.problems.push(message.text()); });
  page.on('pageerror', error => page.problems.push(error.message));
  if (!defaultContext) page.close = () => context.close();
  await setUp(page);
  await page.goto(address + query);
  return page;
}

// Drops files on the page as a person would and waits until the page has dealt with them.
// Each is { name, bytes } or { name, size, header }: `size` bytes of noise made in the page,
// starting with the text `header`.
export async function dropFiles(page, files) {
  const additions = await page.evaluate(() => velmo.additions);
  await page.evaluate(files => {
    const transfer = new DataTransfer();
    for (const { name, base64, size, header } of files) {
      let bytes;
      if (base64 !== undefined) {
        bytes = Uint8Array.from(atob(base64), c => c.charCodeAt(0));
      } else {
        bytes = new Uint8Array(size);
        for (let i = 0, seed = 1; i < size; ++i) {
          seed = (Math.imul(seed, 1103515245) + 12345) >>> 0;
          bytes[i] = seed >>> 24;
        }
        bytes.set(new TextEncoder().encode(header || ''));
      }
      transfer.items.add(new File([bytes], name, { type: 'image/gif' }));
    }
    const target = document.getElementById('screen');
    target.dispatchEvent(new DragEvent('dragover', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    target.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, files.map(file => (file.bytes ? { name: file.name, base64: file.bytes.toString('base64') } : file)));
  await page.waitForFunction(n => velmo.additions > n, { timeout: 60000, polling: 10 }, additions);
}

// Until the run has started `count` key waits in all and waits now.
export async function untilKeyWait(page, count, timeout = 60000) {
  await page.waitForFunction(n => velmo.starts > 0 && velmo.waiting && velmo.keyWaits >= n, { timeout, polling: 5 }, count);
}

export async function untilEnded(page, timeout = 60000) {
  await page.waitForFunction(() => velmo.starts > 0 && !velmo.running, { timeout, polling: 5 });
}

export async function canvasPixels(page) {
  const { width, height, data } = await page.evaluate(() => {
    const { width, height, data: pixels } = screen.pixels();
    let text = '';
    for (let i = 0; i < pixels.length; i += 0x8000) text += String.fromCharCode(...pixels.subarray(i, i + 0x8000));
    return { width, height, data: btoa(text) };
  });
  return { width, height, rgba: Buffer.from(data, 'base64') };
}

// How many pixels differ (the first one's place in `first`); -1 when the sizes differ.
export function pixelDifference(actual, expected) {
  if (actual.width !== expected.width || actual.height !== expected.height) return { count: -1 };
  let count = 0, first = null;
  for (let i = 0; i < actual.rgba.length; i += 4) {
    if (actual.rgba[i] !== expected.rgba[i] || actual.rgba[i + 1] !== expected.rgba[i + 1] ||
        actual.rgba[i + 2] !== expected.rgba[i + 2]) {
      count += 1;
      if (!first) first = { x: (i / 4) % actual.width, y: Math.floor(i / 4 / actual.width) };
    }
  }
  return { count, first };
}

// The canvas equals `expected` within `withinMs`: a text screen's cursor blinks, so the
// canvas is looked at until it shows the phase the reference has.
export async function canvasShows(page, expected, withinMs = 1500) {
  const end = Date.now() + withinMs;
  let difference;
  do {
    difference = pixelDifference(await canvasPixels(page), expected);
    if (difference.count === 0) return difference;
    await new Promise(resolve => setTimeout(resolve, 40));
  } while (Date.now() < end);
  return difference;
}

// A PNG as RGBA pixels: 8-bit RGB or RGBA, or a palette of 1, 2, 4 or 8 bits a pixel (what
// the snapshots are when the screen has at most 256 colours).
export function readPng(file) {
  const bytes = fs.readFileSync(file);
  let offset = 8, width = 0, height = 0, depth = 8, colourType = 0, palette = null;
  const compressed = [];
  while (offset < bytes.length) {
    const length = bytes.readUInt32BE(offset), type = bytes.toString('latin1', offset + 4, offset + 8);
    const body = bytes.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      depth = body[8];
      colourType = body[9];
      const known = colourType === 3 ? [1, 2, 4, 8].includes(depth) : (colourType === 2 || colourType === 6) && depth === 8;
      if (!known || body[12] !== 0) throw new Error(`${file}: unexpected PNG`);
    } else if (type === 'PLTE') {
      palette = body;
    } else if (type === 'IDAT') {
      compressed.push(body);
    }
    offset += 12 + length;
  }
  const channels = colourType === 6 ? 4 : colourType === 2 ? 3 : 1;
  // Filters work on whole bytes: a pixel of less than a byte counts as one.
  const unit = Math.max(1, (channels * depth) >> 3), stride = Math.ceil((width * channels * depth) / 8);
  const raw = zlib.inflateSync(Buffer.concat(compressed));
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    for (let x = 0; x < stride; ++x) {
      const value = raw[y * (stride + 1) + 1 + x];
      const left = x >= unit ? rows[y * stride + x - unit] : 0;
      const up = y > 0 ? rows[(y - 1) * stride + x] : 0;
      const upLeft = x >= unit && y > 0 ? rows[(y - 1) * stride + x - unit] : 0;
      const paeth = () => {
        const estimate = left + up - upLeft;
        const [a, b, c] = [Math.abs(estimate - left), Math.abs(estimate - up), Math.abs(estimate - upLeft)];
        return a <= b && a <= c ? left : b <= c ? up : upLeft;
      };
      const predicted = [0, left, up, (left + up) >> 1, filter === 4 ? paeth() : 0][filter];
      rows[y * stride + x] = (value + predicted) & 0xFF;
    }
  }
  const rgba = Buffer.alloc(width * height * 4);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const i = y * width + x;
      if (colourType === 3) {
        const bit = x * depth, index = (rows[y * stride + (bit >> 3)] >> (8 - depth - (bit & 7))) & ((1 << depth) - 1);
        palette.copy(rgba, i * 4, index * 3, index * 3 + 3);
      } else {
        rows.copy(rgba, i * 4, y * stride + x * channels, y * stride + x * channels + 3);
      }
      rgba[i * 4 + 3] = 255;
    }
  }
  return { width, height, rgba };
}

// A folder holding the samples and `extra` files (name -> bytes), as the page's drive C: does.
export function driveFolder(extra = {}) {
  const folder = temporaryFolder('velmo-drive-');
  for (const name of fs.readdirSync(sampleDirectory)) fs.copyFileSync(path.join(sampleDirectory, name), path.join(folder, name));
  for (const [name, bytes] of Object.entries(extra)) fs.writeFileSync(path.join(folder, name), bytes);
  return folder;
}

// The native program headless on `folder` as drive C: and its working directory, typing
// `keys`, its screens kept: { shots, stdout, status }. The environment is empty, as the page's.
export function nativeRun(folder, keys, hostOptions = [], programArguments = []) {
  const shots = temporaryFolder('velmo-shots-');
  const run = spawnSync(native, ['--display=none', `--mount=C:${folder}`, `--keys=${keys}`, `--snapshot=${shots}`,
    ...hostOptions, ...programArguments], { cwd: folder, env: {}, encoding: 'latin1' });
  return { shots, stdout: run.stdout, stderr: run.stderr, status: run.status };
}

// The picture the page must show for native snapshot `number` of a run.
export function expectedScreen(run, number) {
  const base = path.join(run.shots, String(number).padStart(4, '0'));
  if (fs.existsSync(`${base}.png`)) return readPng(`${base}.png`);
  const drawn = `${base}-drawn.png`;
  execFileSync(textReference, [`${base}.txt`, drawn]);
  return readPng(drawn);
}

// A GIF of `width` x `height` in four colours, pixel (x, y) coloured pattern(x, y), with a
// delay after the image in hundredths of a second. Its LZW data restarts the code table
// every two codes, so that every code is three bits wide.
export function fourColourGif(width, height, pattern, delayHundredths) {
  const bytes = [...Buffer.from('GIF89a'), width & 255, width >> 8, height & 255, height >> 8, 0x81, 0, 0,
    0, 0, 0, 255, 255, 255, 200, 30, 30, 30, 60, 200];
  bytes.push(0x21, 0xF9, 4, 0, delayHundredths & 255, delayHundredths >> 8, 0, 0);
  bytes.push(0x2C, 0, 0, 0, 0, width & 255, width >> 8, height & 255, height >> 8, 0, 2);
  const clear = 4, stop = 5, codes = [];
  for (let i = 0; i < width * height; ++i) {
    if (i % 2 === 0) codes.push(clear);
    codes.push(pattern(i % width, Math.floor(i / width)));
  }
  codes.push(stop);
  const data = [];
  let accumulator = 0, bits = 0;
  for (const code of codes) {
    accumulator |= code << bits;
    bits += 3;
    while (bits >= 8) {
      data.push(accumulator & 255);
      accumulator >>= 8;
      bits -= 8;
    }
  }
  if (bits > 0) data.push(accumulator & 255);
  for (let i = 0; i < data.length; i += 255) {
    const block = data.slice(i, i + 255);
    bytes.push(block.length, ...block);
  }
  bytes.push(0, 0x3B);
  return Buffer.from(bytes);
}
