// Hints on the page, from its hint worker: the Hint button's three steps on level 1, the worker's
// answers against the desktop solver's on a sample of positions, a position that changes while a
// hint is worked out, and a worker that does not load.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { NATIVE_BUILD, PAGE_DIR, ROOT, launchBrowser, openGame, pageFiles, servePage, solutionMoves, waitIdle, withProfile } from './harness.mjs';

let server;
const replaced = {};

before(async () => {
  assert.ok(fs.existsSync(path.join(PAGE_DIR, 'velmor.html')), `there is no page in ${PAGE_DIR}; scripts/build_web.sh makes it`);
  server = await servePage(PAGE_DIR, replaced);
});

after(async () => {
  await server.close();
});

function withBrowser(body) {
  return withProfile(launchBrowser(), body);
}

// The desktop solver's answers on a sample of positions (tests/web/hint_answers.cpp): by default
// every 4th level's start and two positions along random play from it.
function desktopAnswers(...options) {
  const tool = process.env.VELMOR_HINT_ANSWERS || path.join(NATIVE_BUILD, 'tests/web/velmor_hint_answers');
  return JSON.parse(execFileSync(tool, [path.join(ROOT, 'data/DAZODAR.TXT'), ...options], { encoding: 'utf8', maxBuffer: 1 << 26 }));
}

// The level whose start takes the desktop's search the most positions (of at most two million each).
function slowestStart() {
  const positions = (entry) => Number(entry.answer.split('\n')[1].split(' ')[2]);
  return desktopAnswers('1', '2000000', '0').reduce((most, entry) => (positions(entry) > positions(most) ? entry : most)).level;
}

// An answer's text with its seconds set to 0: the one field that depends on the machine.
function withoutSeconds(text) {
  const lines = text.split('\n');
  if (lines.length > 1) {
    const words = lines[1].split(' ');
    if (words.length === 4) words[3] = '0';
    lines[1] = words.join(' ');
  }
  return lines.join('\n');
}

async function notice(page) {
  return page.evaluate(() => (document.getElementById('notice').hidden ? '' : document.getElementById('notice').textContent));
}

// Waits until the hint on show has its answer, and returns the line under the commands.
async function awaitHint(page) {
  await page.waitForFunction(() => {
    const text = document.getElementById('notice').textContent;
    return /^Hint: /.test(text) && !/thinking/.test(text);
  }, null, { timeout: 60000 });
  return notice(page);
}

async function startPlaying(page) {
  await page.keyboard.type('Robot');
  await page.keyboard.press('Enter');
  await waitIdle(page);
}

async function pressHint(page) {
  await page.click('#controls button[data-code="F2"]');
}

// Keys and presses on the picture handed to the page all in one task, as a player's could come
// while the game is busy: [ 'F2', { row, col }, 'ArrowDown', ... ].
async function inOneTask(page, inputs) {
  await page.evaluate((inputs) => {
    const canvas = document.getElementById('screen');
    const rect = canvas.getBoundingClientRect();
    const keys = { Space: ' ' };
    for (const input of inputs) {
      if (typeof input === 'string') {
        for (const type of ['keydown', 'keyup']) {
          canvas.dispatchEvent(new KeyboardEvent(type, { code: input, key: keys[input] || input, bubbles: true }));
        }
      } else {
        // The middle of the board's cell, as the game's layout places it.
        const x = rect.left + (36 * input.col + 158 + 0.5) * rect.width / 692;
        const y = rect.top + (36 * input.row - 12 + 0.5) * rect.height / 533;
        for (const type of ['mousedown', 'mouseup']) {
          canvas.dispatchEvent(new MouseEvent(type, { clientX: x, clientY: y, button: 0, bubbles: true }));
        }
      }
    }
  }, inputs);
}

const ARROWS = { U: 'ArrowUp', D: 'ArrowDown', L: 'ArrowLeft', R: 'ArrowRight' };

test('the Hint button on level 1 shows the proven count, then the move, then plays it', async () => {
  const optimum = solutionMoves(1).length;
  await withBrowser(async (context) => {
    const page = await openGame(context, server.url);
    await startPlaying(page);
    assert.equal(await notice(page), '', 'a hint was shown before one was asked for');

    await pressHint(page);
    const counted = await awaitHint(page);
    assert.equal(counted, `Hint: ${optimum} moves to go`);
    await waitIdle(page);
    assert.ok((await page.textContent('#live')).endsWith(` ${counted}.`), 'the live region does not say the hint');

    await pressHint(page);
    await waitIdle(page);
    const named = await notice(page);
    const move = /^Hint: \d+ moves to go; move the atom at row (\d+), column (\d+) (up|down|left|right) \(I plays it\)$/.exec(named);
    assert.ok(move, `the second press names no move: ${named}`);
    assert.ok((await page.textContent('#live')).includes(named), 'the live region does not say the move');

    await pressHint(page);
    await waitIdle(page);
    const live = await page.textContent('#live');
    assert.match(live, /^Level 1, WATER\. 1 step\./, `the third press did not play one move: ${live}`);
    // The atom picked up stands where the named move takes it: in its row or column, that way.
    const [, row, col, dir] = move;
    const at = /Cursor at row (\d+), column (\d+): .*, picked up\./.exec(live);
    assert.ok(at, `no atom is picked up after the move: ${live}`);
    const [stopRow, stopCol] = [Number(at[1]), Number(at[2])];
    const along = { up: stopCol === +col && stopRow < row, down: stopCol === +col && stopRow > row,
      left: stopRow === +row && stopCol < col, right: stopRow === +row && stopCol > col };
    assert.ok(along[dir], `the move played is not the one named: ${named}, then ${live}`);
    assert.equal(await notice(page), '', 'the hint stayed after its position changed');

    // The move played lies on a shortest way: the next hint counts one move fewer.
    await page.keyboard.press('F2');
    assert.equal(await awaitHint(page), `Hint: ${optimum - 1} moves to go`);
    assert.deepEqual(page.problems, []);
  });
});

test('the page\'s hint worker answers the desktop solver\'s questions as the desktop solver does', async () => {
  const sample = desktopAnswers();
  assert.ok(sample.length > 0, 'the desktop gave no sample');
  const kinds = new Set(sample.map((entry) => entry.answer.split('\n')[1].split(' ')[0]));
  assert.ok(kinds.has('proven') && kinds.has('not-proven'), `the sample holds only ${[...kinds]}`);
  await withBrowser(async (context) => {
    const page = await openGame(context, server.url);
    for (const entry of sample) {
      const reply = await page.evaluate((bytes) => VelmorPage.hintAnswer(bytes), entry.question);
      assert.equal(reply.failed, false, `level ${entry.level}: the worker failed: ${reply.text}`);
      assert.equal(withoutSeconds(reply.text), entry.answer, `level ${entry.level}: the worker's answer differs`);
    }
  });
});

test('a position that changes while its hint is worked out never shows that hint', async () => {
  // Level 1's hint is answered within milliseconds, so that its answer is on its way while the
  // move slides; the slowest start of the levels takes the search a long while, so that the move
  // comes in its middle and the worker is stopped.
  const cases = [
    { what: 'an answer on its way', level: 1, searching: false },
    { what: 'a search in the middle', level: slowestStart(), searching: true },
  ];
  await withBrowser(async (context) => {
    const page = await openGame(context, server.url);
    await startPlaying(page);
    for (const { what, level, searching } of cases) {
      await inOneTask(page, [...Array(level - 1).fill('PageUp'), 'Space']);
      await waitIdle(page);
      assert.match(await page.textContent('#live'), new RegExp(`^Level ${level}, `), `${what}: level ${level} did not start`);
      const answered = await page.evaluate(() => VelmorPage.stats.hintAnswers);
      const first = solutionMoves(level)[0];
      const move = [{ row: first.row, col: first.col }, ARROWS[first.dir]];
      if (searching) {
        await inOneTask(page, ['F2']);
        await waitIdle(page);
        assert.ok(await page.evaluate(() => VelmorPage.hintBusy()), `${what} (level ${level}): the search ended before the move came`);
        await inOneTask(page, move);
      } else {
        // The hint and the move that changes its position, handed over in the same task.
        await inOneTask(page, ['F2', ...move]);
      }
      await waitIdle(page);
      assert.match(await page.textContent('#live'), / 1 step\./, `${what}: the move was not made`);
      if (searching) assert.equal(await page.evaluate(() => VelmorPage.hintBusy()), false, `${what}: the search goes on`);
      // Whatever the worker was doing has ended: answered, or stopped with its worker.
      await page.waitForFunction(() => !VelmorPage.hintBusy(), null, { timeout: 60000 });
      await waitIdle(page);
      assert.equal(await notice(page), '', `${what}: a hint is shown for a position that has gone`);
      assert.ok(!(await page.textContent('#live')).includes('Hint:'), `${what}: the live region says a stale hint`);
      assert.ok(await page.evaluate(() => VelmorPage.stats.hintAnswers) <= answered + 1, `${what}: more answers than questions`);
      // The next hint is for the position on the board, from a worker that works.
      await page.keyboard.press('F2');
      assert.match(await awaitHint(page), /^Hint: (\d+ moves? to go|no proof found in time|the molecule can no longer)/, what);
    }
    assert.deepEqual(page.problems, []);
  });
});

test('a hint worker that does not load gives a plain message, not a wait', async () => {
  const { hintsWasm } = pageFiles();
  replaced[`/${hintsWasm}`] = Buffer.from('this is no WebAssembly module');
  try {
    await withBrowser(async (context) => {
      const page = await openGame(context, server.url);
      await startPlaying(page);
      await pressHint(page);
      const told = await awaitHint(page);
      assert.match(told, /^Hint: no hint can be worked out here: the hint worker could not be loaded \(.+\)$/);
      await waitIdle(page);
      assert.ok((await page.textContent('#live')).includes(told), 'the live region does not say why');
      // The game goes on as before.
      const first = solutionMoves(1)[0];
      await inOneTask(page, [{ row: first.row, col: first.col }, ARROWS[first.dir]]);
      await waitIdle(page);
      assert.match(await page.textContent('#live'), /^Level 1, WATER\. 1 step\./);
    });
  } finally {
    delete replaced[`/${hintsWasm}`];
  }
});
