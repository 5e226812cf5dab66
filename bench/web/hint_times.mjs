// The page's hint times against the desktop's, in the same run on the same positions: the
// desktop's BM_HintsAlongRandomPlay (bench/solver/hint_bench.cpp) measures its positions along
// random play of every level and writes them with its own results; then the page's hint worker,
// in headless Chromium, is asked the same questions (five seconds each, as the game asks them),
// one level after the other on each of PAGES pages at once (the desktop measures three levels
// at a time, one thread each). A hint counts as proven within a time when it proves the count
// (or that no way is left) and its answer has come back to the page by then.
//
// usage: node bench/web/hint_times.mjs [POSITIONS_FILE]
//   (after scripts/build_web.sh and the native build's velmor_solver_bench; PAGES=3 by default)
//   With POSITIONS_FILE, an earlier run's list (VELMOR_HINT_POSITIONS of the desktop bench) and
//   the desktop's results in it are taken instead of measuring the desktop again.
// Goals: proven within 1 s for at least 95 % of the positions, within 5 s for all of them.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { NATIVE_BUILD, launchBrowser, openGame, removeProfile, servePage } from '../../tests/web/harness.mjs';

const pages = Number(process.env.PAGES || 3);

function desktopRun() {
  const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'velmor-hints-')), 'positions.json');
  const bench = path.join(NATIVE_BUILD, 'bench/solver/velmor_solver_bench');
  console.log(`desktop: ${bench} --benchmark_filter=BM_HintsAlongRandomPlay`);
  const result = spawnSync(bench, ['--benchmark_filter=BM_HintsAlongRandomPlay'], {
    env: { ...process.env, VELMOR_HINT_POSITIONS: file }, encoding: 'utf8', stdio: ['ignore', 'inherit', 'pipe'],
  });
  if (result.status !== 0 || !fs.existsSync(file)) throw new Error(`the desktop bench failed (${result.status}): ${result.stderr}`);
  return file;
}

function share(list, limit) {
  return list.filter((entry) => entry.proven && entry.seconds <= limit).length / list.length;
}

function percent(value) {
  return `${(100 * value).toFixed(1)} %`;
}

const positionsFile = process.argv[2] || desktopRun();
const positions = JSON.parse(fs.readFileSync(positionsFile, 'utf8'));

// Whole levels to each page, so that a page's worker keeps a level's tables from one of its
// positions to the next as the desktop's engine does.
const levels = [...new Set(positions.map((entry) => entry.level))];
const queues = Array.from({ length: pages }, () => []);
levels.forEach((level, i) => queues[i % pages].push(...positions.filter((entry) => entry.level === level)));

const server = await servePage();
const measured = [];
try {
  await Promise.all(queues.map(async (queue) => {
    const { context, profile } = await launchBrowser();
    try {
      const page = await openGame(context, server.url);
      for (const entry of queue) {
        const { ms, failed, text } = await page.evaluate(async (bytes) => {
          const start = performance.now();
          const reply = await VelmorPage.hintAnswer(bytes);
          return { ms: performance.now() - start, ...reply };
        }, entry.question);
        if (failed) throw new Error(`level ${entry.level}: the worker failed: ${text}`);
        const status = text.split('\n')[1].split(' ')[0];
        measured.push({ level: entry.level, onPath: entry.onPath, proven: status === 'proven' || status === 'no-way', seconds: ms / 1000 });
      }
    } finally {
      await context.close();
      removeProfile(profile);
    }
  }));
} finally {
  await server.close();
}

const onPath = positions.filter((entry) => entry.onPath).length;
console.log(`${positions.length} positions (${onPath} on an optimal path, ${positions.length - onPath} off every one), ${pages} pages at a time`);
console.log('| where | proven within 1 s | proven within 5 s | slowest |');
console.log('|---|---|---|---|');
for (const [where, list] of [['desktop (BM_HintsAlongRandomPlay)', positions], ['page (hint worker, headless Chromium)', measured]]) {
  const slowest = Math.max(...list.map((entry) => entry.seconds));
  console.log(`| ${where} | ${percent(share(list, 1))} | ${percent(share(list, 5))} | ${slowest.toFixed(2)} s |`);
}
const late = measured.filter((entry) => !(entry.proven && entry.seconds <= 1)).map((entry) => entry.level).sort((a, b) => a - b);
console.log(`page: not proven within 1 s on levels ${[...new Set(late)].join(', ') || 'none'}`);
