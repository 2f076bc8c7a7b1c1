// The program's benchmarks built for the browser (bench/ with the web
// preset's toolchain: the chrono runner, the assets preloaded), run in
// headless Chromium through the web build's page; prints and writes
// {name: microseconds per iteration}.
// Usage: node bench/web-bench.mjs SITE OUT.json FILTER [MIN_TIME]
import fs from 'node:fs';
import {browser, openPage, serve, start, waitForEnd} from '../tests/web/lib.mjs';

const [site, out, filter, minTime] = process.argv.slice(2);
const server = await serve(site);
const b = await browser();
const figures = {};
try {
  const query = '?arg=' + encodeURIComponent('--benchmark_filter=' + filter) +
                '&arg=' + encodeURIComponent('--benchmark_min_time=' + (minTime || '0.5'));
  const page = await openPage(b, server.url + query, {width: 1920, height: 1080});
  await start(page);
  const end = await waitForEnd(page, 600000);
  if (end.state !== 'ended' || end.code !== '0') throw new Error('the benchmarks ended: ' + JSON.stringify(end));
  for (const line of await page.evaluate(() => window.quorbelLog)) {
    const m = line.match(/^(\S+)\s+([\d.]+) us\s+\d+/);
    if (m) figures[m[1]] = +m[2];
  }
} finally {
  await b.close();
  server.stop();
}
fs.writeFileSync(out, JSON.stringify(figures, null, 1));
console.log(JSON.stringify(figures));
