// The page's first picture against a floor: a page that shows nothing but one 692 x 533 PNG (the
// game's own first picture, from the headless driver), served by the same server in the same run,
// each load with a cold cache (a fresh browser profile).
//   - the time from the navigation to the first picture on screen, median of ROUNDS loads, on the
//     machine's own link and on a link throttled through the DevTools protocol to 1.5 Mbit/s each
//     way with 500 ms of latency;
//   - the bytes that arrived before the first picture (the resource timings' transfer sizes of
//     everything whose response ended before it);
//   - the same on the machine's own link for a second visit in the same profile, from what the
//     first visit left (the service worker's copy and the browser's cache of the compiled program).
//
// usage: node bench/web/first_picture.mjs   (after scripts/build_web.sh; ROUNDS=5 by default)
// Goals: at most 3 times the floor's time, at most 600 KB before the first picture, and within
// 5 s on the throttled link.
import os from 'node:os';

import { headlessShot, launchBrowser, removeProfile, servePage } from '../../tests/web/harness.mjs';

const rounds = Number(process.env.ROUNDS || 5);
const THROTTLED = { offline: false, latency: 500, downloadThroughput: 1.5e6 / 8, uploadThroughput: 1.5e6 / 8 };

const FLOOR_HTML = `<!doctype html><html><head><meta charset="utf-8"><title>floor</title></head>
<body style="margin:0;background:#000"><img id="shot" src="floor.png" width="692" height="533" alt="">
<script>
  document.getElementById('shot').decode().then(function () {
    requestAnimationFrame(function () { window.floorShown = performance.now(); });
  });
</script></body></html>`;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// One cold load (or, `again`, the second visit after one): the time of its first picture and the
// bytes that came before it.
async function load(url, throttled, shownAt, again = false) {
  const { context, profile } = await launchBrowser();
  try {
    const page = await context.newPage();
    if (throttled) {
      const session = await context.newCDPSession(page);
      await session.send('Network.enable');
      await session.send('Network.emulateNetworkConditions', THROTTLED);
    }
    await page.goto(url, { waitUntil: 'commit' });
    await page.waitForFunction(shownAt, null, { timeout: 120000, polling: 50 });
    if (again) {
      // A second visit, once the first has had time to keep everything (the service worker's copy,
      // the browser's cache of the compiled program): the page opened anew in the same profile.
      await page.waitForTimeout(4000);
      await page.goto(url, { waitUntil: 'commit' });
      await page.waitForFunction(shownAt, null, { timeout: 120000, polling: 50 });
    }
    return await page.evaluate((source) => {
      const shown = new Function(`return (${source})();`)();
      const entries = performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource'));
      const bytes = entries.filter((entry) => entry.responseEnd <= shown).reduce((sum, entry) => sum + entry.transferSize, 0);
      // Where the game's start went: each file's arrival and the page's own steps.
      const steps = {};
      for (const entry of entries) steps[`${entry.name.split('/').pop().replace(/-[0-9a-f]{12}\./, '.') || 'page'} arrived`] = entry.responseEnd;
      if (window.VelmorPage) Object.assign(steps, VelmorPage.stats.marks);
      return { ms: shown, bytes, steps };
    }, shownAt.toString());
  } finally {
    await context.close();
    removeProfile(profile);
  }
}

// The median time of each step that every load of the page took before its first picture, in
// the order of those times: compiled (the program instantiated), fetched and unzipped (the game's
// pack), files (the files in place, the program starting), created (the game's startup done).
function steps(loads) {
  const names = Object.keys(loads[0].steps).filter((name) => loads.every((load) => load.steps[name] !== undefined && load.steps[name] <= load.ms));
  return names.map((name) => [name, median(loads.map((load) => load.steps[name]))]).sort((a, b) => a[1] - b[1])
    .map(([name, ms]) => `${name} ${ms.toFixed(0)}`).join(', ') + `, first picture ${median(loads.map((load) => load.ms)).toFixed(0)}`;
}

const gameShown = () => (window.VelmorPage && VelmorPage.stats.pictures > 0 ? VelmorPage.stats.firstPictureMs : 0);
const floorShown = () => window.floorShown || 0;

const server = await servePage(undefined, { '/floor.html': Buffer.from(FLOOR_HTML), '/floor.png': headlessShot([]) });
try {
  console.log(`load average at the start: ${os.loadavg().map((v) => v.toFixed(2)).join(' ')}; ${rounds} cold loads each`);
  for (const [throttled, again] of [[false, false], [true, false], [false, true]]) {
    const results = { game: [], floor: [] };
    // The two pages take turns, so that what else the machine does falls on both alike.
    for (let round = 0; round < rounds; ++round) {
      results.game.push(await load(server.url, throttled, gameShown, again));
      results.floor.push(await load(`${server.url}floor.html`, throttled, floorShown, again));
    }
    const game = median(results.game.map((r) => r.ms));
    const floor = median(results.floor.map((r) => r.ms));
    const link = (throttled ? 'throttled link (1.5 Mbit/s, 500 ms)' : 'local link') + (again ? ', second visit' : '');
    console.log(`${link}: first picture ${game.toFixed(0)} ms (${results.game.map((r) => r.ms.toFixed(0)).join(', ')}), ` +
      `floor ${floor.toFixed(0)} ms (${results.floor.map((r) => r.ms.toFixed(0)).join(', ')}): ${(game / floor).toFixed(2)} times the floor's`);
    console.log(`${link}: bytes before the first picture ${median(results.game.map((r) => r.bytes))}, floor ${median(results.floor.map((r) => r.bytes))}`);
    console.log(`${link}: the game's steps, median ms after the navigation: ${steps(results.game)}`);
  }
  console.log(`load average at the end: ${os.loadavg().map((v) => v.toFixed(2)).join(' ')}`);
} finally {
  await server.close();
}
