// The canvas view: a workspace drawn as SVG by the server (view_scene),
// panned by dragging the background and zoomed with the wheel; a click on a
// node shows its key, type and text (node_text); dragging a card moves it
// (update_node). Every call goes through the host, which passes it to the
// server. The host tells of no change made elsewhere, so the view asks
// again every few seconds; the server answers in a few bytes while the
// workspace stays the same.

import { App, applyHostStyleVariables } from '@modelcontextprotocol/ext-apps';
import { framing, panned, toWorld, viewBox, zoomed } from './camera.js';
import { movable, nodeAt } from './hit_test.js';

const pollMs = 3000;
const pollBackoff = 5;
const dragThresholdPx = 4;
const wheelZoomPerPixel = 0.0015;
const svgNs = 'http://www.w3.org/2000/svg';

const stage = document.getElementById('stage');
const statusLine = document.getElementById('status');
const panel = {
  key: document.getElementById('card-key'),
  type: document.getElementById('card-type'),
  name: document.getElementById('card-name'),
  text: document.getElementById('card-text'),
};

const state = {
  ws: null,
  focusKey: null, // a node the host's tool call named: framed on first show
  fingerprint: '',
  nodes: [],
  sceneRect: null,
  camera: null,
  svg: null,
  overlay: null,
  selected: null,
  gesture: null,
  refreshing: false,
  refreshAgain: false,
};

const app = new App({ name: 'quorvel-canvas', version: '0.1.0' }, {});

function showStatus(text, isError = false) {
  statusLine.textContent = text;
  statusLine.classList.toggle('error', isError);
}

function resultText(result) {
  return (result.content ?? [])
    .filter((item) => item.type === 'text')
    .map((item) => item.text)
    .join('');
}

// Calls a server tool; a result marked as an error throws its text.
async function callTool(name, args) {
  const result = await app.callServerTool({ name, arguments: args });
  const text = resultText(result);
  if (result.isError) throw new Error(text);
  return text;
}

function stageSize() {
  return { width: stage.clientWidth || 1, height: stage.clientHeight || 1 };
}

function applyCamera() {
  if (!state.svg || !state.camera) return;
  const { width, height } = stageSize();
  state.svg.setAttribute('viewBox', viewBox(state.camera, width, height).join(' '));
}

function frame(rect) {
  const { width, height } = stageSize();
  state.camera = framing(rect, width, height);
  applyCamera();
}

function outline(node, className) {
  const rect = document.createElementNS(svgNs, 'rect');
  rect.setAttribute('class', className);
  rect.setAttribute('vector-effect', 'non-scaling-stroke');
  rect.setAttribute('x', node.x);
  rect.setAttribute('y', node.y);
  rect.setAttribute('width', node.width);
  rect.setAttribute('height', node.height);
  return rect;
}

function drawOverlay() {
  if (!state.overlay) return;
  state.overlay.replaceChildren();
  if (state.selected) state.overlay.append(outline(state.selected, 'selected'));
  const drag = ['drag', 'moving'].includes(state.gesture?.mode) ? state.gesture : null;
  if (drag) state.overlay.append(outline({ ...drag.node, x: drag.x, y: drag.y }, 'ghost'));
}

// The server's picture as an element of this page. It is parsed as XML and
// anything that could run is dropped, though the server's writer never emits it.
function importedSvg(markup) {
  const parsed = new DOMParser().parseFromString(markup, 'image/svg+xml').documentElement;
  if (parsed.namespaceURI !== svgNs || parsed.localName !== 'svg') throw new Error('картинка не читается');
  const svg = document.importNode(parsed, true);
  for (const element of svg.querySelectorAll('script, foreignObject')) element.remove();
  return svg;
}

function showScene(scene) {
  const svg = importedSvg(scene.svg);
  const box = svg.viewBox.baseVal;
  state.sceneRect = { x: box.x, y: box.y, width: box.width, height: box.height };
  svg.setAttribute('width', '100%');
  svg.setAttribute('height', '100%');
  svg.setAttribute('preserveAspectRatio', 'none');
  state.overlay = document.createElementNS(svgNs, 'g');
  state.overlay.setAttribute('class', 'overlay');
  svg.append(state.overlay);
  stage.replaceChildren(svg);
  state.svg = svg;
  state.nodes = scene.nodes;
  state.fingerprint = scene.fingerprint;
  if (!state.camera) {
    const focus = state.nodes.find((node) => node.key === state.focusKey);
    frame(focus ?? state.sceneRect);
  }
  applyCamera();
  const selectedKey = state.selected?.key;
  state.selected = state.nodes.find((node) => node.key === selectedKey) ?? null;
  drawOverlay();
  if (state.selected) showCard(state.selected);
}

// One request at a time; a refresh asked for meanwhile (after a move, say)
// runs when the current one is done, so it sees the latest workspace.
// The server draws no workspace of more nodes than the view can take; the
// fingerprint is kept, so that the view asks again only once it changes.
function showTooLarge(scene) {
  Object.assign(state, { svg: null, overlay: null, nodes: [], camera: null, fingerprint: scene.fingerprint });
  stage.replaceChildren();
  select(null);
  showStatus(`${state.ws}: больше ${scene.limit} узлов — окно столько не показывает`, true);
}

async function refresh({ force = false } = {}) {
  if (!state.ws) return;
  if (state.refreshing) {
    state.refreshAgain = true;
    return;
  }
  state.refreshing = true;
  try {
    const text = await callTool('view_scene', { ws: state.ws, known: force ? '' : state.fingerprint });
    const scene = JSON.parse(text);
    if (scene.tooLarge) showTooLarge(scene);
    else if (!scene.unchanged) showScene(scene);
    if (state.svg) showStatus(`${state.ws} · узлов: ${state.nodes.length} · ${new Date().toLocaleTimeString()}`);
  } catch (error) {
    showStatus(error.message, true);
  } finally {
    state.refreshing = false;
  }
  if (state.refreshAgain) {
    state.refreshAgain = false;
    await refresh();
  }
}

async function showCard(node) {
  panel.key.textContent = node.key;
  panel.type.textContent = node.type;
  panel.name.textContent = node.name;
  panel.text.textContent = '…';
  try {
    const text = await callTool('node_text', { ws: state.ws, key: node.key });
    if (state.selected?.key === node.key) panel.text.textContent = text;
  } catch (error) {
    panel.text.textContent = error.message;
  }
}

function select(node) {
  state.selected = node;
  drawOverlay();
  document.body.classList.toggle('has-card', node !== null);
  if (node) showCard(node);
}

async function moveNode(node, x, y) {
  showStatus(`переношу ${node.key}…`);
  try {
    await callTool('update_node', { ws: state.ws, key: node.key, x: Math.round(x), y: Math.round(y) });
  } catch (error) {
    showStatus(error.message, true);
  }
  await refresh();
}

function stagePoint(event) {
  const bounds = stage.getBoundingClientRect();
  return { px: event.clientX - bounds.left, py: event.clientY - bounds.top };
}

stage.addEventListener('pointerdown', (event) => {
  if (!state.camera || event.button !== 0) return;
  const { px, py } = stagePoint(event);
  const node = nodeAt(state.nodes, toWorld(state.camera, px, py));
  stage.setPointerCapture(event.pointerId);
  state.gesture = { mode: 'press', node, px, py, camera: state.camera, x: node?.x, y: node?.y };
});

stage.addEventListener('pointermove', (event) => {
  const gesture = state.gesture;
  if (!gesture || gesture.mode === 'moving') return;
  const { px, py } = stagePoint(event);
  const dx = px - gesture.px;
  const dy = py - gesture.py;
  if (gesture.mode === 'press' && Math.hypot(dx, dy) < dragThresholdPx) return;
  if (gesture.mode === 'press') gesture.mode = movable(gesture.node) ? 'drag' : 'pan';
  if (gesture.mode === 'pan') {
    state.camera = panned(gesture.camera, dx, dy);
    applyCamera();
    return;
  }
  gesture.x = gesture.node.x + dx / state.camera.scale;
  gesture.y = gesture.node.y + dy / state.camera.scale;
  drawOverlay();
});

stage.addEventListener('pointerup', (event) => {
  const gesture = state.gesture;
  if (!gesture || gesture.mode === 'moving') return;
  stage.releasePointerCapture(event.pointerId);
  if (gesture.mode === 'press') select(gesture.node);
  if (gesture.mode !== 'drag') {
    state.gesture = null;
    return;
  }
  // The ghost stays where it was dropped until the moved picture comes.
  gesture.mode = 'moving';
  moveNode(gesture.node, gesture.x, gesture.y).finally(() => {
    if (state.gesture === gesture) state.gesture = null;
    drawOverlay();
  });
});

// A gesture the browser takes over (a touch turned into a scroll, say) ends
// with nothing moved.
stage.addEventListener('pointercancel', () => {
  if (state.gesture?.mode === 'moving') return;
  state.gesture = null;
  drawOverlay();
});

stage.addEventListener(
  'wheel',
  (event) => {
    if (!state.camera) return;
    event.preventDefault();
    const { px, py } = stagePoint(event);
    state.camera = zoomed(state.camera, Math.exp(-event.deltaY * wheelZoomPerPixel), px, py);
    applyCamera();
  },
  { passive: false },
);

function zoomAtCentre(factor) {
  if (!state.camera) return;
  const { width, height } = stageSize();
  state.camera = zoomed(state.camera, factor, width / 2, height / 2);
  applyCamera();
}

document.getElementById('zoom-in').addEventListener('click', () => zoomAtCentre(1.25));
document.getElementById('zoom-out').addEventListener('click', () => zoomAtCentre(0.8));
document.getElementById('fit').addEventListener('click', () => state.sceneRect && frame(state.sceneRect));
document.getElementById('close-card').addEventListener('click', () => select(null));
new ResizeObserver(applyCamera).observe(stage);

// The host names the workspace in the arguments of the tool call that
// opened the view, and sends the call's result when it is done.
app.ontoolinput = ({ arguments: args }) => {
  const ws = typeof args?.ws === 'string' ? args.ws : null;
  if (!ws) return showStatus('нет воркспейса в вызове', true);
  if (ws !== state.ws) Object.assign(state, { camera: null, fingerprint: '', selected: null });
  state.ws = ws;
  state.focusKey = typeof args.key === 'string' ? args.key : null;
  refresh({ force: true });
};
app.ontoolresult = () => refresh();

// The host's look, and the height it gives the view: all of a fixed one,
// at most a flexible one's maximum, else the view's own.
const defaultHeightPx = 480;
function adoptHostContext(context) {
  if (context?.styles?.variables) applyHostStyleVariables(context.styles.variables);
  const dimensions = context?.containerDimensions;
  if (!dimensions) return;
  const height = dimensions.height ?? Math.min(defaultHeightPx, dimensions.maxHeight ?? defaultHeightPx);
  document.documentElement.style.setProperty('--view-height', `${height}px`);
}
app.onhostcontextchanged = adoptHostContext;

await app.connect();
adoptHostContext(app.getHostContext());
showStatus('жду воркспейс…');
// Every 3 seconds, or less often when asking takes the server long (a
// large workspace is fetched whole each time): it stays mostly idle.
async function poll() {
  const started = performance.now();
  if (!state.gesture && document.visibilityState === 'visible') await refresh();
  setTimeout(poll, Math.max(pollMs, pollBackoff * (performance.now() - started)));
}
setTimeout(poll, pollMs);
