// The canvas view's pan, zoom and hit-test arithmetic, apart from a browser.
// Run: node --test view/view_math.test.mjs

import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { framing, maxScale, minScale, panned, toWorld, viewBox, zoomed } from '../../../web/app_view/src/camera.js';
import { movable, nodeAt } from '../../../web/app_view/src/hit_test.js';

const near = (actual, expected, what) => assert.ok(Math.abs(actual - expected) < 1e-9, `${what}: ${actual} ≠ ${expected}`);

describe('camera', () => {
  test('zooming keeps the world point under the pointer where it was', () => {
    const camera = { x: -120, y: 35, scale: 0.75 };
    for (const [factor, px, py] of [[2, 0, 0], [0.5, 300, 200], [1.25, 999, 1], [100, 10, 10], [0.001, 640, 480]]) {
      const before = toWorld(camera, px, py);
      const after = toWorld(zoomed(camera, factor, px, py), px, py);
      near(after.x, before.x, `x after zoom ${factor} at ${px},${py}`);
      near(after.y, before.y, `y after zoom ${factor} at ${px},${py}`);
    }
  });

  test('zoom stays within its bounds', () => {
    assert.equal(zoomed({ x: 0, y: 0, scale: 1 }, 1e6, 0, 0).scale, maxScale);
    assert.equal(zoomed({ x: 0, y: 0, scale: 1 }, 1e-6, 0, 0).scale, minScale);
  });

  test('panning moves the world with the pointer', () => {
    const camera = { x: 10, y: 20, scale: 2 };
    const moved = panned(camera, 40, -10);
    const grabbed = toWorld(camera, 100, 100);
    const now = toWorld(moved, 140, 90);
    near(now.x, grabbed.x, 'x');
    near(now.y, grabbed.y, 'y');
  });

  test('framing shows the rectangle whole and centred', () => {
    const rect = { x: 100, y: -50, width: 800, height: 200 };
    const camera = framing(rect, 420, 320, 10);
    const [left, top, width, height] = viewBox(camera, 420, 320);
    assert.ok(left <= rect.x && top <= rect.y, `${left},${top}`);
    assert.ok(left + width >= rect.x + rect.width && top + height >= rect.y + rect.height, `${width}×${height}`);
    near(left + width / 2, rect.x + rect.width / 2, 'centre x');
    near(top + height / 2, rect.y + rect.height / 2, 'centre y');
    near(camera.scale, 400 / 800, 'the wide side decides the scale');
  });
});

describe('hit test', () => {
  const group = { key: 'g', kind: 'group', x: 0, y: 0, width: 500, height: 400 };
  const card = { key: 'card', kind: 'typed', x: 20, y: 20, width: 200, height: 150 };
  const inSlot = { key: 'slot', kind: 'typed', x: 30, y: 60, width: 180, height: 40 };
  const shape = { key: 'shape', kind: 'rect', x: 300, y: 300, width: 50, height: 50 };
  const nodes = [group, card, inSlot, shape];

  test('the topmost node under the point answers; a group only where nothing else is', () => {
    const cases = [
      [{ x: 25, y: 25 }, card],
      [{ x: 100, y: 80 }, inSlot],
      [{ x: 350, y: 350 }, shape],
      [{ x: 450, y: 50 }, group],
      [{ x: 600, y: 50 }, null],
      [{ x: 220, y: 170 }, card],
    ];
    for (const [point, expected] of cases) {
      assert.equal(nodeAt(nodes, point), expected, `${point.x},${point.y}`);
    }
  });

  test('cards and shapes move; groups and empty space pan', () => {
    assert.deepEqual([card, shape, group, null].map(movable), [true, true, false, false]);
  });
});
