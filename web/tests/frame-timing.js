// The browser against the desktop on this machine, in one run: the biggest shop's frames with the
// largest crowd (logic and physics, nothing drawn), timed by the same code in both builds.
//   node web/tests/frame-timing.js [frames]   (after ./test, or the two builds)
//   AISLEMOB_NATIVE  the desktop timing program (default build/ShopFrameTiming)
//   AISLEMOB_SITE, CHROMIUM as for the browser tests
'use strict';

const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

const root = path.join(__dirname, '..', '..');
const frames = Number(process.argv[2] || 1800);
const site = path.resolve(process.env.AISLEMOB_SITE || path.join(root, 'build-web', 'site'));
const native = path.resolve(process.env.AISLEMOB_NATIVE || path.join(root, 'build', 'ShopFrameTiming'));
const chromium = process.env.CHROMIUM || execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();

async function main() {
  const desktop = JSON.parse(execFileSync(native, [String(frames)], { encoding: 'utf8' }));
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
  const server = http.createServer((request, response) => {
    const name = new URL(request.url, 'http://page').pathname.replace(/^\/$/, '/index.html');
    fs.readFile(path.join(site, path.basename(name)), (error, body) => {
      response.writeHead(error ? 404 : 200, { 'Content-Type': types[path.extname(name)] || 'application/octet-stream' });
      response.end(error ? undefined : body);
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const args = ['--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync', '--disable-quic'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args, protocolTimeout: 600000 });
  const page = await browser.newPage();
  await page.goto(`http://127.0.0.1:${server.address().port}/?frame-timing=${frames}`);
  await page.waitForFunction(() => window.aislemob && window.aislemob.state === 'ended', { timeout: 600000 });
  const web = await page.evaluate(() => window.aislemob.frameTiming);
  await browser.close();
  server.close();
  for (const [name, t] of [['desktop', desktop], ['browser', web]]) {
    console.log(`${name}: median ${t.median_ms.toFixed(3)} ms, mean ${t.mean_ms.toFixed(3)} ms over ${t.frames} frames, ` +
      `${t.pawns} pawns, ${t.carrying_avg.toFixed(1)} carrying${t.error ? ' (' + t.error + ')' : ''}`);
  }
  console.log(`browser / desktop: ${(web.median_ms / desktop.median_ms).toFixed(2)} (median), ${(web.mean_ms / desktop.mean_ms).toFixed(2)} (mean)`);
  process.exitCode = desktop.error || web.error ? 1 : 0;
}
main().catch((error) => { console.error(error); process.exitCode = 1; });
