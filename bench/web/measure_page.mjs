// Measures the web page in headless Chromium, served from this machine: each load with a cold cache
// (a fresh browser profile), as a player opening the page for the first time.
//   - the first picture: from the navigation to the game's first picture on the canvas, median and
//     range of ROUNDS loads, and when the steps before it were done (the pack fetched and unzipped,
//     the program compiled, the files in place, the game's startup run);
//   - what travels: the bytes of every file of a load, as scripts/serve_web.mjs sends them (with the
//     gzip compression a static web host applies to text and WebAssembly);
//   - a slide: the frames per second while an atom slides three cells, from the browser's own frame
//     times, and the game's work for each frame (its drawing and composing the picture, from the
//     frame's start to the moment it hands the picture to the page);
//   - idle: the processor time the page's tasks take over 5 s in which nothing happens.
//
// usage: node bench/web/measure_page.mjs   (after scripts/build_web.sh; ROUNDS=5 by default)
// The machine's load average is printed with the figures: other work stretches every one of them.
import os from 'node:os';
import {
  launchBrowser, openGame, removeProfile, servePage,
} from '../../tests/web/harness.mjs';

const rounds = Number(process.env.ROUNDS || 5);

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function summary(values, unit, digits = 0) {
  const sorted = [...values].sort((a, b) => a - b);
  return `${median(sorted).toFixed(digits)} ${unit} (${sorted[0].toFixed(digits)} to ${sorted[sorted.length - 1].toFixed(digits)})`;
}

// Each load's time to the first picture and the bytes the server sent for it.
async function firstPictures(server) {
  const times = [];
  const bytes = [];
  const steps = [];
  for (let round = 0; round < rounds; ++round) {
    const { context, profile } = await launchBrowser();
    try {
      const before = server.served.bytes;
      const page = await openGame(context, server.url);
      const stats = await page.evaluate(() => VelmorPage.stats);
      times.push(stats.firstPictureMs);
      steps.push({ ...stats.marks, picture: stats.firstPictureMs });
      bytes.push(server.served.bytes - before);
    } finally {
      await context.close();
      removeProfile(profile);
    }
  }
  return { times, bytes, steps };
}

// On level 1 as it starts, the hydrogen atom of row 2, column 5 slides left across three cells to
// the wall: the browser's frame times and the game's work for each frame are recorded meanwhile.
async function slide(server) {
  const { context, profile } = await launchBrowser();
  try {
    const page = await openGame(context, server.url);
    for (const key of ['Enter', 'ArrowRight', 'ArrowRight', 'ArrowRight', 'Enter']) await page.keyboard.press(key);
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
    await page.keyboard.press('ArrowLeft');
    await page.waitForFunction(() => VelmorPage.idle(), null, { polling: 'raf', timeout: 60000 });
    return await page.evaluate(async () => {
      // The frame that shows the last picture is recorded by the watch in the frame after it.
      await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
      cancelAnimationFrame(window.benchWatch);
      // The frames from the first picture of the slide to its last.
      const last = VelmorPage.stats.pictures;
      const frames = window.benchFrames.filter((frame) => frame.pictures > window.benchPictures && frame.pictures <= last);
      const end = frames.findIndex((frame) => frame.pictures === last);
      const slideFrames = frames.slice(0, end + 1);
      const intervals = [];
      for (let i = 1; i < slideFrames.length; ++i) intervals.push(slideFrames[i].time - slideFrames[i - 1].time);
      return { intervals, work: VelmorPage.stats.frameWorkMs.slice(), frames: slideFrames.length, pictures: last - window.benchPictures };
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
  console.log(`load average at the start: ${os.loadavg().map((value) => value.toFixed(2)).join(' ')}`);
  const { times, bytes, steps } = await firstPictures(server);
  console.log(`first picture after navigation, cold cache: ${summary(times, 'ms')} over ${times.length} loads`);
  // Where the time of a load goes, as medians of the moments each step was done.
  const names = ['fetched', 'unzipped', 'compiled', 'files', 'created', 'picture'];
  console.log(`  medians: ${names.map((name) => `${name} ${median(steps.map((step) => step[name])).toFixed(0)} ms`).join(', ')}`);
  const files = server.served.requests.slice(0, server.served.requests.length / rounds).map((r) => `${r.path} ${r.bytes}`);
  console.log(`transferred for one load: ${median(bytes)} bytes (${files.join(', ')})`);

  const result = await slide(server);
  const fps = 1000 / median(result.intervals);
  const work = [...result.work].sort((a, b) => a - b);
  console.log(`a slide across three cells: ${result.pictures} pictures in ${result.frames} frames; ` +
    `frame interval ${summary(result.intervals, 'ms', 1)}, ${fps.toFixed(1)} frames per second`);
  console.log(`the game's work per frame: ${summary(work, 'ms', 2)}, 90th percentile ${work[Math.floor(work.length * 0.9)].toFixed(2)} ms, over ${work.length} frames`);

  const quiet = await idle(server);
  console.log(`idle 5 s: the page's tasks took ${quiet.taskMs.toFixed(1)} ms of processor time (script ${quiet.scriptMs.toFixed(1)} ms)`);
  console.log(`load average at the end: ${os.loadavg().map((value) => value.toFixed(2)).join(' ')}`);
} finally {
  await server.close();
}
