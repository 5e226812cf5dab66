import fs from 'node:fs';
import { servePage, launchBrowser, openGame, removeProfile } from './harness.mjs';
const server = await servePage();
const { context, profile } = await launchBrowser();
const page = await openGame(context, server.url);
const wav = fs.readFileSync('/work/wt/web/build/gamedir/dazodar.wav');
const res = await page.evaluate((b64) => {
  const orig = Uint8Array.from(atob(b64), c => c.charCodeAt(0));
  const got = FS.readFile('/velmor/dazodar.wav');
  const a = new DataView(orig.buffer, 44), b = new DataView(got.buffer, got.byteOffset + 44);
  let diffs = 0, maxd = 0, first = -1; const hist = {};
  for (let i = 0; i < (orig.length - 44) / 2; ++i) { const x = a.getInt16(i*2, true), y = b.getInt16(i*2, true); if (x !== y) { diffs++; const d = y - x; hist[d] = (hist[d]||0)+1; maxd = Math.max(maxd, Math.abs(d)); if (first < 0) first = i + ':' + x + '/' + y; } }
  return { len: [orig.length, got.length], diffs, maxd, first, hist: JSON.stringify(hist).slice(0,200) };
}, wav.toString('base64'));
console.log(res);
await context.close(); removeProfile(profile); await server.close();
