'use strict';
// The server's modules stand in layers: none requires, directly or through others, a module
// that requires it back (Node hands a half-built module to one side of such a circle).
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');

const LIB = path.join(__dirname, '..', 'lib');

function localRequires(file) {
  const source = fs.readFileSync(path.join(LIB, file), 'utf8');
  return [...source.matchAll(/require\(\s*'\.\/([\w-]+)'\s*\)/g)].map((m) => `${m[1]}.js`);
}

test('no module of lib/ requires itself back through others', () => {
  const files = fs.readdirSync(LIB).filter((f) => f.endsWith('.js'));
  const edges = new Map(files.map((f) => [f, localRequires(f)]));
  const circles = [];
  const walk = (file, trail) => {
    for (const next of edges.get(file) || []) {
      if (next === trail[0]) circles.push([...trail, next].join(' -> '));
      else if (!trail.includes(next)) walk(next, [...trail, next]);
    }
  };
  for (const f of files) walk(f, [f]);
  assert.deepEqual(circles, []);
});
