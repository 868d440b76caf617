'use strict';
// The move check and its preview in the browser's engine against the desktop: bench/move_check.cpp
// built twice, natively (build/bench_move_check) and to WebAssembly
// (build-web/bench_move_check.js, run by this node: the V8 engine Chromium runs the page with),
// each run pinned to the same one core, three times; the medians and their ratio.
//
//   node bench/web_move_check.js [--core N] [--runs N]
//
// Build first:  cmake --build build --target bench_move_check
//               cmake --build build-web --target bench_move_check   (emcmake, as web/e2e/run)
const path = require('path');
const { execFileSync } = require('child_process');

const ROOT = path.resolve(__dirname, '..');
const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 && args[i + 1] ? args[i + 1] : fallback;
};
const core = option('--core', '9');
const runs = Number(option('--runs', '3'));
const resources = path.join(ROOT, 'resources');

function run(command, commandArgs) {
  const out = execFileSync('taskset', ['-c', core, command, ...commandArgs, resources], { encoding: 'utf8' });
  const figures = {};
  for (const line of out.split('\n')) {
    const [key, value] = line.split(' ');
    if (key) figures[key] = Number(value);
  }
  return figures;
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const sides = {
  desktop: () => run(path.join(ROOT, 'build', 'bench_move_check'), []),
  // Emscripten 3.1.6 reads its .wasm with fetch() when there is one, which node's takes for a URL.
  browser: () => run(process.execPath, ['--no-experimental-fetch', path.join(ROOT, 'build-web', 'bench_move_check.js')]),
};
const results = {};
for (const [side, measure] of Object.entries(sides)) {
  const all = [];
  for (let i = 0; i < runs; i++) all.push(measure());
  if (new Set(all.map((r) => r.points)).size !== 1) throw new Error(`${side}: the preview's points differ between runs`);
  results[side] = { check: median(all.map((r) => r.check_ns)), load: median(all.map((r) => r.load_ms)), points: all[0].points };
  console.log(`${side}: move check and preview ${(results[side].check / 1000).toFixed(2)} µs ` +
    `(${all.map((r) => Math.round(r.check_ns)).join(', ')} ns), word list load ${results[side].load.toFixed(0)} ms, ` +
    `${results[side].points} points`);
}
if (results.desktop.points !== results.browser.points) throw new Error('the two builds preview different points');
console.log(`browser / desktop: move check ${(results.browser.check / results.desktop.check).toFixed(2)}x, ` +
  `word list load ${(results.browser.load / results.desktop.load).toFixed(2)}x (core ${core}, load ${require('os').loadavg().map((l) => l.toFixed(1)).join(' ')})`);
