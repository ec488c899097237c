// The browser test: the page in headless Chromium against the native game.
//
//   node web/test/browser_test.mjs --site build-web/game/site --native build/stickstack \
//        --content content --work build-web/test [--chromium chromium]
//
// 1. Replay: a recorded input script plays the first level in the browser, for as many frames as
//    a headless native run of the same script on a screen of the page's canvas size. The frame
//    must advance, the screen must show a picture, and the browser's final state dump must match
//    the native one field by field (compare_dumps.mjs): the same scene, log, saved values,
//    analytics events, objects and flags (the screens' laid-out nodes too), and floats within a
//    small tolerance. Whether the two dumps are bit-identical is reported too.
// 2. Touch: on a phone-shaped page the start screen's button is tapped where it is drawn; the
//    tap lets the sound out and starts the run; a drag follows. The recording shows the drag where
//    it was made, and the native game replaying that recording reaches the browser's state.
// 3. Layout: turning the phone to landscape keeps the game a portrait column, and the canvas's
//    pixels follow its size both ways.
// 4. Saved progress: after a reload the page finds the prefs file the game wrote, in its format.
// 5. Mouse: on a desktop-sized page a click on the start button starts the run and a drag lands
//    where it was made, in the centred column; the recording replays natively to the same state.
// 6. Keys: Space presses the start button (recorded as a press by name) and lets the sound out.
//
// Prints one line per check and closes with "N passed, N failed"; exits 1 on any failure.
import { spawnSync } from 'node:child_process';
import { mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { startServer } from '../serve.mjs';
import { Browser } from './chromium.mjs';
import { compareDumps, outcome } from './compare_dumps.mjs';
import { colourShares, decodePng } from './png.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const options = { chromium: 'chromium', seconds: 20 };
{
  const args = process.argv.slice(2);
  for (let i = 0; i < args.length; ++i) {
    const name = args[i].replace(/^--/, '');
    if (!['site', 'native', 'content', 'work', 'chromium', 'seconds'].includes(name) || i + 1 >= args.length) {
      console.error(`browser_test.mjs: unknown or incomplete argument "${args[i]}"`);
      process.exit(2);
    }
    options[name] = args[++i];
  }
  for (const name of ['site', 'native', 'content', 'work'])
    if (!options[name]) {
      console.error(`browser_test.mjs: --${name} is needed`);
      process.exit(2);
    }
}
const work = path.resolve(options.work);
rmSync(work, { recursive: true, force: true });
mkdirSync(work, { recursive: true });

let passed = 0;
let failed = 0;
function check(ok, what, detail = '') {
  if (ok) ++passed;
  else ++failed;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ` (${detail})` : ''}`);
  return ok;
}

// A headless native run of `script` for `seconds`, from empty prefs, on a screen of `screen`
// pixels (the page's canvas: the screens lay out for it and taps find their buttons on it);
// returns its dump's text.
function nativeRun(name, script, seconds, screen) {
  const prefs = path.join(work, `${name}-prefs.json`);
  const dump = path.join(work, `${name}-native.json`);
  const run = spawnSync(
    path.resolve(options.native),
    ['--headless', '--content', path.resolve(options.content), '--input', script, '--seconds', String(seconds),
      '--seed', '1', '--prefs', prefs, '--dump-state', dump, '--width', String(screen.width),
      '--height', String(screen.height)],
    { encoding: 'utf8' },
  );
  writeFileSync(path.join(work, `${name}-native.log`), run.stdout + run.stderr);
  if (run.status !== 0) throw new Error(`the native run "${name}" failed (${run.status}): ${run.stderr}`);
  return readFileSync(dump, 'utf8');
}

// Compares the browser's dump with the native one and reports how close they are.
function compareWithNative(name, browserText, nativeText) {
  writeFileSync(path.join(work, `${name}-browser.json`), browserText);
  const browser = JSON.parse(browserText);
  const native = JSON.parse(nativeText);
  const identical = browserText === nativeText;
  const result = compareDumps(browser, native);
  const summary = identical
    ? 'bit-identical'
    : `${result.floatsDiffering} floats differ within tolerance` +
      (result.largest ? `, largest ${result.largest.difference.toPrecision(3)} at ${result.largest.where}` : '');
  check(result.same, `${name}: the browser's final dump matches the native run's`, summary);
  for (const m of result.mismatches.slice(0, 20)) console.log(`       ${m}`);
  if (result.truncated) console.log('       ...');
  console.log(`       browser: ${JSON.stringify(outcome(browser))}`);
  console.log(`       native:  ${JSON.stringify(outcome(native))}`);
  return { browser, native, identical };
}

// Checks that a screenshot shows a picture: several colours, none covering nearly all of it.
function checkPicture(name, png) {
  writeFileSync(path.join(work, `${name}.png`), png);
  const image = decodePng(png);
  const shares = colourShares(image);
  const main = shares[0];
  const visible = shares.filter((s) => s.share > 0.001).length;
  check(main.share < 0.9 && visible >= 4, `${name}: the screen shows a picture`,
    `${image.width}x${image.height}, ${visible} colours over 0.1 %, the most common ${main.rgb} on ${(main.share * 100).toFixed(1)} %`);
}

// The canvas's size in pixels: the screen the game lays out for.
const canvasPixels = (page) =>
  page.evaluate(`(() => { const c = document.getElementById('canvas'); return { width: c.width, height: c.height }; })()`);

const objectNamed = (dump, name) => (dump.objects || []).find((o) => o.name === name);
const objectWithId = (dump, id) => (dump.objects || []).find((o) => o.id === id);

// Whether an object and all its parents are active.
function activeInScene(dump, object) {
  for (let o = object; o; o = o.parent === null ? null : objectWithId(dump, o.parent)) if (!o.active) return false;
  return !!object;
}

// Where the page draws a node of a screen: its box in the page's CSS pixels, from the dump's
// world position of the node (canvas units from the canvas's middle, y up), its RectNode's size
// and pivot, and the canvas's scale for a screen of its pixels, as the game's Canvas computes it.
async function drawnBox(page, dump, name) {
  const node = objectNamed(dump, name);
  if (!node || !node.components.RectNode) throw new Error(`the dump has no screen node "${name}"`);
  let root = node;
  while (root && !root.components.Canvas) root = root.parent === null ? null : objectWithId(dump, root.parent);
  if (!root) throw new Error(`"${name}" is on no canvas`);
  const { referenceResolution: reference, matchWidthOrHeight: match } = root.components.Canvas;
  const rect = node.components.RectNode;
  const canvas = await page.evaluate(`(() => { const c = document.getElementById('canvas');
      const r = c.getBoundingClientRect();
      return { left: r.left, top: r.top, width: r.width, height: r.height, pixelsWide: c.width, pixelsHigh: c.height }; })()`);
  const m = Math.min(Math.max(match, 0), 1);
  const scale = 2 ** (Math.log2(canvas.pixelsWide / reference[0]) * (1 - m) + Math.log2(canvas.pixelsHigh / reference[1]) * m);
  const toCss = canvas.width / canvas.pixelsWide;
  const [x, y] = node.position;
  const left = canvas.left + (canvas.pixelsWide / 2 + (x - rect.pivot[0] * rect.size[0]) * scale) * toCss;
  const top = canvas.top + (canvas.pixelsHigh / 2 - (y + (1 - rect.pivot[1]) * rect.size[1]) * scale) * toCss;
  const width = rect.size[0] * scale * toCss, height = rect.size[1] * scale * toCss;
  return { left, top, width, height, x: left + width / 2, y: top + height / 2 };
}

// The share of a box's pixels (its inner part, clear of rounded corners and edges) that are
// within `within` of the colour `rgb` (0..1), in a screenshot taken at `ratio` pixels per CSS
// pixel.
function colourShareIn(png, box, rgb, ratio, within = 40) {
  const image = decodePng(png);
  const x0 = Math.max(0, Math.round((box.left + box.width * 0.15) * ratio));
  const x1 = Math.min(image.width, Math.round((box.left + box.width * 0.85) * ratio));
  const y0 = Math.max(0, Math.round((box.top + box.height * 0.15) * ratio));
  const y1 = Math.min(image.height, Math.round((box.top + box.height * 0.85) * ratio));
  const want = rgb.map((c) => c * 255);
  let near = 0, total = 0;
  for (let y = y0; y < y1; ++y)
    for (let x = x0; x < x1; ++x, ++total) {
      const i = (y * image.width + x) * 4;
      if (want.every((c, k) => Math.abs(image.pixels[i + k] - c) <= within)) ++near;
    }
  return total ? near / total : 0;
}

// Waits for the first level's start screen with its button shown and its pop-in over: the
// button stands still (the same position and scale) over 20 frames of the game. Counted in the
// game's frames, not the page's time, so that a slow machine, whose page plays fewer frames a
// second, waits as long in the game.
async function waitForStartScreen(page) {
  const pose = (d) => {
    const b = objectNamed(d, 'StartButton');
    return JSON.stringify([b.position, b.scale, b.localScale]);
  };
  let still = null;
  for (const until = Date.now() + 120000; ;) {
    const text = await page.evaluate(`window.stickstack ? stickstack.dump() : 'null'`);
    const d = JSON.parse(text) || {};
    if (d.scene === 'Level_1' && activeInScene(d, objectNamed(d, 'StartButton'))) {
      if (!still || still.pose !== pose(d)) still = { pose: pose(d), frame: d.frame };
      else if (d.frame - still.frame >= 20) break;
    }
    if (Date.now() > until) throw new Error('waited 120 s for the first level\'s start screen to settle');
    await new Promise((r) => setTimeout(r, 100));
  }
}

// Waits for the start screen, then checks that the screen shows its button where the dump places
// it; returns where it is drawn.
async function startButton(name, page, ratio) {
  await waitForStartScreen(page);
  const dump = JSON.parse(await page.evaluate('stickstack.dump()'));
  const box = await drawnBox(page, dump, 'StartButton');
  const png = await page.screenshot();
  writeFileSync(path.join(work, `${name}-start.png`), png);
  const share = colourShareIn(png, box, objectNamed(dump, 'StartButton').components.Image.color.slice(0, 3), ratio);
  check(share > 0.6, `${name}: the start button is drawn where the game lays it out`,
    `box ${['left', 'top', 'width', 'height'].map((k) => box[k].toFixed(1)).join(', ')} CSS px, ` +
    `${(share * 100).toFixed(0)} % of it in the button's colour`);
  return box;
}

// Whether the run is under way: the player's controller started and the army moving forward.
function runState(dump) {
  const controller = (dump.objects || []).map((o) => o.components.PlayerController).find((c) => c);
  const army = controller ? objectWithId(dump, controller.stickmanArmy) : null;
  const start = objectNamed(dump, 'StartCanvas');
  return {
    started: !!controller && controller.bGameStarted === true,
    startScreen: activeInScene(dump, start),
    armyZ: army ? army.position[2] : null,
  };
}

// The sound as the page has it: the context's state and the samples the game's speakers played.
const sound = (page) => page.evaluate('({ state: stickstack.soundState(), played: stickstack.soundPlayed() })');

// After the player's first gesture: the context runs and the speakers keep taking samples.
async function checkSoundLetOut(name, page, before, gesture) {
  let after = await sound(page);
  for (let i = 0; i < 30 && after.played === 0; ++i) {
    await new Promise((r) => setTimeout(r, 100));
    after = await sound(page);
  }
  await new Promise((r) => setTimeout(r, 500));
  const later = await sound(page);
  check(before.state === 'suspended' && before.played === 0 && after.state === 'running' && later.played > after.played,
    `${name}: the first ${gesture} lets the sound out`,
    `before: ${before.state}, ${before.played} samples played; after: ${after.state}, ${after.played}, ` +
    `half a second later ${later.played}`);
}

const { server, url } = await startServer(options.site);
const browser = await Browser.launch({ binary: options.chromium, profile: path.join(work, 'chromium-profile') });
const started = Date.now();
const pages = [];
try {
  // --- 1. Replay of a recorded script ----------------------------------------------------
  {
    const script = path.join(here, '..', 'scripts', 'first_level.jsonl');
    const seconds = Number(options.seconds);
    const page = await browser.newPage();
    pages.push(['replay', page]);
    await page.navigate(`${url}?input=scripts/first_level.jsonl&seconds=${seconds}&seed=1`);
    await page.waitFor(`window.stickstack && stickstack.status !== 'loading' && stickstack.frame() > 0`, 120,
      'the page to start the game');
    const first = await page.evaluate('stickstack.frame()');
    await new Promise((r) => setTimeout(r, 1000));
    const second = await page.evaluate('stickstack.frame()');
    check(second > first, 'replay: the frame advances', `frame ${first}, then ${second} a second later`);
    await page.waitFor(`(JSON.parse(stickstack.dump()) || {}).scene === 'Level_1' || stickstack.status !== 'running'`, 120,
      'the first level');
    await new Promise((r) => setTimeout(r, 2000));
    checkPicture('replay-playing', await page.screenshot());
    const status = await page.waitFor(`stickstack.status !== 'running' && stickstack.status`, 600,
      `${seconds} s of game time`);
    check(status === 'finished', 'replay: the run finishes after its seconds', `status ${status}`);
    checkPicture('replay-end', await page.screenshot());
    const dump = await page.evaluate('stickstack.finalDump');
    if (check(typeof dump === 'string', 'replay: the page hands back the final dump')) {
      const nativeText = nativeRun('replay', script, seconds, await canvasPixels(page));
      const { browser: b } = compareWithNative('replay', dump, nativeText);
      check(b.frame === Math.ceil(seconds * 60 - 1e-6), 'replay: the dump is of the last frame', `frame ${b.frame}`);
      const run = runState(b);
      check(run.started && !run.startScreen && run.armyZ > 1, 'replay: the script\'s press of the start button started the run',
        JSON.stringify(run));
    }
  }

  // --- 2. Touch on a phone-shaped page, and 3. its layout ------------------------------------
  const phone = { width: 390, height: 844, deviceScaleFactor: 2, mobile: true };
  const touchPage = await browser.newPage();
  pages.push(['touch', touchPage]);
  {
    const page = touchPage;
    const seconds = 12;
    await page.send('Emulation.setDeviceMetricsOverride', phone);
    await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 1 });
    await page.navigate(`${url}?seconds=${seconds}&record=1`);
    const button = await startButton('touch', page, phone.deviceScaleFactor);
    const touch = async (type, x, y) =>
      page.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y }] });
    const pause = (ms) => new Promise((r) => setTimeout(r, ms));
    // A tap on the start button starts the run; then a drag to the right.
    const soundBefore = await sound(page);
    await touch('touchStart', button.x, button.y);
    await pause(100);
    await touch('touchEnd');
    await checkSoundLetOut('touch', page, soundBefore, 'tap');
    const run = runState(JSON.parse(await page.evaluate('stickstack.dump()')));
    check(run.started && !run.startScreen && run.armyZ > 0, 'touch: the tap on the start button starts the run',
      JSON.stringify(run));
    await touch('touchStart', 195, 600);
    for (let x = 215; x <= 295; x += 20) {
      await pause(60);
      await touch('touchMove', x, 600);
    }
    await pause(300);
    await touch('touchEnd');
    const status = await page.waitFor(`stickstack.status !== 'running' && stickstack.status`, 300,
      `${seconds} s of game time`);
    check(status === 'finished', 'touch: the run finishes after its seconds', `status ${status}`);
    checkPicture('touch-end', await page.screenshot());
    const recording = await page.evaluate('stickstack.recording()');
    const lines = (recording || '').split('\n').filter((l) => l.trim()).map((l) => JSON.parse(l));
    writeFileSync(path.join(work, 'touch-recording.jsonl'), recording || '');
    const drag = lines.filter((l) => l.pointer);
    const downs = drag.filter((l) => l.pointer === 'down');
    const lastUp = drag.filter((l) => l.pointer === 'up').pop();
    const near = (a, b) => Math.abs(a - b) < 0.02;
    check(downs.length === 2 && near(downs[0].x, button.x / 390) && near(downs[0].y, 1 - button.y / 844) &&
        near(downs[1].x, 0.5) && near(downs[1].y, 1 - 600 / 844) && lastUp &&
        near(lastUp.x, 295 / 390) && drag.some((l) => l.pointer === 'move'),
      'touch: the drag reaches the game where it was made',
      drag.map((l) => `${l.pointer} ${l.x.toFixed(3)},${l.y.toFixed(3)}`).join('; '));
    const dump = await page.evaluate('stickstack.finalDump');
    if (typeof dump === 'string' && recording) {
      const nativeText = nativeRun('touch', path.join(work, 'touch-recording.jsonl'), seconds, await canvasPixels(page));
      compareWithNative('touch', dump, nativeText);
    } else {
      check(false, 'touch: the page hands back the final dump and the recording');
    }

    // The layout: a portrait column in landscape, the whole window in portrait again.
    const box = () => page.evaluate(`(() => { const c = document.getElementById('canvas');
        const r = c.getBoundingClientRect();
        return { left: r.left, width: r.width, height: r.height, pixelsWide: c.width, pixelsHigh: c.height,
                 window: [innerWidth, innerHeight], ratio: devicePixelRatio }; })()`);
    const follows = (b) => Math.abs(b.pixelsWide - b.width * b.ratio) <= 2 && Math.abs(b.pixelsHigh - b.height * b.ratio) <= 2;
    const portrait = await box();
    check(Math.abs(portrait.width - 390) < 1 && Math.abs(portrait.height - 844) < 1 && follows(portrait),
      'layout: a portrait phone is filled', JSON.stringify(portrait));
    await page.send('Emulation.setDeviceMetricsOverride', { ...phone, width: 844, height: 390 });
    await pause(500);
    const landscape = await box();
    check(Math.abs(landscape.height - 390) < 1 && Math.abs(landscape.width - 390 * 0.75) < 1 &&
        Math.abs(landscape.left - (844 - landscape.width) / 2) < 1 && follows(landscape),
      'layout: turned to landscape, the game stays a portrait column and its pixels follow',
      JSON.stringify(landscape));
    checkPicture('touch-landscape', await page.screenshot());
    await page.send('Emulation.setDeviceMetricsOverride', phone);
    await pause(500);
    const back = await box();
    check(Math.abs(back.width - 390) < 1 && follows(back), 'layout: turned back, it fills the phone again',
      JSON.stringify(back));
  }

  // --- 4. Saved progress across a reload -----------------------------------------------------
  {
    const page = touchPage;
    const saved = JSON.parse(await page.evaluate('stickstack.finalDump')).prefs;
    await page.waitFor('stickstack.savesStored > 0', 30, 'the page to store the saved progress');
    await new Promise((r) => setTimeout(r, 600));  // past one more store, should the game write again
    await page.navigate(`${url}`);
    const found = await page.waitFor(`window.stickstack && stickstack.status !== 'loading' && (stickstack.prefsAtStart || 'none')`,
      120, 'the page to start again');
    let parsed = null;
    try {
      parsed = JSON.parse(found);
    } catch {
      // reported below
    }
    check(parsed !== null && JSON.stringify(parsed) === JSON.stringify(saved),
      'saved progress: after a reload the page finds the prefs file the game wrote',
      `found ${found.length > 200 ? found.slice(0, 200) + '...' : found.trim()}; the game had ${JSON.stringify(saved)}`);
    check(Object.keys(saved.ints || {}).length > 0, 'saved progress: the run had saved something to find',
      JSON.stringify(saved));
  }

  // --- 5. The mouse on a desktop-sized page, where the game is a column in the middle ----------
  {
    const page = await browser.newPage();
    pages.push(['mouse', page]);
    const seconds = 8;
    const screen = { width: 1000, height: 700, deviceScaleFactor: 1, mobile: false };
    await page.send('Emulation.setDeviceMetricsOverride', screen);
    await page.navigate(`${url}?seconds=${seconds}&record=1`);
    const button = await startButton('mouse', page, screen.deviceScaleFactor);
    const mouse = (type, x, y) =>
      page.send('Input.dispatchMouseEvent', { type, x, y, button: 'left', buttons: type === 'mouseReleased' ? 0 : 1,
        clickCount: 1 });
    const pause = (ms) => new Promise((r) => setTimeout(r, ms));
    // As a real mouse does, it moves to where it is pressed (SDL presses where it last moved).
    const soundBefore = await sound(page);
    await page.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x: button.x, y: button.y });
    await mouse('mousePressed', button.x, button.y);
    await pause(100);
    await mouse('mouseReleased', button.x, button.y);
    await checkSoundLetOut('mouse', page, soundBefore, 'click');
    const run = runState(JSON.parse(await page.evaluate('stickstack.dump()')));
    check(run.started && !run.startScreen && run.armyZ > 0, 'mouse: the click on the start button starts the run',
      JSON.stringify(run));
    await page.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x: 500, y: 400 });
    await mouse('mousePressed', 500, 400);
    for (let x = 520; x <= 600; x += 20) {
      await pause(60);
      await mouse('mouseMoved', x, 400);
    }
    await pause(300);
    await mouse('mouseReleased', 600, 400);
    await page.waitFor(`stickstack.status !== 'running'`, 300, `${seconds} s of game time`);
    const recording = await page.evaluate('stickstack.recording()');
    writeFileSync(path.join(work, 'mouse-recording.jsonl'), recording || '');
    const lines = (recording || '').split('\n').filter((l) => l.trim()).map((l) => JSON.parse(l));
    const column = 700 * 0.75;
    const left = (1000 - column) / 2;
    const drag = lines.filter((l) => l.pointer);
    const downs = drag.filter((l) => l.pointer === 'down');
    const lastUp = drag.filter((l) => l.pointer === 'up').pop();
    const near = (a, b) => Math.abs(a - b) < 0.02;
    check(downs.length === 2 && near(downs[0].x, (button.x - left) / column) && near(downs[0].y, 1 - button.y / 700) &&
        near(downs[1].x, (500 - left) / column) && near(downs[1].y, 1 - 400 / 700) && lastUp &&
        near(lastUp.x, (600 - left) / column),
      'mouse: the click and the drag reach the game where they were made, in the centred column',
      drag.map((l) => `${l.pointer} ${l.x.toFixed(3)},${l.y.toFixed(3)}`).join('; '));
    const dump = await page.evaluate('stickstack.finalDump');
    if (typeof dump === 'string' && recording) {
      const nativeText = nativeRun('mouse', path.join(work, 'mouse-recording.jsonl'), seconds, await canvasPixels(page));
      compareWithNative('mouse', dump, nativeText);
    } else {
      check(false, 'mouse: the page hands back the final dump and the recording');
    }
  }

  // --- 6. Keys: Space presses the start screen's button, as on the desktop -------------------
  {
    const page = await browser.newPage();
    pages.push(['keys', page]);
    await page.send('Emulation.setDeviceMetricsOverride', { width: 1000, height: 700, deviceScaleFactor: 1, mobile: false });
    await page.send('Emulation.setFocusEmulationEnabled', { enabled: true });
    await page.navigate(`${url}?seconds=7&record=1`);
    await waitForStartScreen(page);
    const soundBefore = await sound(page);
    const key = (type) => page.send('Input.dispatchKeyEvent', { type, key: ' ', code: 'Space',
      windowsVirtualKeyCode: 32, nativeVirtualKeyCode: 32, ...(type === 'keyDown' ? { text: ' ' } : {}) });
    await key('keyDown');
    await new Promise((r) => setTimeout(r, 100));
    await key('keyUp');
    await checkSoundLetOut('keys', page, soundBefore, 'key');
    const run = runState(JSON.parse(await page.evaluate('stickstack.dump()')));
    await page.waitFor(`stickstack.status !== 'running'`, 300, '7 s of game time');
    const lines = ((await page.evaluate('stickstack.recording()')) || '').split('\n').filter((l) => l.trim())
      .map((l) => JSON.parse(l));
    check(run.started && !run.startScreen && lines.some((l) => l.click === 'StartButton'),
      'keys: Space presses the start button and starts the run', `${JSON.stringify(run)}; recorded ${JSON.stringify(lines)}`);
  }
} catch (e) {
  check(false, 'the browser test ran to its end', e.stack || String(e));
} finally {
  for (const [name, page] of pages) writeFileSync(path.join(work, `${name}-console.txt`), page.console.join('\n') + '\n');
  await browser.close();
  server.close();
}
console.log(`browser test took ${((Date.now() - started) / 1000).toFixed(1)} s; pictures and dumps in ${work}`);
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
