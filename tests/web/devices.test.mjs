// The page on phones and tablets in headless Chromium: the picture inside the screen in both
// orientations, level 1 won by swipes, the name typed through the page's input, the page's
// buttons arriving as the game's keys, keys pressed before the first picture, the words of the
// live region, installing and playing offline, the results carried to another browser, and
// ?classic without any of it.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import {
  DEVICES, PAGE_DIR, WIDTH, HEIGHT, cellCentre, launchBrowser, launchDevice, openGame, pageKey, picturePoint,
  removeProfile, servePage, solutionKeys, solutionMoves, storedFile, storedScoreFile, swipe, waitIdle, withProfile,
} from './harness.mjs';

let server;

before(async () => {
  assert.ok(fs.existsSync(path.join(PAGE_DIR, 'velmor.html')), `there is no page in ${PAGE_DIR}; scripts/build_web.sh makes it`);
  server = await servePage(PAGE_DIR);
});

after(async () => {
  await server.close();
});

function withDevice(device, landscape, body) {
  return withProfile(launchDevice(device, landscape), body);
}

async function liveText(page) {
  await waitIdle(page);
  return page.textContent('#live');
}

function scoreRecord(name, moves) {
  return name.padEnd(10, ' ') + String(moves).padStart(5, ' ');
}

async function pressKeys(page, commands) {
  for (const command of commands) await page.keyboard.press(pageKey(command.split(' ')[1]));
}

// Where the picture and every command of the page stand, in CSS pixels.
async function layout(page) {
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  return page.evaluate(() => {
    const view = window.visualViewport;
    const box = (element) => element.getBoundingClientRect().toJSON();
    return {
      view: { width: view.width, height: view.height },
      picture: box(document.getElementById('screen')),
      stage: box(document.getElementById('stage')),
      buttons: Array.from(document.querySelectorAll('#controls button')).map(box),
    };
  });
}

function checkLayout(shown, what, landscape) {
  const { view, picture, stage, buttons } = shown;
  const inside = (r) => r.left >= -0.01 && r.top >= -0.01 && r.right <= view.width + 0.01 && r.bottom <= view.height + 0.01;
  assert.ok(inside(picture), `${what}: the picture leaves the screen: ${JSON.stringify(shown)}`);
  assert.ok(Math.abs(picture.width / picture.height - WIDTH / HEIGHT) < 0.01, `${what}: the picture lost its shape`);
  assert.ok(stage.width - picture.width < 1.5 || stage.height - picture.height < 1.5, `${what}: the picture does not fill its room`);
  for (const button of buttons) {
    assert.ok(inside(button), `${what}: a button leaves the screen: ${JSON.stringify(button)}`);
    assert.ok(button.width >= 44 && button.height >= 44, `${what}: a button smaller than 44 CSS pixels: ${JSON.stringify(button)}`);
    if (landscape) assert.ok(button.left >= picture.right, `${what}: a button is not beside the picture`);
    else assert.ok(button.top >= picture.bottom, `${what}: a button is not under the picture`);
  }
}

for (const device of Object.keys(DEVICES)) {
  test(`on a ${device} the whole picture is on the screen, upright and turned, and follows a turn mid-game`, async () => {
    for (const landscape of [false, true]) {
      await withDevice(device, landscape, async (context) => {
        const page = await openGame(context, server.url);
        const what = `${device} ${landscape ? 'landscape' : 'portrait'}`;
        checkLayout(await layout(page), what, landscape);
        // The backing store holds the picture's pixels as blocks of the next whole factor of the
        // display's pixels.
        const { backing, scale } = await page.evaluate(() => ({ backing: document.getElementById('screen').width, scale: VelmorPage.scale }));
        assert.equal(backing, WIDTH * Math.ceil(scale - 1e-9), `${what}: backing store ${backing} at a scale of ${scale}`);
        // Turning the device re-fits the picture the other way.
        const { width, height } = DEVICES[device];
        await page.setViewportSize(landscape ? { width, height } : { width: height, height: width });
        await page.waitForTimeout(100);
        checkLayout(await layout(page), `${what}, turned`, !landscape);
      });
    }
  });
}

test('level 1 won on a phone by swipes alone, the live region telling each move and the victory', async () => {
  await withDevice('phone', false, async (context) => {
    const page = await openGame(context, server.url);
    const moves = solutionMoves(1);
    // A swipe that starts on the floor moves nothing.
    const floor = await picturePoint(page, cellCentre(2, 2).x, cellCentre(2, 2).y);
    const before = await liveText(page);
    await swipe(page, floor.x, floor.y, 40, 0);
    assert.equal(await liveText(page), before, 'a swipe from the floor changed the game');
    const offsets = { U: [0, -40], D: [0, 40], L: [-40, 0], R: [40, 0] };
    for (const [i, move] of moves.entries()) {
      const cell = cellCentre(move.row, move.col);
      const start = await picturePoint(page, cell.x, cell.y);
      await swipe(page, start.x, start.y, ...offsets[move.dir]);
      const text = await liveText(page);
      if (i === 0) assert.match(text, /^Level 1, WATER\. 1 step\. Cursor at row \d+, column \d+: hydrogen, .*, picked up\.$/, text);
    }
    await page.waitForFunction(() => /^Victory!/.test(document.getElementById('live').textContent), null, { timeout: 60000 });
    assert.equal(await page.textContent('#live'), `Victory! Level 1, WATER solved in ${moves.length} steps. Record: NoName, ${moves.length} steps.`);
    // A tap closes the victory screen as a click does; the record is kept.
    const below = await picturePoint(page, 600, 500);
    await page.touchscreen.tap(below.x, below.y);
    await page.waitForFunction(() => /^High scores of level 1: 1\. NoName/.test(document.getElementById('live').textContent), null, { timeout: 60000 });
    assert.ok((await storedScoreFile(page)).includes(scoreRecord('NoName', moves.length)));
  });
});

test('the name typed on a phone through the page\'s input keeps the name box\'s rules and is recorded', async () => {
  await withDevice('phone', false, async (context) => {
    const page = await openGame(context, server.url);
    await page.tap('#name');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'name', 'a tap on the name box does not focus the input');
    // An on-screen keyboard tells no keys: it deletes and inserts text. The tap put the caret
    // somewhere in "NoName"; six deletions each way clear it.
    const session = await context.newCDPSession(page);
    for (const inputType of ['deleteContentBackward', 'deleteContentForward']) {
      for (let i = 0; i < 6; ++i) {
        await session.send('Input.dispatchKeyEvent', { type: 'keyDown', key: 'Unidentified', code: '', windowsVirtualKeyCode: 229 });
        await page.evaluate((type) => {
          const input = document.getElementById('name');
          input.dispatchEvent(new InputEvent('beforeinput', { inputType: type, bubbles: true, cancelable: true }));
        }, inputType);
      }
    }
    await waitIdle(page);
    assert.equal(await page.inputValue('#name'), '', 'the deletions did not reach the name box');
    await page.keyboard.insertText('Ана*Смит-Jones😀');
    await waitIdle(page);
    // "*" refused, what Windows-1251 lacks left out, at most ten characters.
    assert.equal(await page.inputValue('#name'), 'АнаСмит-Jo');
    await page.keyboard.press('Enter');
    await waitIdle(page);
    assert.notEqual(await page.evaluate(() => document.activeElement.id), 'name', 'Enter did not hand the focus over');
    await pressKeys(page, solutionKeys(1));
    await page.waitForFunction(() => VelmorPage.stats.musicStarts >= 1 || /^Victory!/.test(document.getElementById('live').textContent), null, { timeout: 60000 });
    await page.keyboard.press('Shift');
    await waitIdle(page);
    assert.ok((await storedScoreFile(page)).includes(scoreRecord('АнаСмит-Jo', solutionMoves(1).length)));
    await session.detach();
  });
});

test('the page\'s buttons arrive as the game\'s keys, the name committed first, and Quit ends the game', async () => {
  await withDevice('phone', false, async (context) => {
    const page = await openGame(context, server.url);
    await waitIdle(page);
    await page.evaluate(() => {
      VelmorPage.stats.keys.length = 0;
    });
    for (const label of ['Undo', 'Redo', 'Restart', 'Hint', 'Levels', 'Help']) {
      await page.tap(`#controls button:text-is("${label}")`);
      await waitIdle(page);
    }
    // Enter commits the name the box holds; then U, R, F5, F2, L and F1.
    assert.deepEqual(await page.evaluate(() => VelmorPage.stats.keys), [13, 85, 82, 116, 113, 76, 112]);
    // Esc first closes the screens that Levels and Help opened, then ends the game.
    for (let taps = 0; taps < 4 && await page.isHidden('#ended'); ++taps) {
      await page.tap('#controls button:text-is("Quit")');
      await page.waitForFunction(() => VelmorPage.idle() || !document.getElementById('ended').hidden, null, { timeout: 60000 });
    }
    assert.ok(await page.isVisible('#ended'), 'Quit did not end the game');
    const quits = (await page.evaluate(() => VelmorPage.stats.keys)).slice(7);
    assert.ok(quits.length > 0 && quits.every((key) => key === 27), `Quit sent ${quits}`);
  });
});

test('keys pressed before the first picture all wait and are handled in order', async () => {
  const { context, profile } = await launchBrowser();
  try {
    const page = await context.newPage();
    // The game's files come late, so that every key is pressed before the game can show.
    await page.route(/velmor-game-.*\.pack$/, async (route) => {
      await new Promise((resolve) => setTimeout(resolve, 1500));
      await route.continue();
    });
    await page.goto(server.url, { waitUntil: 'commit' });
    await page.waitForFunction(() => document.body !== null);
    const keys = solutionKeys(1);
    await page.keyboard.type('Early');
    await page.keyboard.press('Enter');
    await pressKeys(page, keys);
    assert.equal(await page.evaluate(() => (window.VelmorPage ? VelmorPage.stats.pictures : 0)), 0, 'the game showed before the keys were all pressed');
    await page.waitForFunction(() => VelmorPage.stats.musicStarts >= 1 || /^Victory!/.test(document.getElementById('live').textContent), null, { timeout: 60000 });
    await page.keyboard.press('Shift');
    await waitIdle(page);
    assert.ok((await storedScoreFile(page)).includes(scoreRecord('Early', solutionMoves(1).length)), 'a key pressed before the first picture was lost');
  } finally {
    await context.close().catch(() => {});
    removeProfile(profile);
  }
});

test('the page passes Chromium\'s installability check and reloads offline after the server stops', async () => {
  const own = await servePage(PAGE_DIR);
  const { context, profile } = await launchBrowser();
  try {
    const page = await openGame(context, own.url);
    const session = await context.newCDPSession(page);
    const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
    const manifest = await session.send('Page.getAppManifest');
    assert.deepEqual(manifest.errors, []);
    await session.detach();
    await page.waitForFunction(() => VelmorPage.stats.worker === 'ready', null, { timeout: 60000 });
    await own.close();
    await page.reload();
    await page.waitForFunction(() => window.VelmorPage && VelmorPage.stats.pictures > 0, null, { timeout: 60000 });
    // The music comes from the kept files too.
    await page.evaluate(() => VelmorPage.soundsReady());
    assert.ok(await page.evaluate(() => FS.stat('/velmor/dazodar.wav').size > 0));
    await page.keyboard.press('Enter');
    await pressKeys(page, solutionKeys(1));
    await page.waitForFunction(() => /^Victory!/.test(document.getElementById('live').textContent), null, { timeout: 60000 });
  } finally {
    await context.close().catch(() => {});
    removeProfile(profile);
    await own.close();
  }
});

async function winLevel1(page, name) {
  await page.keyboard.type(name);
  await page.keyboard.press('Enter');
  await pressKeys(page, solutionKeys(1));
  await page.waitForFunction(() => /^Victory!/.test(document.getElementById('live').textContent), null, { timeout: 60000 });
  await page.keyboard.press('Shift');
  await waitIdle(page);
}

// The file "Save my results" gives after `name` has won level 1 in a fresh browser.
async function exportedResults(name) {
  let exported;
  await withDevice('tablet', false, async (context) => {
    const page = await openGame(context, server.url);
    await winLevel1(page, name);
    const download = page.waitForEvent('download');
    await page.click('#export');
    exported = fs.readFileSync(await (await download).path(), 'utf8');
  });
  return exported;
}

test('the results saved to a file and loaded into a fresh browser keep every record of both', async () => {
  const moves = solutionMoves(1).length;
  const exported = await exportedResults('Alpha');
  await withDevice('tablet', false, async (context) => {
    const page = await openGame(context, server.url);
    await winLevel1(page, 'Beta');
    const file = { name: 'velmor-results.json', mimeType: 'application/json', buffer: Buffer.from(exported) };
    await page.setInputFiles('#import-file', file);
    await page.waitForSelector('#dialog:not([hidden])', { timeout: 60000 });
    assert.match(await page.textContent('#dialog-text'), /^1 record was merged into the high scores\./);
    await page.click('#dialog-ok');
    const stored = await storedScoreFile(page);
    for (const name of ['Alpha', 'Beta']) assert.ok(stored.includes(scoreRecord(name, moves)), `${name}'s record is not kept:\n${stored}`);
    // The same file again brings nothing twice; a file that is not one of results is refused.
    for (const [text, told] of [[exported, /^Every record of the file is among this game's high scores already\./], ['{"format":"other"}', /is not a file of Velmor's results/]]) {
      await page.setInputFiles('#import-file', { ...file, buffer: Buffer.from(text) });
      await page.waitForSelector('#dialog:not([hidden])', { timeout: 60000 });
      assert.match(await page.textContent('#dialog-text'), told);
      await page.click('#dialog-ok');
    }
    const again = await storedScoreFile(page);
    assert.equal(again.split(scoreRecord('Alpha', moves)).length, 2, `Alpha's record is there more than once:\n${again}`);
  });
});

// The levels that the stored progress file holds as solved, each with its solution as written there.
function solvedLines(progress) {
  return progress.split('\r\n').filter((line) => line.startsWith('solved '));
}

function storedSolution(level) {
  return `solved ${level} ${solutionMoves(level).map((move) => `r${move.row}c${move.col}${move.dir}`).join(' ')}`;
}

test('the results loaded into a browser that has progress of its own keep every record and solved level of both', async () => {
  const exported = await exportedResults('Alpha');
  await withDevice('tablet', false, async (context) => {
    const page = await openGame(context, server.url);
    // This browser's player wins level 2 only.
    await page.keyboard.type('Beta');
    await page.keyboard.press('Enter');
    await page.keyboard.press('PageUp');
    await page.keyboard.press(' ');
    await pressKeys(page, solutionKeys(2));
    await page.waitForFunction(() => /^Victory!/.test(document.getElementById('live').textContent), null, { timeout: 60000 });
    await page.keyboard.press('Shift');
    await waitIdle(page);
    assert.deepEqual(solvedLines(await storedFile(page, 'VELMORSAVE.TXT')), [storedSolution(2)]);

    const file = { name: 'velmor-results.json', mimeType: 'application/json', buffer: Buffer.from(exported) };
    await page.setInputFiles('#import-file', file);
    await page.waitForSelector('#dialog:not([hidden])', { timeout: 60000 });
    assert.match(await page.textContent('#dialog-text'),
      /^1 record was merged into the high scores\. 1 solved level was merged into the progress\.$/);
    await page.click('#dialog-ok');
    const progress = await storedFile(page, 'VELMORSAVE.TXT');
    assert.deepEqual(solvedLines(progress), [storedSolution(1), storedSolution(2)], progress);
    assert.match(progress, /\r\nname Beta\r\n/);
    const scores = await storedScoreFile(page);
    for (const [name, level] of [['Alpha', 1], ['Beta', 2]]) {
      assert.ok(scores.includes(scoreRecord(name, solutionMoves(level).length)), `${name}'s record is not kept:\n${scores}`);
    }
    // The same file again brings nothing twice.
    await page.setInputFiles('#import-file', file);
    await page.waitForSelector('#dialog:not([hidden])', { timeout: 60000 });
    assert.match(await page.textContent('#dialog-text'), /Every solved level of the file is in this game's progress already\./);
    await page.click('#dialog-ok');
    assert.deepEqual(solvedLines(await storedFile(page, 'VELMORSAVE.TXT')), [storedSolution(1), storedSolution(2)]);
  });
});

test('with ?classic the page adds nothing: no commands, no swipes, no words', async () => {
  await withDevice('phone', false, async (context) => {
    const page = await openGame(context, `${server.url}?classic`);
    assert.equal(await page.isVisible('#controls'), false);
    const moves = solutionMoves(1);
    const cell = cellCentre(moves[0].row, moves[0].col);
    const start = await picturePoint(page, cell.x, cell.y);
    await page.keyboard.press('Enter');
    await waitIdle(page);
    const keys = await page.evaluate(() => VelmorPage.stats.keys.length);
    await swipe(page, start.x, start.y, 0, -40);
    await waitIdle(page);
    assert.equal(await page.textContent('#live'), '');
    assert.equal(await page.evaluate(() => VelmorPage.stats.keys.length), keys);
    assert.deepEqual(await page.evaluate(() => Module.arguments), ['--classic']);
  });
});

test('with less motion asked for, a slide shows each cell\'s end picture only, and the moves and counts stay', async () => {
  const seen = {};
  const keys = solutionKeys(1);
  for (const reducedMotion of ['reduce', 'no-preference']) {
    await withProfile(launchBrowser(undefined, { reducedMotion }), async (context) => {
      const page = await openGame(context, server.url);
      await page.keyboard.press('Enter');
      await pressKeys(page, keys.slice(0, -1));
      await waitIdle(page);
      // The pictures of the last slide and the victory screen that follows it.
      const before = await page.evaluate(() => VelmorPage.stats.pictures);
      await pressKeys(page, keys.slice(-1));
      await page.waitForFunction(() => /^Victory!/.test(document.getElementById('live').textContent), null, { timeout: 60000 });
      await waitIdle(page);
      seen[reducedMotion] = {
        pictures: (await page.evaluate(() => VelmorPage.stats.pictures)) - before,
        told: await page.textContent('#live'),
        args: await page.evaluate(() => Module.arguments || []),
      };
    });
  }
  assert.deepEqual(seen.reduce.args, ['--reduced-motion']);
  assert.equal(seen.reduce.told, seen['no-preference'].told);
  // Each cell of the slide takes several pictures with the motion and one without it.
  assert.ok(seen.reduce.pictures + 2 <= seen['no-preference'].pictures, JSON.stringify(seen));
});
