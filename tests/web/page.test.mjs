// The game as a web page in headless Chromium: its pictures against the headless backend's, level 1
// won by keys and by clicks, every frame of a slide on screen, the name box, the scores kept in the
// browser through reloads, restarts and two tabs, a won level's best played back from the list,
// the error box, the end of the game, and a hidden tab.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

import {
  HEIGHT, PAGE_DIR, WIDTH, canvasPixels, pageFiles, cellCentre, clickPicture, headlessShot, launchBrowser, makeGameDir, openGame, pageKey,
  pageScoreFile, pictureDifference, pngPixels, pressLayoutKey, removeProfile, servePage, waitIdle, withProfile, solutionKeys, solutionMoves, storedScoreFile,
} from './harness.mjs';

let server;
// What the server hands out in place of the page's own files; a test sets it and puts it back.
const replaced = {};

before(async () => {
  assert.ok(fs.existsSync(path.join(PAGE_DIR, 'velmor.html')), `there is no page in ${PAGE_DIR}; scripts/build_web.sh makes it`);
  server = await servePage(PAGE_DIR, replaced);
});

after(async () => {
  await server.close();
});

// A fresh browser for each test, so that no test sees another's stored scores.
function withBrowser(body, options) {
  return withProfile(launchBrowser(undefined, options), body);
}

// Presses the keys of the headless driver's `key` commands one after the other, as fast as the
// browser takes them, without waiting for the game.
async function pressKeys(page, commands) {
  for (const command of commands) {
    const [verb, key] = command.split(' ');
    assert.equal(verb, 'key', `a command the test cannot press: ${command}`);
    await page.keyboard.press(pageKey(key));
  }
}

async function assertSamePicture(page, commands, what) {
  await waitIdle(page);
  const shot = headlessShot(commands);
  const difference = pictureDifference(await canvasPixels(page), await pngPixels(page, shot));
  assert.equal(difference, null, `${what}: the page's picture differs from the headless backend's in ${JSON.stringify(difference)}`);
}

function scoreRecord(name, moves) {
  return name.padEnd(10, ' ') + String(moves).padStart(5, ' ');
}

test('the first picture is the headless backend\'s first picture, pixel for pixel', async () => {
  await withBrowser(async (context) => {
    const page = await context.newPage();
    // Taken in the browser's first frame that shows a picture of the game, before the caret can
    // blink.
    await page.addInitScript(() => {
      const grab = () => {
        if (window.VelmorPage && VelmorPage.stats.pictures > 0) {
          window.velmorFirst = { count: VelmorPage.stats.pictures, pixels: VelmorPage.pictureContext().getImageData(0, 0, 692, 533).data };
          return;
        }
        requestAnimationFrame(grab);
      };
      requestAnimationFrame(grab);
    });
    await page.goto(server.url);
    await page.waitForFunction(() => window.velmorFirst, null, { timeout: 60000 });
    assert.equal(await page.evaluate(() => velmorFirst.count), 1);
    const first = new Uint8Array(await page.evaluate(() => Array.from(velmorFirst.pixels)));
    const shot = headlessShot([]);
    const difference = pictureDifference(first, await pngPixels(page, shot));
    assert.equal(difference, null, `the first pictures differ in ${JSON.stringify(difference)}`);
    assert.equal(await page.title(), 'Velmor');
  });
});

test('level 1 won by keys: every frame of the last slide seen, the music, the record kept through a reload and a restart', async () => {
  const keys = solutionKeys(1);
  const moves = solutionMoves(1);
  const last = moves[moves.length - 1];
  const { context, profile } = await launchBrowser();
  try {
    const page = await openGame(context, server.url);
    // The atom of the last move as the first picture shows it, and the column (or row) it slides
    // along, watched in every animation frame from now on.
    const start = cellCentre(last.row, last.col);
    const cellLeft = start.x - 18;
    const cellTop = start.y - 18;
    await page.evaluate(({ left, top }) => {
      const context2d = VelmorPage.pictureContext();
      window.velmorSprite = Array.from(context2d.getImageData(left, top, 36, 36).data);
      window.velmorBands = [];
      const watch = () => {
        window.velmorBands.push(context2d.getImageData(left, 0, 36, 533).data);
        window.velmorWatch = requestAnimationFrame(watch);
      };
      window.velmorWatch = requestAnimationFrame(watch);
    }, { left: cellLeft, top: cellTop });
    assert.equal(last.dir, 'U', 'the test follows the last move of level 1 up its column');

    await page.keyboard.type('Robot');
    await page.keyboard.press('Enter');
    await pressKeys(page, keys);
    await page.waitForFunction(() => VelmorPage.stats.musicStarts >= 1, null, { timeout: 60000 });
    assert.equal(await page.evaluate(() => VelmorPage.audioState()), 'running');

    // The atom must have been on screen at each of the three steps of 9 pixels inside each cell it
    // crossed, in some frame of its own.
    // The music can start in the very frame that puts the slide's last picture, after the watch
    // of that frame has read the canvas: the watch goes on for two more frames before it stops.
    const seen = await page.evaluate(async ({ top }) => {
      await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
      cancelAnimationFrame(window.velmorWatch);
      const sprite = window.velmorSprite;
      const found = [];
      for (let offset = 9; offset < 36 * 4; offset += 9) {
        if (offset % 36 === 0) continue;
        const y = top - offset;
        found.push({ offset, seen: window.velmorBands.some((band) => {
          for (let row = 0; row < 36; ++row) {
            for (let i = 0; i < 36 * 4; ++i) {
              if (band[((y + row) * 36 * 4) + i] !== sprite[row * 36 * 4 + i]) return false;
            }
          }
          return true;
        }) });
      }
      return found;
    }, { top: cellTop });
    // How far the last atom slides: up to the row below the wall or atom it stops at.
    const travelled = seen.filter((step) => step.seen).map((step) => step.offset);
    const expected = seen.filter((step) => step.offset < 36 * 2).map((step) => step.offset);
    assert.deepEqual(travelled.filter((offset) => offset < 36 * 2), expected, 'steps of the slide never shown');

    // Every picture of the slide shows the atom, never the floor alone where it was, and the atom
    // never goes back. Its lower part is looked for, which the cursor marker never covers.
    const places = await page.evaluate(({ top, last }) => {
      const sprite = window.velmorSprite;
      const at = (band, offset) => {
        const y = top - offset;
        for (let row = 14; row < 36; ++row) {
          for (let i = 0; i < 36 * 4; ++i) {
            if (band[((y + row) * 36 * 4) + i] !== sprite[row * 36 * 4 + i]) return false;
          }
        }
        return true;
      };
      return window.velmorBands.map((band) => {
        for (let offset = last; offset >= 0; offset -= 9) if (at(band, offset)) return offset;
        return -1;
      });
    }, { top: cellTop, last: travelled[travelled.length - 1] });
    const leaves = places.lastIndexOf(0);
    const arrives = places.indexOf(travelled[travelled.length - 1]);
    assert.ok(leaves >= 0 && arrives > leaves, `the slide was not watched: ${places.join(' ')}`);
    const during = places.slice(leaves, arrives + 1);
    assert.ok(during.every((offset, i) => offset >= 0 && (i === 0 || offset >= during[i - 1])),
      `a picture of the slide lost the atom or moved it back (pixels above its first place, -1 for none): ${during.join(' ')}`);

    // Shift closes the victory screen if the music has not closed it yet, and does nothing on the
    // high-score panel that follows.
    await page.keyboard.press('Shift');
    const commands = ['type Robot', 'key Enter', ...keys, 'key Shift'];
    await assertSamePicture(page, commands, 'after the victory');
    const record = scoreRecord('Robot', moves.length);
    assert.ok((await pageScoreFile(page)).includes(record + '\r\n'), 'the score file in the page lacks the record');
    assert.ok((await storedScoreFile(page)).includes(record + '\r\n'), 'the browser\'s storage lacks the record');

    await page.reload();
    await page.waitForFunction(() => window.VelmorPage && VelmorPage.stats.pictures > 0, null, { timeout: 60000 });
    assert.ok((await pageScoreFile(page)).includes(record + '\r\n'), 'a reload lost the record');
    await context.close();

    const again = await launchBrowser(profile);
    const restarted = await openGame(again.context, server.url);
    assert.ok((await pageScoreFile(restarted)).includes(record + '\r\n'), 'a restart of the browser lost the record');
    await again.context.close();
  } finally {
    await context.close().catch(() => {});
    removeProfile(profile);
  }
});

test('level 1 won by clicks, the name pasted into the box and a key on a Cyrillic layout', async () => {
  await withBrowser(async (context) => {
    await context.grantPermissions(['clipboard-read', 'clipboard-write']);
    const page = await openGame(context, server.url);
    // A paste takes the first line, drops what would break a record, and keeps to ten characters.
    await page.evaluate(() => navigator.clipboard.writeText('*Иван Сидоров\nsecond line'));
    await page.keyboard.press('Control+KeyV');
    const clicks = [];
    for (const move of solutionMoves(1)) {
      const atom = cellCentre(move.row, move.col);
      const step = { U: [-1, 0], D: [1, 0], L: [0, -1], R: [0, 1] }[move.dir];
      const beside = cellCentre(move.row + step[0], move.col + step[1]);
      clicks.push(atom, beside);
    }
    for (const point of clicks) await clickPicture(page, point.x, point.y);
    await page.waitForFunction(() => VelmorPage.stats.musicStarts >= 1, null, { timeout: 60000 });
    // A press on the black below the board closes the victory screen and does nothing on the panel.
    await clickPicture(page, 600, 500);
    // The letter er of the Russian layout, on the key of H: the high-score panel again.
    await page.keyboard.press('Enter');
    await pressLayoutKey(page, 'KeyH', 'р', 72);
    const commands = ['paste Иван Сидоров', ...clicks.map((point) => `click ${point.x} ${point.y} left`),
      'click 600 500 left', 'key Enter', 'type р'];
    await assertSamePicture(page, commands, 'after the victory by clicks');
    assert.ok((await storedScoreFile(page)).includes(scoreRecord('Иван Сидор', solutionMoves(1).length)), 'the pasted name is not on record');
  });
});

test('a won level\'s best played back from the level list as the headless backend shows it, and the game as it was', async () => {
  await withBrowser(async (context) => {
    const page = await openGame(context, server.url);
    const keys = solutionKeys(1);
    await page.keyboard.press('Enter');
    await pressKeys(page, keys);
    await page.waitForFunction(() => VelmorPage.stats.musicStarts >= 1, null, { timeout: 60000 });
    // Shift closes the victory screen if the music has not closed it yet, and does nothing on the
    // high-score panel, which Esc then closes; the list opens on level 2, and Up chooses level 1.
    const playback = ['key Shift', 'key Esc', 'key L', 'key Up', 'key Y', 'key Right', 'key Right', 'key Left'];
    await pressKeys(page, playback);
    const before = ['key Enter', ...keys, ...playback];
    await assertSamePicture(page, before, 'the player\'s best, two moves on and one back');
    await pressKeys(page, ['key Esc', 'key Esc']);
    await assertSamePicture(page, [...before, 'key Esc', 'key Esc'], 'the game after the playback');
  });
});

test('two tabs that win level 1 at the same moment keep both records', async () => {
  await withBrowser(async (context) => {
    const keys = solutionKeys(1);
    const players = ['Alpha', 'Beta'];
    const pages = [];
    for (const name of players) {
      const page = await openGame(context, server.url);
      await page.keyboard.type(name);
      await page.keyboard.press('Enter');
      pages.push(page);
    }
    // Both play the same moves at once, and each closes its victory screen at once.
    await Promise.all(pages.map(async (page) => {
      await pressKeys(page, keys);
      await page.waitForFunction(() => VelmorPage.stats.musicStarts >= 1, null, { timeout: 60000 });
      await page.keyboard.press('Shift');
      await waitIdle(page);
    }));
    const stored = await storedScoreFile(pages[0]);
    for (const name of players) {
      assert.ok(stored.includes(scoreRecord(name, keys.length ? solutionMoves(1).length : 0)), `the record of ${name} was lost:\n${stored}`);
    }
    await pages[1].reload();
    await pages[1].waitForFunction(() => window.VelmorPage && VelmorPage.stats.pictures > 0, null, { timeout: 60000 });
    const reloaded = await pageScoreFile(pages[1]);
    for (const name of players) assert.ok(reloaded.includes(scoreRecord(name, solutionMoves(1).length)));
  });
});

test('a save that finds the lock held by another tab says so once and saves the record once the lock is free', async () => {
  await withBrowser(async (context) => {
    const keys = solutionKeys(1);
    const record = scoreRecord('Patient', solutionMoves(1).length);
    const holder = await openGame(context, server.url);
    // Another tab of the game holds the lock of the score file, as in the middle of a save that
    // does not end.
    await holder.evaluate(() => new Promise((held) => {
      navigator.locks.request('velmor-scores', () => {
        held();
        return new Promise((release) => {
          window.releaseScores = release;
        });
      });
    }));
    const page = await openGame(context, server.url);
    await page.keyboard.type('Patient');
    await page.keyboard.press('Enter');
    await pressKeys(page, keys);
    // The result is saved the moment the level is won: the message comes over the victory screen.
    await page.waitForSelector('#dialog:not([hidden])', { timeout: 60000 });
    assert.match(await page.textContent('#dialog-text'), /could not be saved to VELMORRES\.TXT just now.*tries again/);
    await page.click('#dialog-ok');
    await page.waitForFunction(() => VelmorPage.stats.musicStarts >= 1, null, { timeout: 60000 });
    await page.keyboard.press('Shift');
    // The retries while the lock stays held are quiet, and nothing is stored.
    await page.waitForTimeout(2500);
    assert.ok(await page.isHidden('#dialog'), 'a retry told the player again');
    assert.ok(!(await storedScoreFile(page) || '').includes(record), 'a save went past the lock');

    await holder.evaluate(() => window.releaseScores());
    // The retry every second saves it.
    const deadline = Date.now() + 10000;
    while (!(await storedScoreFile(page) || '').includes(record)) {
      assert.ok(Date.now() < deadline, 'the record was not saved once the lock was free');
      await page.waitForTimeout(200);
    }
    assert.ok(await page.isHidden('#dialog'));
  });
});

// Builds a pack like the page's own with one change to its game directory.
function changedPack(change) {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'velmor-pack-'));
  try {
    execFileSync('tar', ['-xzf', path.join(PAGE_DIR, pageFiles().game), '-C', work]);
    change(path.join(work, 'velmor'));
    const pack = path.join(work, 'changed.pack');
    execFileSync('bash', ['-c', `tar --format=ustar -C "${work}" -cf - velmor fonts | gzip -n > "${pack}"`]);
    return fs.readFileSync(pack);
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
}

const brokenFiles = [
  {
    what: 'a level file that is a folder',
    change: (dir) => {
      fs.rmSync(path.join(dir, 'DAZODAR.TXT'));
      fs.mkdirSync(path.join(dir, 'DAZODAR.TXT'));
    },
    message: /DAZODAR\.TXT/,
  },
  {
    what: 'a picture that is missing',
    change: (dir) => fs.rmSync(path.join(dir, 'finish.bmp')),
    message: /finish\.bmp/,
  },
];

for (const broken of brokenFiles) {
  test(`${broken.what} gives an error box in the page, and no stored record is lost`, async () => {
    await withBrowser(async (context) => {
      const page = await openGame(context, server.url);
      const kept = scoreRecord('Keeper', 7);
      // A record this browser holds from an earlier game.
      await page.evaluate((record) => new Promise((resolve, reject) => {
        const lines = ['*Level 1', record];
        for (let level = 2; level <= 44; ++level) lines.push(`*Level ${level}`);
        lines.push('*End');
        const bytes = new TextEncoder().encode(lines.join('\r\n') + '\r\n');
        const request = indexedDB.open('velmor', 1);
        request.onsuccess = () => {
          const transaction = request.result.transaction('files', 'readwrite');
          transaction.objectStore('files').put(bytes, 'VELMORRES.TXT');
          transaction.oncomplete = () => {
            request.result.close();
            resolve();
          };
          transaction.onerror = () => reject(transaction.error);
        };
        request.onerror = () => reject(request.error);
      }), kept);

      // A pack of other contents comes under another name, as a new build names it, in a page
      // that asks for it.
      const pack = '/velmor-game-changed.pack';
      const html = fs.readFileSync(path.join(PAGE_DIR, 'velmor.html'), 'utf8');
      replaced[pack] = changedPack(broken.change);
      replaced['/velmor.html'] = Buffer.from(html.split(pageFiles().game).join(pack.substring(1)));
      try {
        await page.reload();
        await page.waitForSelector('#dialog:not([hidden])', { timeout: 60000 });
        assert.match(await page.textContent('#dialog-text'), broken.message);
        await page.click('#dialog-ok');
        await page.waitForFunction(() => VelmorPage.stats.pictures > 0, null, { timeout: 60000 });
        // The game plays on; showing the high-score panel saves the file.
        await page.keyboard.press('Enter');
        await page.keyboard.press('h');
        await waitIdle(page);
        assert.ok((await storedScoreFile(page)).includes(kept), 'the stored record was lost');
      } finally {
        delete replaced[pack];
        delete replaced['/velmor.html'];
      }
      await page.reload();
      await page.waitForFunction(() => window.VelmorPage && VelmorPage.stats.pictures > 0, null, { timeout: 60000 });
      assert.ok((await pageScoreFile(page)).includes(kept), 'the record is not read back');
    // The server's files change under the page, which a page kept for offline play never sees.
    }, { serviceWorkers: 'block' });
  });
}

test('the game directory in the page holds the desktop\'s files byte for byte', async () => {
  await withBrowser(async (context) => {
    const page = await openGame(context, server.url);
    // The music is put together after the first picture.
    await page.evaluate(() => VelmorPage.soundsReady());
    const inPage = await page.evaluate(() => Object.fromEntries(FS.readdir('/velmor')
      .filter((name) => name !== '.' && name !== '..')
      .map((name) => {
        const bytes = FS.readFile('/velmor/' + name);
        let text = '';
        for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
        return [name, btoa(text)];
      })));
    const desktop = makeGameDir();
    try {
      // The desktop's larger versions of the pictures (NAME.2x.bmp ...) stay out of the page,
      // which enlarges the pictures itself.
      const files = fs.readdirSync(desktop).filter((name) => !/\.[0-9]x\.bmp$/.test(name));
      assert.deepEqual(Object.keys(inPage).sort(), files.sort());
      for (const name of files) {
        assert.ok(Buffer.from(inPage[name], 'base64').equals(fs.readFileSync(path.join(desktop, name))), `${name} differs`);
      }
    } finally {
      fs.rmSync(desktop, { recursive: true, force: true });
    }
  });
});

test('Esc ends the game with a page that says so, and the game starts again from it', async () => {
  await withBrowser(async (context) => {
    const page = await openGame(context, server.url);
    await page.keyboard.press('Enter');
    await page.keyboard.press('Escape');
    await page.waitForSelector('#ended:not([hidden])', { timeout: 60000 });
    assert.match(await page.textContent('#ended'), /Velmor has ended/);
    assert.equal(await page.isVisible('#screen'), false);
    await page.click('#restart');
    await page.waitForFunction(() => window.VelmorPage && VelmorPage.stats.pictures > 0, null, { timeout: 60000 });
    assert.equal(await page.isVisible('#screen'), true);
  });
});

test('in a hidden tab the victory screen closes on time and the record is saved', async () => {
  await withBrowser(async (context) => {
    const page = await context.newPage();
    // Headless Chromium keeps every tab visible; this makes the page hidden as a background tab
    // is: the document says so, and no animation frame comes until it is shown again.
    await page.addInitScript(() => {
      let hidden = false;
      let held = [];
      const request = window.requestAnimationFrame.bind(window);
      Object.defineProperty(document, 'visibilityState', { get: () => (hidden ? 'hidden' : 'visible') });
      Object.defineProperty(document, 'hidden', { get: () => hidden });
      window.requestAnimationFrame = (callback) => {
        if (!hidden) return request(callback);
        held.push(callback);
        return -held.length;
      };
      window.velmorSetHidden = (value) => {
        hidden = value;
        document.dispatchEvent(new Event('visibilitychange'));
        if (!hidden) {
          const waiting = held;
          held = [];
          waiting.forEach((callback) => request(callback));
        }
      };
    });
    await page.goto(server.url);
    await page.waitForFunction(() => window.VelmorPage && VelmorPage.stats.pictures > 0, null, { timeout: 60000 });
    await page.keyboard.type('Hidden');
    await page.keyboard.press('Enter');
    const keys = solutionKeys(1);
    await pressKeys(page, keys.slice(0, -1));
    await waitIdle(page);
    await page.keyboard.press(pageKey(keys[keys.length - 1].split(' ')[1]));
    await page.evaluate(() => window.velmorSetHidden(true));
    // The record is saved at the victory, and the music (5 s) or the timer (5.4 s) closes the
    // victory screen in the hidden tab: the high-score panel follows, as the live region tells.
    const record = scoreRecord('Hidden', solutionMoves(1).length);
    const deadline = Date.now() + 30000;
    while (!((await storedScoreFile(page)) || '').includes(record) || !/^High scores of level 1:/.test(await page.textContent('#live'))) {
      assert.ok(Date.now() < deadline, 'the victory screen did not close, or the record was not saved, while the tab was hidden');
      await new Promise((resolve) => setTimeout(resolve, 250));
    }
    assert.equal(await page.evaluate(() => document.visibilityState), 'hidden');
    await page.evaluate(() => window.velmorSetHidden(false));
    await assertSamePicture(page, ['type Hidden', 'key Enter', ...keys, 'key Shift'], 'after the hidden victory');
  });
});

test('the picture fills the window with its shape kept, sharp at a whole factor, and a click lands on the pixel under it', async () => {
  await withBrowser(async (context) => {
    const page = await openGame(context, server.url);
    // Beside the commands' column the picture takes all the height of 1066 pixels: twice its own,
    // whole and sharp; in the other windows it takes what fits, between two whole factors.
    for (const viewport of [{ width: 1700, height: 1066, whole: true }, { width: 1500, height: 1200, whole: false }, { width: 2200, height: 1300, whole: false }]) {
      await page.setViewportSize({ width: viewport.width, height: viewport.height });
      await page.waitForTimeout(100);
      await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
      const shown = await page.evaluate(() => {
        const canvas = document.getElementById('screen');
        const rect = canvas.getBoundingClientRect();
        const stage = document.getElementById('stage').getBoundingClientRect();
        return { rect: rect.toJSON(), stage: stage.toJSON(), backing: canvas.width, whole: canvas.classList.contains('whole'), scale: VelmorPage.scale };
      });
      const { rect, stage } = shown;
      const what = `${viewport.width} x ${viewport.height}: ${JSON.stringify(shown)}`;
      assert.ok(rect.left >= 0 && rect.top >= 0 && rect.right <= viewport.width && rect.bottom <= viewport.height, `the picture leaves the window at ${what}`);
      assert.ok(Math.abs(rect.width / rect.height - WIDTH / HEIGHT) < 0.01, `the picture lost its shape at ${what}`);
      assert.ok(stage.width - rect.width < 1.5 || stage.height - rect.height < 1.5, `the picture does not fill the room at ${what}`);
      assert.equal(shown.whole, viewport.whole, `sharp or smoothed wrongly at ${what}`);
      assert.equal(shown.backing, WIDTH * Math.ceil(shown.scale - 1e-9), `the blocks are not of the next whole factor at ${what}`);
      if (viewport.whole) assert.equal(rect.width, WIDTH * 2);
    }
    // The start box, clicked at a size between two whole factors, starts level 1 again: the
    // picture shows the cursor back at its start.
    await page.keyboard.press('Enter');
    await page.keyboard.press('ArrowDown');
    await clickPicture(page, 120, 240);
    await assertSamePicture(page, ['key Enter', 'key Down', 'click 120 240 left'], 'after a click at a scale between whole factors');
  });
});
