// Measures the web page in headless Chromium, served from this machine: each load with a cold cache
// (a fresh browser profile), as a player opening the page for the first time.
//   - the first picture: from the navigation to the game's first picture on the canvas, median and
//     range of ROUNDS loads;
//   - what travels: every file of the page as served, once as it is and once with the gzip
//     compression a static web host applies to text and WebAssembly;
//   - a slide: the frames per second while an atom slides, from the browser's own frame times, and
//     the game's work for each frame (its drawing, composing and putting the picture);
//   - idle: the processor time the page's tasks take over 5 s in which nothing happens.
//
// usage: node bench/web/measure_page.mjs   (after scripts/build_web.sh; ROUNDS=5 by default)
import { gzipSync } from 'node:zlib';

import {
  PAGE_DIR, cellCentre, launchBrowser, openGame, removeProfile, servePage, solutionKeys, solutionMoves,
} from '../../tests/web/harness.mjs';
import fs from 'node:fs';
import path from 'node:path';

const rounds = Number(process.env.ROUNDS || 5);

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function summary(values, unit, digits = 0) {
  const sorted = [...values].sort((a, b) => a - b);
  return `${median(sorted).toFixed(digits)} ${unit} (${sorted[0].toFixed(digits)} to ${sorted[sorted.length - 1].toFixed(digits)})`;
}

// The bytes of the page's files as a host sends them: text and WebAssembly compressed with gzip at
// its usual level, the pack as it is (it is compressed already).
function pageBytes() {
  let plain = 0;
  let compressed = 0;
  const files = [];
  for (const name of fs.readdirSync(PAGE_DIR).sort()) {
    const bytes = fs.readFileSync(path.join(PAGE_DIR, name));
    const sent = /\.(html|js|wasm)$/.test(name) ? gzipSync(bytes, { level: 6 }).length : bytes.length;
    plain += bytes.length;
    compressed += sent;
    files.push(`${name} ${bytes.length} -> ${sent}`);
  }
  return { plain, compressed, files };
}

async function firstPictures(server) {
  const times = [];
  for (let round = 0; round < rounds; ++round) {
    const { context, profile } = await launchBrowser();
    try {
      const page = await openGame(context, server.url);
      times.push(await page.evaluate(() => VelmorPage.stats.firstPictureMs));
    } finally {
      await context.close();
      removeProfile(profile);
    }
  }
  return times;
}

// Level 1 up to its last move, then the last move (an atom sliding two cells) with the browser's
// frame times and the game's work per frame recorded.
async function slide(server) {
  const { context, profile } = await launchBrowser();
  try {
    const page = await openGame(context, server.url);
    await page.keyboard.press('Enter');
    const keys = solutionKeys(1);
    const names = { Up: 'ArrowUp', Down: 'ArrowDown', Left: 'ArrowLeft', Right: 'ArrowRight' };
    for (const command of keys.slice(0, -1)) await page.keyboard.press(names[command.split(' ')[1]] || command.split(' ')[1]);
    await page.waitForFunction(() => VelmorPage.idle(), null, { polling: 'raf', timeout: 60000 });
    await page.evaluate(() => {
      VelmorPage.stats.frameWorkMs.length = 0;
      window.benchFrames = [];
      window.benchPictures = VelmorPage.stats.pictures;
      const watch = (time) => {
        window.benchFrames.push({ time, pictures: VelmorPage.stats.pictures });
        window.benchWatch = requestAnimationFrame(watch);
      };
      window.benchWatch = requestAnimationFrame(watch);
    });
    await page.keyboard.press(names[keys[keys.length - 1].split(' ')[1]]);
    await page.waitForFunction(() => VelmorPage.stats.musicStarts >= 1, null, { timeout: 60000 });
    return await page.evaluate(() => {
      cancelAnimationFrame(window.benchWatch);
      // The frames from the first new picture up to the last one of the slide and the victory.
      const frames = window.benchFrames.filter((frame) => frame.pictures > window.benchPictures);
      const intervals = [];
      for (let i = 1; i < frames.length; ++i) intervals.push(frames[i].time - frames[i - 1].time);
      const changed = frames.filter((frame, i) => i > 0 && frame.pictures > frames[i - 1].pictures).length;
      return { intervals, work: VelmorPage.stats.frameWorkMs.slice(), frames: frames.length, changed };
    });
  } finally {
    await context.close();
    removeProfile(profile);
  }
}

// The processor time of the page's tasks over 5 s of nothing, once the caret has stopped blinking.
async function idle(server) {
  const { context, profile } = await launchBrowser();
  try {
    const page = await openGame(context, server.url);
    const session = await context.newCDPSession(page);
    await session.send('Performance.enable');
    await page.waitForTimeout(6000);
    const metric = async () => Object.fromEntries((await session.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
    const before = await metric();
    await page.waitForTimeout(5000);
    const after = await metric();
    return { taskMs: (after.TaskDuration - before.TaskDuration) * 1000, scriptMs: (after.ScriptDuration - before.ScriptDuration) * 1000 };
  } finally {
    await context.close();
    removeProfile(profile);
  }
}

const server = await servePage();
try {
  const bytes = pageBytes();
  console.log(`page files: ${bytes.files.join(', ')}`);
  console.log(`transferred: ${bytes.plain} bytes as served, ${bytes.compressed} bytes with a host's gzip (${(bytes.compressed / 1048576).toFixed(2)} MiB)`);

  const times = await firstPictures(server);
  console.log(`first picture after navigation, cold cache: ${summary(times, 'ms')} over ${times.length} loads`);

  const moves = solutionMoves(1);
  const last = moves[moves.length - 1];
  const start = cellCentre(last.row, last.col);
  const result = await slide(server);
  const fps = 1000 / median(result.intervals);
  console.log(`slide of level 1's last move (from ${start.x}, ${start.y}): ${result.changed} new pictures in ${result.frames} frames; ` +
    `frame interval ${summary(result.intervals, 'ms', 1)}, ${fps.toFixed(1)} frames per second`);
  console.log(`the game's work per frame: ${summary(result.work, 'ms', 2)} over ${result.work.length} frames`);

  const quiet = await idle(server);
  console.log(`idle 5 s: the page's tasks took ${quiet.taskMs.toFixed(1)} ms of processor time (script ${quiet.scriptMs.toFixed(1)} ms)`);
} finally {
  await server.close();
}
