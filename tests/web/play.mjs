// The browser build played in headless Chromium as a player would: the page loads and reaches the
// main menu and follows the page's size; clicks and drags play the road into a level-1 battle through the tutorial; a turret is
// built (checked in the pixels); the battle is saved from the pause menu; the page is reloaded and
// the main menu's play button continues that battle from the browser's store.
// Usage: node play.mjs BUILD_DIR   (BUILD_DIR holds bulwark.html, .js, .wasm, .data)
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';
import { serve } from '../../tools/web/serve.mjs';

const root = path.resolve(process.argv[2] || 'build/web/bin');
const chromium = process.env.BULWARK_CHROMIUM || '/usr/bin/chromium';
const width = 1280, height = 720;
let failures = 0;
let currentPage = null;

function say(text) { console.log(`web: ${text}`); }

// Download size: what a player fetches, gzip-compressed as a server would send it.
function sizes() {
  let raw = 0, packed = 0;
  const parts = [];
  for (const name of ['bulwark.html', 'bulwark.js', 'bulwark.wasm', 'bulwark.data']) {
    const bytes = fs.readFileSync(path.join(root, name));
    const gz = zlib.gzipSync(bytes, { level: 9 }).length;
    raw += bytes.length; packed += gz;
    parts.push(`${name} ${(bytes.length / 1e6).toFixed(2)} MB (${(gz / 1e6).toFixed(2)} compressed)`);
  }
  say(`download ${(packed / 1e6).toFixed(2)} MB compressed, ${(raw / 1e6).toFixed(2)} MB raw: ${parts.join(', ')}`);
}

class Game {
  constructor(page) {
    this.page = page;
    this.lines = [];
    this.waiters = [];
    this.mark = 0;
    this.quietSpot = { x: 560, y: 650 };
    page.on('console', (m) => {
      const text = m.text();
      this.lines.push(text);
      if (process.env.BULWARK_WEB_VERBOSE) console.log(`  page: ${text}`);
      this.waiters = this.waiters.filter((w) => !(w.test(text) && (w.resolve(text), true)));
    });
    page.on('pageerror', (e) => { this.lines.push(`pageerror: ${e.message}`); console.log(`  page error: ${e.message}`); });
  }
  // Resolves with the first console line matching re since the last click began (or since `since`).
  line(re, ms = 20000, since = this.mark) {
    const seen = this.lines.slice(since).find((l) => re.test(l));
    if (seen) return Promise.resolve(seen);
    return new Promise((resolve, reject) => {
      const w = { test: (t) => re.test(t), resolve };
      this.waiters.push(w);
      setTimeout(() => reject(new Error(`no console line ${re} in ${ms} ms; last lines:\n    ` +
        this.lines.slice(-12).join('\n    '))), ms);
    });
  }
  async call(fn, ...args) {
    return this.page.evaluate((f, a) => Module.ccall(f, 'string', a.map((x) => typeof x === 'number' ? 'number' : 'string'), a), fn, args);
  }
  // Canvas pixels of a visible element's centre, waiting for it to show.
  async element(name, ms = 20000) {
    const end = Date.now() + ms;
    for (;;) {
      const at = await this.call('bulwark_element_point', name).catch(() => '');
      if (at) { const [x, y] = at.split(' ').map(Number); return { x, y }; }
      if (Date.now() > end) throw new Error(`no visible element ${name}`);
      await sleep(100);
    }
  }
  async scenePoint(x, y) {
    const [px, py] = (await this.call('bulwark_scene_point', x, y)).split(' ').map(Number);
    return { x: px, y: py };
  }
  async click(p) {
    this.mark = this.lines.length;
    await this.page.mouse.move(p.x, p.y);
    await this.page.mouse.down();
    await sleep(60);
    await this.page.mouse.up();
    await sleep(120);
  }
  // At a player's pace: a popup takes no touches while it moves in, so look, wait, look again.
  async tap(name) {
    let p = await this.element(name);
    for (let still = 0; still < 3;) {  // until it has stood still for a while
      await sleep(150);
      const q = await this.element(name);
      still = Math.abs(q.x - p.x) + Math.abs(q.y - p.y) < 0.5 ? still + 1 : 0;
      p = q;
    }
    await sleep(300);
    if (process.env.BULWARK_WEB_VERBOSE) console.log(`  tap ${name} at ${p.x.toFixed(0)},${p.y.toFixed(0)}`);
    await this.click(p);
  }
  // Taps again when nothing comes of a tap (as a player would): a button that leads somewhere.
  async tapUntil(name, re, tries = 4) {
    for (let i = 0; i < tries; ++i) {
      await this.tap(name);
      const seen = await this.line(re, 4000).catch(() => null);
      if (seen) return seen;
    }
    throw new Error(`tapping ${name} brought no ${re}; last lines:\n    ` + this.lines.slice(-12).join('\n    '));
  }
  async tapScene(x, y) { await this.click(await this.scenePoint(x, y)); }
  // A lesson's tip ends on a click anywhere; a step that points at a button ends on that button.
  // Plays lesson `id` until its step `untilStep` shows (or to its end), as a player following it.
  async followLesson(id, untilStep = Infinity, buttons = []) {
    await this.line(new RegExp(`^help: ${id} started$`), 20000, 0);
    for (let tries = 0; tries < 40; ++tries) {
      const last = this.lines.filter((l) => l.startsWith(`help: ${id} `)).pop();
      if (last === `help: ${id} finished`) return;
      const m = /step (\d+)$/.exec(last || '');
      if (m && Number(m[1]) >= untilStep) return;
      const before = this.lines.length;
      const advanced = () => this.lines.slice(before).some((l) => l.startsWith(`help: ${id} step`) || l === `help: ${id} finished`);
      await sleep(400);
      for (const target of [null, ...buttons]) {
        if (target) await this.tap(target); else await this.tapScene(this.quietSpot.x, this.quietSpot.y);
        await sleep(500);
        if (advanced()) break;
      }
    }
    throw new Error(`lesson ${id} did not go on; last lines:\n    ` + this.lines.slice(-12).join('\n    '));
  }
  async drag(from, to, steps = 12) {
    this.mark = this.lines.length;
    await this.page.mouse.move(from.x, from.y);
    await this.page.mouse.down();
    for (let i = 1; i <= steps; ++i) {
      await this.page.mouse.move(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
      await sleep(30);
    }
    await sleep(250);
    await this.page.mouse.up();
    await sleep(200);
  }
  async shot() { return this.page.screenshot({ encoding: 'base64' }); }
  // Mean colour and spread of a square around p of a page screenshot.
  async pixels(shot, p, half = 20) {
    return this.page.evaluate(async (data, x, y, h) => {
      const img = new Image();
      img.src = 'data:image/png;base64,' + data;
      await img.decode();
      const c = new OffscreenCanvas(2 * h, 2 * h);
      const g = c.getContext('2d');
      g.drawImage(img, x - h, y - h, 2 * h, 2 * h, 0, 0, 2 * h, 2 * h);
      const d = g.getImageData(0, 0, 2 * h, 2 * h).data;
      const n = d.length / 4, mean = [0, 0, 0];
      for (let i = 0; i < d.length; i += 4) for (let k = 0; k < 3; ++k) mean[k] += d[i + k] / n;
      let spread = 0;
      for (let i = 0; i < d.length; i += 4) for (let k = 0; k < 3; ++k) spread += Math.abs(d[i + k] - mean[k]) / (3 * n);
      return { mean, spread, raw: Array.from(d) };
    }, shot, Math.round(p.x), Math.round(p.y), half);
  }
  async turret(index) {
    const at = await this.call('bulwark_turret_point', index);
    if (!at) throw new Error(`no turret ${index} in the battle`);
    const [x, y] = at.split(' ').map(Number);
    return { x, y };
  }
  async savesSettled() {
    for (let i = 0; i < 100; ++i) {
      if (!(await this.page.evaluate(() => Module.bulwarkSavesInFlight()))) return;
      await sleep(100);
    }
    throw new Error('the browser store copy did not finish');
  }
}

function sleep(ms) { return new Promise((r) => setTimeout(r, ms)); }
function difference(a, b) {
  let sum = 0;
  for (let i = 0; i < a.raw.length; i += 4) for (let k = 0; k < 3; ++k) sum += Math.abs(a.raw[i + k] - b.raw[i + k]);
  return sum / (3 * a.raw.length / 4);
}

async function step(name, fn) {
  const t = Date.now();
  try {
    await fn();
    say(`${name}: ok (${Date.now() - t} ms)`);
    if (process.env.BULWARK_WEB_SHOTS && currentPage)
      await currentPage.screenshot({ path: path.join(process.env.BULWARK_WEB_SHOTS, `${name.replace(/\W+/g, '-')}.png`) });
  } catch (e) {
    failures++;
    say(`${name}: FAILED: ${e.message}`);
    if (process.env.BULWARK_WEB_SHOTS && currentPage) {
      const file = path.join(process.env.BULWARK_WEB_SHOTS, `failed-${name.replace(/\W+/g, '-')}.png`);
      await currentPage.screenshot({ path: file }).catch(() => {});
      say(`screenshot of the failure: ${file}`);
    }
    throw e;
  }
}

sizes();
const server = await serve(root);
const url = `http://127.0.0.1:${server.address().port}/bulwark.html?--trace-scenes&--trace-events&--trace-help${process.env.BULWARK_WEB_ARGS || ""}`;
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'bulwark-web-'));
const browser = await puppeteer.launch({
  executablePath: chromium, headless: true, userDataDir: profile,
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
         '--autoplay-policy=no-user-gesture-required', `--window-size=${width},${height}`],
});
try {
  const page = await browser.newPage();
  currentPage = page;
  await page.setViewport({ width, height });
  await page.evaluateOnNewDocument(() => { window.walk = (d) => { const out = {}; for (const n of FS.readdir(d)) { if (n === '.' || n === '..') continue; const p = d + '/' + n; const st = FS.stat(p); out[n] = FS.isDir(st.mode) ? walk(p) : st.size; } return out; }; });
  const game = new Game(page);

  await step('first menu', async () => {
    const t = Date.now();
    await page.goto(url);
    await game.line(/^scene: GAMELayerMainMenu$/);
    say(`first menu after ${Date.now() - t} ms`);
  });
  await step('follow the window', async () => {
    await page.setViewport({ width: 1000, height: 700 });
    await sleep(1000);
    const size = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
    await page.setViewport({ width, height });
    await sleep(1000);
    if (size[0] !== 1000 || size[1] !== 700) throw new Error(`the canvas stayed ${size.join(' x ')} in a 1000 x 700 page`);
    const back = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
    if (back[0] !== width || back[1] !== height) throw new Error(`the canvas stayed ${back.join(' x ')} after the page grew back`);
  });
  await step('road to the battle', async () => {
    await game.tapUntil('btn_play', /^scene: GAMELayerSelect$/);
    await game.tapUntil('level1', /^layer: GAMELayerSelectChooseMode$/);
    await game.tapUntil('btn_casual', /^scene: GAMELayerChooseTurret$/);
    await game.followLesson(1);  // the turret choice tips
    await game.tap('btn_t007');
    await game.tapUntil('btn_next', /^scene: GAMELayerChooseItem$/);
    await game.followLesson(2);  // the item choice tips
    await game.tap('btn_i001');
    await game.tapUntil('btn_play', /^scene: GAMELayerLoading$/);
    await game.line(/^scene: GAMELayerPlay$/, 60000);
  });
  await step('build a turret', async () => {
    await game.element('play_turret1');
    game.quietSpot = { x: 560, y: 360 };
    await game.followLesson(3, 2);  // the welcome and the drag tip, up to the drag itself
    const target = await game.scenePoint(385, 385);
    const before = await game.shot();
    await game.drag(await game.element('play_turret1'), target);
    await game.line(/^event: turretPlaced$/, 10000);
    // The rest of the first lesson: what the turret does, the play and speed buttons, the farewell.
    await game.followLesson(3, Infinity, ['btn_play', 'btn_speed_up']);
    await sleep(1000);
    // Where the turret stands, before and after, with no lesson's cover over the map.
    const at = await game.turret(0);
    const was = await game.pixels(before, at);
    const now = await game.pixels(await game.shot(), at);
    const changed = difference(was, now);
    say(`the turret's place: ${was.mean.map(Math.round)} before, ${now.mean.map(Math.round)} after, changed ${changed.toFixed(1)}`);
    if (now.spread < 6) throw new Error(`the battle looks blank where the turret stands (spread ${now.spread.toFixed(1)})`);
    if (changed < 12) throw new Error(`the turret does not show where it was built (change ${changed.toFixed(1)})`);
  });
  await step('save from the pause menu', async () => {
    await game.tapUntil('btn_setting', /^layer: GAMELayerPlaySetting$/);
    await game.tapUntil('btn_save', /^scene: GAMELayerMainMenu$/);
    await sleep(500);
    await game.savesSettled();
  });
  await step('reload and continue', async () => {
    if (process.env.BULWARK_WEB_VERBOSE) console.log('  before reload:', await page.evaluate(() => JSON.stringify(walk('/persist')) ));
    game.lines = [];
    game.mark = 0;
    await page.reload();
    await game.line(/^scene: GAMELayerMainMenu$/);
    if (process.env.BULWARK_WEB_VERBOSE) console.log('  after reload:', await page.evaluate(() => JSON.stringify(walk('/persist')) ));
    // The play button offers the saved battle; a fresh store would go to the level select.
    const next = await game.tapUntil('btn_play', /^(layer: GAMELayerCommonPopup|scene: GAMELayerSelect)$/);
    if (!/Popup/.test(next)) throw new Error(`the play button went to ${next}, not the saved battle`);
    await game.tapUntil('btn_ok', /^scene: GAMELayerLoading$/);
    await game.line(/^scene: GAMELayerPlay$/, 60000);
  });
} catch (e) {
  if (!failures) { failures++; say(`FAILED: ${e.message}`); }
} finally {
  await browser.close();
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
console.log(failures ? '0 passed, 1 failed' : '1 passed, 0 failed');
process.exit(failures ? 1 : 0);
