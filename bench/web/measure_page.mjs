// Measures the web page in headless Chromium, served from this machine: each load with a cold cache
// (a fresh browser profile), as a player opening the page for the first time.
//   - the first picture: from the navigation to the game's first picture on the canvas, median and
//     range of ROUNDS loads;
//   - what travels: the bytes of every file of a load, as scripts/serve_web.mjs sends them (with the
//     gzip compression a static web host applies to text and WebAssembly);
//   - a slide: the frames per second while an atom slides, from the browser's own frame times, and
//     the game's work for each frame (its drawing, composing and putting the picture);
//   - idle: the processor time the page's tasks take over 5 s in which nothing happens.
//
// usage: node bench/web/measure_page.mjs   (after scripts/build_web.sh; ROUNDS=5 by default)
import {
  cellCentre, launchBrowser, openGame, removeProfile, servePage, solutionKeys, solutionMoves,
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
  for (let round = 0; round < rounds; ++round) {
    const { context, profile } = await launchBrowser();
    try {
      const before = server.served.bytes;
      const page = await openGame(context, server.url);
      times.push(await page.evaluate(() => VelmorPage.stats.firstPictureMs));
      bytes.push(server.served.bytes - before);
    } finally {
      await context.close();
      removeProfile(profile);
    }
  }
  return { times, bytes };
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
  const { times, bytes } = await firstPictures(server);
  console.log(`first picture after navigation, cold cache: ${summary(times, 'ms')} over ${times.length} loads`);
  const files = server.served.requests.slice(0, server.served.requests.length / rounds).map((r) => `${r.path} ${r.bytes}`);
  console.log(`transferred for one load: ${median(bytes)} bytes (${files.join(', ')})`);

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
