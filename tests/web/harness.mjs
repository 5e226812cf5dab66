// What the browser tests and the page's measurements share: a static server for the page on
// 127.0.0.1, the system's Chromium started headless with a profile of its own, reading the game's
// canvas, and the headless backend's picture of the same game for comparison.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { chromium } from 'playwright-core';

import { servePage as serveFolder } from '../../scripts/serve_web.mjs';

export const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const WIDTH = 692;
export const HEIGHT = 533;

// Where the page, the system's Chromium and the native build are; the test command passes them.
export const PAGE_DIR = process.env.VELMOR_WEB_DIR || path.join(ROOT, 'build-web');
export const NATIVE_BUILD = process.env.VELMOR_NATIVE_BUILD || path.join(ROOT, 'build');
export const CHROMIUM = process.env.VELMOR_CHROMIUM || '/usr/bin/chromium';

// Headless, without a sandbox (the tests may run as root), without a GPU, and without any of
// Chromium's own traffic: this machine reaches nothing but itself.
export const CHROMIUM_FLAGS = [
  '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
];

// The page's own server (scripts/serve_web.mjs) on a free port; `replace` maps a path of the page
// to the bytes served in its place.
export function servePage(dir = PAGE_DIR, replace = {}) {
  return serveFolder(dir, { replace });
}

// Chromium with a fresh profile of its own, or the one given (to start the browser again on the
// same profile), with Playwright's further context options. Returns the context and the profile's
// folder.
export async function launchBrowser(profile, options = {}) {
  const dir = profile || fs.mkdtempSync(path.join(os.tmpdir(), 'velmor-chromium-'));
  const context = await chromium.launchPersistentContext(dir, {
    ...options,
    executablePath: CHROMIUM,
    headless: true,
    args: CHROMIUM_FLAGS,
    // Room for the picture at its own size beside the page's commands.
    viewport: { width: 1024, height: 720 },
  });
  return { context, profile: dir };
}

export function removeProfile(profile) {
  fs.rmSync(profile, { recursive: true, force: true });
}

// Runs body(context, profile) in a browser that `launched` (launchBrowser's or launchDevice's
// promise) starts, and closes it and removes its profile afterwards, so that no test sees
// another's stored scores.
export async function withProfile(launched, body) {
  const { context, profile } = await launched;
  try {
    await body(context, profile);
  } finally {
    await context.close().catch(() => {});
    removeProfile(profile);
  }
}

// Waits until the game has handled everything queued and waits for more.
export async function waitIdle(page) {
  await page.waitForFunction(() => VelmorPage.idle(), null, { polling: 'raf', timeout: 60000 });
}

// Opens the page and waits until the game has put its first picture on the canvas.
export async function openGame(context, url) {
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(String(error)));
  page.problems = problems;
  await page.goto(url);
  await page.waitForFunction(() => window.VelmorPage && VelmorPage.stats.pictures > 0, null, { polling: 'raf' });
  return page;
}

// The names the build gave the page's hashed files: { js, wasm, game, music, worker }.
export function pageFiles(dir = PAGE_DIR) {
  return JSON.parse(fs.readFileSync(path.join(dir, 'velmor-files.json'), 'utf8'));
}

// Chromium as a phone (390 x 844 at three device pixels a CSS pixel, with touch) or a tablet
// (820 x 1180 at two), upright or turned: a context of its own on a fresh profile.
export const DEVICES = {
  phone: { width: 390, height: 844, deviceScaleFactor: 3 },
  tablet: { width: 820, height: 1180, deviceScaleFactor: 2 },
};
export async function launchDevice(device, landscape = false, profile) {
  const dir = profile || fs.mkdtempSync(path.join(os.tmpdir(), 'velmor-chromium-'));
  const { width, height, deviceScaleFactor } = DEVICES[device];
  const context = await chromium.launchPersistentContext(dir, {
    executablePath: CHROMIUM,
    headless: true,
    args: CHROMIUM_FLAGS,
    viewport: landscape ? { width: height, height: width } : { width, height },
    deviceScaleFactor,
    isMobile: true,
    hasTouch: true,
  });
  return { context, profile: dir };
}

// A swipe of a finger on the page, from (x, y) in CSS pixels by (dx, dy), in a few steps, as the
// touch screen reports it.
export async function swipe(page, x, y, dx, dy) {
  const session = await page.context().newCDPSession(page);
  try {
    const point = (f) => [{ x: x + dx * f, y: y + dy * f, id: 1 }];
    await session.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point(0) });
    for (const f of [0.25, 0.5, 0.75, 1]) await session.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: point(f) });
    await session.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  } finally {
    await session.detach();
  }
}

// Where a pixel of the game's picture is on the page, in CSS pixels.
export async function picturePoint(page, x, y) {
  const box = await page.locator('#screen').boundingBox();
  return { x: box.x + (x + 0.5) * box.width / WIDTH, y: box.y + (y + 0.5) * box.height / HEIGHT };
}

// The game's picture (692 x 533, before the page enlarges it) as RGBA bytes.
export async function canvasPixels(page) {
  const base64 = await page.evaluate(() => {
    const data = VelmorPage.pictureContext().getImageData(0, 0, 692, 533).data;
    let text = '';
    for (let i = 0; i < data.length; i += 0x8000) text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    return btoa(text);
  });
  return new Uint8Array(Buffer.from(base64, 'base64'));
}

// A PNG picture's pixels as RGBA bytes, decoded by the browser without any colour conversion.
export async function pngPixels(page, png) {
  const base64 = await page.evaluate(async (png) => {
    const bytes = Uint8Array.from(atob(png), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }), {
      colorSpaceConversion: 'none', premultiplyAlpha: 'none',
    });
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    const data = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
    let text = '';
    for (let i = 0; i < data.length; i += 0x8000) text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    return btoa(text);
  }, png.toString('base64'));
  return new Uint8Array(Buffer.from(base64, 'base64'));
}

// How two pictures differ: the number of pixels and the first one, or null when they are equal.
export function pictureDifference(a, b) {
  if (a.length !== b.length) return { count: -1, first: `sizes ${a.length} and ${b.length}` };
  let count = 0;
  let first = null;
  for (let i = 0; i < a.length; i += 4) {
    if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) {
      count += 1;
      if (first === null) {
        const pixel = i / 4;
        first = `(${pixel % WIDTH}, ${Math.floor(pixel / WIDTH)}): ${[a[i], a[i + 1], a[i + 2]]} against ${[b[i], b[i + 1], b[i + 2]]}`;
      }
    }
  }
  return count === 0 ? null : { count, first };
}

// A fresh game directory as the desktop game plays in, from the native build.
export function makeGameDir() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'velmor-game-'));
  const result = spawnSync('bash', [path.join(ROOT, 'scripts/prepare_game_dir.sh'), NATIVE_BUILD, dir], { encoding: 'utf8' });
  if (result.status !== 0) throw new Error(`prepare_game_dir.sh failed: ${result.stderr}`);
  return dir;
}

// Runs the headless driver's commands in a fresh game directory and returns the PNG of the final
// picture (the driver's `shot`).
export function headlessShot(commands) {
  const dir = makeGameDir();
  try {
    const shot = path.join(dir, 'shot.png');
    const driver = path.join(NATIVE_BUILD, 'tools/headless/velmor-headless');
    const script = commands.concat([`shot ${shot}`]).join('\n') + '\n';
    const result = spawnSync(driver, [], { cwd: dir, input: script, encoding: 'utf8' });
    if (result.status !== 0 || !fs.existsSync(shot)) {
      throw new Error(`velmor-headless failed (${result.status}): ${result.stderr}`);
    }
    return fs.readFileSync(shot);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// The driver's commands that play a level's stored solution by keys (scripts/solution_keys.sh).
export function solutionKeys(level) {
  const result = spawnSync('bash', [path.join(ROOT, 'scripts/solution_keys.sh'), path.join(ROOT, 'data/solutions.txt'), String(level)], { encoding: 'utf8' });
  if (result.status !== 0) throw new Error(`solution_keys.sh failed: ${result.stderr}`);
  return result.stdout.trim().split('\n');
}

// The stored moves of a level, as { row, col, dir }.
export function solutionMoves(level) {
  const line = fs.readFileSync(path.join(ROOT, 'data/solutions.txt'), 'utf8').split('\n')
    .find((text) => text.split(/\s+/)[0] === String(level) && text.split(/\s+/)[1] !== 'bound');
  return line.trim().split(/\s+/).slice(2).map((move) => {
    const [, row, col, dir] = /^r(\d+)c(\d+)([UDLR])$/.exec(move);
    return { row: Number(row), col: Number(col), dir };
  });
}

// The board's geometry: the middle of cell (row, col) in client pixels.
export function cellCentre(row, col) {
  return { x: 36 * col + 140 + 18, y: 36 * row - 30 + 18 };
}

// The driver's name of a key as the page's keyboard knows it.
const KEY_NAMES = { Up: 'ArrowUp', Down: 'ArrowDown', Left: 'ArrowLeft', Right: 'ArrowRight', Esc: 'Escape', PgUp: 'PageUp', PgDn: 'PageDown', Ctrl: 'Control' };
export function pageKey(name) {
  return KEY_NAMES[name] || name;
}

// Presses a key as a layout other than the US one types it: `code` is the key's place, `key` the
// character the layout puts there (the letter er on the place of H, on a Russian layout).
export async function pressLayoutKey(page, code, key, windowsCode) {
  const session = await page.context().newCDPSession(page);
  try {
    const event = { code, key, windowsVirtualKeyCode: windowsCode, nativeVirtualKeyCode: windowsCode };
    await session.send('Input.dispatchKeyEvent', { type: 'keyDown', text: key, unmodifiedText: key, ...event });
    await session.send('Input.dispatchKeyEvent', { type: 'keyUp', ...event });
  } finally {
    await session.detach();
  }
}

// Clicks at a pixel of the game's picture, wherever the page has put and enlarged it.
export async function clickPicture(page, x, y, button = 'left') {
  const box = await page.locator('#screen').boundingBox();
  await page.mouse.click(box.x + (x + 0.5) * box.width / WIDTH, box.y + (y + 0.5) * box.height / HEIGHT, { button });
}

// The score file as the game directory in the page holds it, and as the browser's storage keeps it.
export async function pageScoreFile(page) {
  return page.evaluate(() => new TextDecoder('windows-1251').decode(FS.readFile('/velmor/VELMORRES.TXT')));
}
export async function storedScoreFile(page) {
  return storedFile(page, 'VELMORRES.TXT');
}
// Any of the game's files as the browser's storage keeps it (VELMORSAVE.TXT, the progress), or null.
export async function storedFile(page, name) {
  return page.evaluate((name) => new Promise((resolve, reject) => {
    const request = indexedDB.open('velmor', 1);
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const get = request.result.transaction('files').objectStore('files').get(name);
      get.onsuccess = () => {
        request.result.close();
        resolve(get.result ? new TextDecoder('windows-1251').decode(get.result) : null);
      };
      get.onerror = () => reject(get.error);
    };
  }), name);
}
