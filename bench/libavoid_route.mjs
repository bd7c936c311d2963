// Routes the same scene as bench_route_layout with libavoid-js, for the
// comparison in scripts/route_versus_libavoid.sh.
//
//   node bench/libavoid_route.mjs BUNDLE OURS.json OUT.json [--repeat R]
//
// Reads the edges (start and end card keys) from the bundle, and the laid-out
// card rectangles and every edge's first and last route point from OURS.json
// (what bench_route_layout wrote). Every card becomes a ShapeRef obstacle;
// each edge becomes an orthogonal ConnRef whose two ends are free points at
// exactly our end points, leaving through the side of the card they lie on,
// so that both routers join the same points. (Shape pins, one class per
// edge end at the same absolute offsets, left the edges that run backwards
// unrouted in libavoid-js 0.5.0: it drew them as straight lines between
// the card centres.) All edges are routed in one processTransaction.
//
// Timed per repeat, each on a new router: full (adding shapes, pins and
// connectors and the first processTransaction) and relayout (moveShape of
// the card OURS.json names as moved, by the same dx, with the ends of its
// edges, and processTransaction). OUT.json has the form of OURS.json: figures, cards
// and the routes of the first transaction.
import { readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { performance } from 'node:perf_hooks';

const require = createRequire(import.meta.url);
const { AvoidLib } = await import(require.resolve('libavoid-js', { paths: [new URL('./libavoid/', import.meta.url).pathname] }));

// The clearance our router keeps around other cards (it inflates them by 14)
// and its lane step, so that both routers are asked for the same spacing.
// The options that nudge segments attached to shapes or to a shared end
// point stay off (the default): they move the end points themselves, and
// both routers must join the same points.
const SHAPE_BUFFER = 14;
const NUDGING_DISTANCE = 10;
const ON_BORDER = 0.01;

function parseArgs(argv) {
  const positional = [];
  let repeat = 1;
  for (let i = 0; i < argv.length; ++i) {
    if (argv[i] === '--repeat' && i + 1 < argv.length) repeat = Math.max(1, Number(argv[++i]));
    else positional.push(argv[i]);
  }
  if (positional.length !== 3) {
    console.error('usage: node bench/libavoid_route.mjs BUNDLE OURS.json OUT.json [--repeat R]');
    process.exit(2);
  }
  const [bundlePath, oursPath, outPath] = positional;
  return { bundlePath, oursPath, outPath, repeat };
}

// The side of `card` that `point` lies on, as libavoid's direction flag.
function sideOf(Avoid, card, point) {
  const { ConnDirLeft, ConnDirRight, ConnDirUp, ConnDirDown } = Avoid.ConnDirFlag;
  const distances = [
    [Math.abs(point[0] - card.x), ConnDirLeft],
    [Math.abs(point[0] - (card.x + card.width)), ConnDirRight],
    [Math.abs(point[1] - card.y), ConnDirUp],
    [Math.abs(point[1] - (card.y + card.height)), ConnDirDown],
  ];
  distances.sort((a, b) => a[0] - b[0]);
  if (distances[0][0] > ON_BORDER) throw new Error(`end point ${point} is not on the border of ${card.key}`);
  return distances[0][1];
}

// The bundle's edges, checked against ours: same keys and ends, same order.
function edgesToRoute(bundle, ours) {
  const byKey = new Map(ours.edges.map((edge) => [edge.key, edge]));
  return bundle.edges.map((record) => {
    const key = `${record.namespace ?? 'global'}::${record.id}`;
    const mine = byKey.get(key);
    if (!mine || mine.start !== record.start || mine.end !== record.end) throw new Error(`edge ${key} differs from ours`);
    return { key, start: record.start, end: record.end, from: mine.points[0], to: mine.points.at(-1) };
  });
}

function newRouter(Avoid) {
  const router = new Avoid.Router(Avoid.RouterFlag.OrthogonalRouting);
  router.setRoutingParameter(Avoid.RoutingParameter.shapeBufferDistance, SHAPE_BUFFER);
  router.setRoutingParameter(Avoid.RoutingParameter.idealNudgingDistance, NUDGING_DISTANCE);
  return router;
}

// A free connector end at `point` that leaves through the side of `card` it
// lies on.
function pointEnd(Avoid, card, point) {
  return { x: point[0], y: point[1], directions: sideOf(Avoid, card, point) };
}

function buildScene(Avoid, router, cards, edges) {
  const shapes = new Map();
  for (const card of cards) {
    shapes.set(card.key, router.addShape({ x: card.x, y: card.y, width: card.width, height: card.height }));
  }
  const connectors = edges.map((edge) =>
    router.addConnector(pointEnd(Avoid, cards.byKey.get(edge.start), edge.from),
      pointEnd(Avoid, cards.byKey.get(edge.end), edge.to)));
  return { shapes, connectors };
}

// Moves the card's shape and the ends of its connectors with it, as moving a
// card moves the anchors of its edges.
function moveCard(Avoid, router, built, cards, edges, moved) {
  const card = cards.byKey.get(moved.key);
  const shifted = { ...card, x: card.x + moved.dx };
  const shift = (point) => [point[0] + moved.dx, point[1]];
  router.moveShape(built.shapes.get(moved.key), moved.dx, 0);
  edges.forEach((edge, i) => {
    if (edge.start === moved.key) built.connectors[i].setSource(pointEnd(Avoid, shifted, shift(edge.from)));
    if (edge.end === moved.key) built.connectors[i].setDest(pointEnd(Avoid, shifted, shift(edge.to)));
  });
}

function runOnce(Avoid, cards, edges, moved) {
  const router = newRouter(Avoid);
  try {
    const fullBegin = performance.now();
    const built = buildScene(Avoid, router, cards, edges);
    router.processTransaction();
    const fullMs = performance.now() - fullBegin;
    // Printed at once: a run cut off by a time-out still tells this figure.
    console.log(`libavoid full layout: ${fullMs.toFixed(1)} ms`);
    const routes = built.connectors.map((connector) => connector.displayRoute().map((p) => [p.x, p.y]));
    const relayoutBegin = performance.now();
    moveCard(Avoid, router, built, cards, edges, moved);
    router.processTransaction();
    const relayoutMs = performance.now() - relayoutBegin;
    return { fullMs, relayoutMs, routes };
  } finally {
    router.delete();
  }
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

async function main() {
  const args = parseArgs(process.argv.slice(2));
  const bundle = JSON.parse(readFileSync(args.bundlePath, 'utf8'));
  const ours = JSON.parse(readFileSync(args.oursPath, 'utf8'));
  const cards = ours.cards;
  cards.byKey = new Map(cards.map((card) => [card.key, card]));
  const edges = edgesToRoute(bundle, ours);

  await AvoidLib.load();
  const Avoid = AvoidLib.getInstance();
  const runs = [];
  for (let i = 0; i < args.repeat; ++i) runs.push(runOnce(Avoid, cards, edges, ours.moved));

  const out = {
    router: 'libavoid-js',
    bundle: args.bundlePath,
    cardCount: cards.length,
    edgeCount: edges.length,
    moved: ours.moved,
    repeat: args.repeat,
    settings: { shapeBufferDistance: SHAPE_BUFFER, idealNudgingDistance: NUDGING_DISTANCE },
    median: {
      fullLayoutMs: median(runs.map((run) => run.fullMs)),
      relayoutMs: median(runs.map((run) => run.relayoutMs)),
    },
    runs: runs.map(({ fullMs, relayoutMs }) => ({ fullLayoutMs: fullMs, relayoutMs })),
    cards: cards.map(({ key, x, y, width, height }) => ({ key, x, y, width, height })),
    edges: edges.map((edge, i) => ({ key: edge.key, start: edge.start, end: edge.end, points: runs[0].routes[i] })),
  };
  writeFileSync(args.outPath, `${JSON.stringify(out)}\n`);
  console.log(`${args.bundlePath}: ${cards.length} cards, ${edges.length} edges; libavoid full ${out.median.fullLayoutMs.toFixed(1)} ms, relayout ${out.median.relayoutMs.toFixed(1)} ms`);
}

await main();
