// The browser build through its real page in headless Chromium: the page is served from
// build-web/site/ on a loopback port, and every case drives it as a player or a test would.
//   AISLEMOB_SITE  the built site (default ../../build-web/site)
//   CHROMIUM       the browser (default: chromium on PATH)
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

const SITE = path.resolve(process.env.AISLEMOB_SITE || path.join(__dirname, '..', '..', 'build-web', 'site'));
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream' };
// Small pages draw fast in a software renderer; the layout is the same at any size.
const PHONE = { width: 270, height: 480, deviceScaleFactor: 1, isMobile: true, hasTouch: true };
// Runs that only need the game's logic draw nothing: the frames go as fast as they can.
const BOT = '?autoplay&fixed-dt&seed=1&seconds=120&reset-save&headless';

let server;
let origin;
let browser;

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch (e) { /* not this one */ }
  }
  throw new Error('no chromium on PATH (scripts/install-deps installs it; CHROMIUM names another)');
}

before(async () => {
  assert.ok(fs.existsSync(path.join(SITE, 'index.html')), `no built page in ${SITE} (scripts/build-web)`);
  server = http.createServer((request, response) => {
    const wanted = decodeURIComponent(new URL(request.url, 'http://page').pathname);
    const file = path.join(SITE, path.normalize(wanted).replace(/^(\.\.[/\\])+/, ''), wanted.endsWith('/') ? 'index.html' : '');
    fs.readFile(file, (error, body) => {
      if (error || !file.startsWith(SITE)) {
        response.writeHead(404);
        response.end();
        return;
      }
      response.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
      response.end(body);
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  origin = `http://127.0.0.1:${server.address().port}/`;
  const args = ['--no-first-run', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--disable-quic', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--autoplay-policy=no-user-gesture-required'];
  // Chromium will not start as root without it; as anyone else its sandbox stays on.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, args });
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
});

// A page of its own (storage included) at the given parameters.
async function open(query, { viewport = PHONE, context = null, before: setUp = null } = {}) {
  const owner = context || (await browser.createBrowserContext());
  const page = await owner.newPage();
  await page.setViewport(viewport);
  if (setUp) await page.evaluateOnNewDocument(setUp);
  page.on('pageerror', (error) => console.error('page error:', error.message));
  await page.goto(origin + query);
  return { page, context: owner };
}

async function until(page, condition, arg, timeout = 120000) {
  await page.waitForFunction(condition, { timeout, polling: 50 }, arg);
}

const logged = (page, line) => until(page, (text) => window.aislemob.log.some((l) => l.includes(text)), line);

// Waits for the run's end and gives its report.
async function report(page) {
  await until(page, () => ['ended', 'failed'].includes(window.aislemob.state), null, 240000);
  const state = await page.evaluate(() => ({ state: window.aislemob.state, report: window.aislemob.report, log: window.aislemob.log.slice(-5) }));
  assert.equal(state.state, 'ended', 'the run failed: ' + state.log.join(' | '));
  assert.ok(state.report, 'the page has the run report');
  return state.report;
}

// Colour statistics of a region (fractions of the screenshot) inside the page itself.
async function regionStats(page, region) {
  const png = await page.screenshot({ encoding: 'base64' });
  return page.evaluate(async (data, r) => {
    const image = await createImageBitmap(await (await fetch('data:image/png;base64,' + data)).blob());
    const canvas = new OffscreenCanvas(image.width, image.height);
    const g = canvas.getContext('2d');
    g.drawImage(image, 0, 0);
    const x = Math.floor(r[0] * image.width), y = Math.floor(r[1] * image.height);
    const w = Math.max(1, Math.floor(r[2] * image.width)), h = Math.max(1, Math.floor(r[3] * image.height));
    const pixels = g.getImageData(x, y, w, h).data;
    const colours = new Set();
    let sum = 0, squares = 0;
    for (let i = 0; i < pixels.length; i += 4) {
      colours.add((pixels[i] >> 4) << 8 | (pixels[i + 1] >> 4) << 4 | (pixels[i + 2] >> 4));
      const l = 0.3 * pixels[i] + 0.59 * pixels[i + 1] + 0.11 * pixels[i + 2];
      sum += l;
      squares += l * l;
    }
    const n = pixels.length / 4;
    return { colours: colours.size, mean: sum / n, deviation: Math.sqrt(Math.max(0, squares / n - (sum / n) ** 2)) };
  }, png, region);
}

test('the page shows the start screen: a portrait column filling a phone, with bars on a wide screen', async () => {
  const cases = [
    { name: 'phone', viewport: { ...PHONE, deviceScaleFactor: 2 }, bars: false },
    { name: 'wide desktop', viewport: { width: 640, height: 360, deviceScaleFactor: 1 }, bars: true },
  ];
  for (const c of cases) {
    const { page, context } = await open('?reset-save', { viewport: c.viewport });
    await logged(page, 'screen: StartScreen');
    await until(page, () => window.aislemob.frames > 10);
    const canvas = await page.evaluate(() => {
      const element = document.getElementById('canvas');
      return { width: element.width, height: element.height, loading: getComputedStyle(document.getElementById('loading')).display };
    });
    // Drawn at the device's pixel ratio, over the whole page.
    assert.equal(canvas.width, c.viewport.width * c.viewport.deviceScaleFactor, c.name);
    assert.equal(canvas.height, c.viewport.height * c.viewport.deviceScaleFactor, c.name);
    assert.equal(canvas.loading, 'none', `${c.name}: the loading bar is gone`);
    // The upgrade buttons and their labels along the bottom of the column.
    const ui = await regionStats(page, c.bars ? [0.4, 0.7, 0.2, 0.25] : [0.05, 0.7, 0.9, 0.25]);
    assert.ok(ui.colours > 20 && ui.deviation > 20, `${c.name}: the start screen's buttons are drawn (${JSON.stringify(ui)})`);
    const side = await regionStats(page, [0.0, 0.1, 0.08, 0.8]);
    if (c.bars) assert.ok(side.colours <= 2, `${c.name}: a plain bar beside the column (${JSON.stringify(side)})`);
    else assert.ok(side.colours > 2, `${c.name}: the game reaches the page's edge (${JSON.stringify(side)})`);
    await context.close();
  }
});

test('a browser that refuses storage plays with a save in memory, and the start screen says so', async () => {
  const refuse = () => Object.defineProperty(window, 'indexedDB', { value: undefined });
  const [refused, kept] = await Promise.all([open('?seed=1', { before: refuse }), open('?reset-save&seed=1')]);
  for (const { page } of [refused, kept]) {
    await logged(page, 'screen: StartScreen');
    await until(page, () => window.aislemob.frames > 5);
  }
  assert.equal(await refused.page.evaluate(() => window.aislemob.storage), 'memory');
  assert.equal(await kept.page.evaluate(() => window.aislemob.storage), 'persistent');
  // The game's own line, on a dark band just above the upgrade buttons; none with a kept save.
  await logged(refused.page, 'progress will not be kept');
  assert.ok(!(await kept.page.evaluate(() => window.aislemob.log.some((l) => l.includes('progress will not be kept')))));
  const band = [0.1, 0.733, 0.8, 0.008];
  const [shown, plain] = await Promise.all([regionStats(refused.page, band), regionStats(kept.page, band)]);
  assert.ok(shown.mean < plain.mean - 25, `the line is drawn (${JSON.stringify(shown)} against ${JSON.stringify(plain)})`);
  // It takes no tap: one on it starts the game as anywhere else.
  await refused.page.touchscreen.tap(135, 0.755 * PHONE.height);
  await logged(refused.page, 'tutorial pop-up');
  await Promise.all([refused.context.close(), kept.context.close()]);
});

test('a tap starts the tutorial and a drag with one finger moves the leader', async () => {
  // The same taps with and without the drag, side by side: the leader stays where it stood only
  // without it.
  const play = async (drag) => {
    const { page, context } = await open('?reset-save&seed=3&seconds=30');
    await logged(page, 'screen: StartScreen');
    await until(page, () => window.aislemob.frames > 10);
    await page.touchscreen.tap(135, 240);
    await logged(page, 'tutorial pop-up');
    // The pop-up takes its tap once its prompt shows.
    for (let i = 0; i < 10; ++i) {
      await page.touchscreen.tap(135, 240);
      await new Promise((resolve) => setTimeout(resolve, 400));
    }
    if (drag) {
      await page.touchscreen.touchStart(135, 300);
      for (let step = 1; step <= 10; ++step) {
        await page.touchscreen.touchMove(135 + 6 * step, 300 - 12 * step);
        await new Promise((resolve) => setTimeout(resolve, 30));
      }
      // Held for a number of the game's frames rather than of seconds: a loaded machine draws slowly.
      const held = await page.evaluate(() => window.aislemob.frames);
      await until(page, (n) => window.aislemob.frames >= n + 90 || window.aislemob.state !== 'running', held, 240000);
      await page.touchscreen.touchEnd();
    }
    const result = await report(page);
    await context.close();
    return result;
  };
  const [still, dragged] = await Promise.all([play(false), play(true)]);
  assert.equal(dragged.levels[0].number, 0, 'the tutorial is played');
  const moved = Math.hypot(dragged.crowd.leader[0] - still.crowd.leader[0], dragged.crowd.leader[2] - still.crowd.leader[2]);
  assert.ok(moved > 2, `the leader moved ${moved.toFixed(2)} units with the drag`);
});

test('the bot finishes the tutorial, its wallet adds up, the same seed gives the same report, and a reload keeps level and money', async () => {
  const [first, second] = await Promise.all([open(BOT), open(BOT)]);
  const [a, b] = await Promise.all([report(first.page), report(second.page)]);
  assert.equal(a.levels[0].number, 0);
  assert.equal(a.levels[0].completed, true, 'the tutorial is finished');
  assert.equal(a.wallet.adds_up, true);
  assert.equal(a.wallet.end, a.wallet.start + a.wallet.delivered + a.wallet.offline - a.wallet.spent);
  assert.ok(a.wallet.delivered > 0);
  const same = (r) => ({ ...r, frame_ms: null });
  assert.deepEqual(same(b), same(a), 'two runs of the same seed');
  await second.context.close();

  // Open the page again in the same browser, a little later than the save's write-through.
  await new Promise((resolve) => setTimeout(resolve, 1500));
  await first.page.goto(origin + '?autoplay&fixed-dt&seed=1&seconds=15&headless');
  const again = await report(first.page);
  assert.equal(again.wallet.start, a.wallet.end, 'the money was kept');
  // The level the first run left off at: past its last level if that one was won.
  const last = a.levels[a.levels.length - 1];
  assert.ok(again.levels.length > 0, 'a level was played after the reload');
  assert.equal(again.levels[0].number, last.completed ? last.number + 1 : last.number, 'the level was kept');
  await first.context.close();
});

test('a hidden page pauses the game and runs the resume path when shown again', async () => {
  const { page, context } = await open('?reset-save&seed=1');
  await logged(page, 'screen: StartScreen');
  await until(page, () => window.aislemob.frames > 10);
  const other = await context.newPage();
  await other.bringToFront();
  await until(page, () => document.visibilityState === 'hidden');
  await logged(page, 'page: hidden, the game pauses');
  const flushes = await page.evaluate(() => window.aislemob.flushes);
  const hiddenFrames = await page.evaluate(() => window.aislemob.frames);
  await new Promise((resolve) => setTimeout(resolve, 800));
  assert.ok((await page.evaluate(() => window.aislemob.frames)) - hiddenFrames <= 1, 'no frames while hidden');
  await until(page, (n) => window.aislemob.flushes > n, flushes, 5000);
  await page.bringToFront();
  await logged(page, 'page: shown, the game resumes');
  await until(page, (n) => window.aislemob.frames > n + 5, hiddenFrames);
  await context.close();
});
