// The part of the world the view shows: world point (x, y) at the top left
// of the stage and `scale` screen pixels per world unit. Pure functions over
// plain objects, so the pan and zoom arithmetic can be checked apart from a browser.

export const minScale = 0.02;
export const maxScale = 8;

const clampScale = (scale) => Math.min(maxScale, Math.max(minScale, scale));

// The world point under a stage pixel.
export function toWorld(camera, px, py) {
  return { x: camera.x + px / camera.scale, y: camera.y + py / camera.scale };
}

// The SVG viewBox that shows this camera on a stage of width × height pixels.
export function viewBox(camera, width, height) {
  return [camera.x, camera.y, width / camera.scale, height / camera.scale];
}

// Moved by a drag of (dx, dy) pixels: the world follows the pointer.
export function panned(camera, dx, dy) {
  return { ...camera, x: camera.x - dx / camera.scale, y: camera.y - dy / camera.scale };
}

// Zoomed by `factor` about a stage pixel, which keeps showing the same world point.
export function zoomed(camera, factor, px, py) {
  const anchor = toWorld(camera, px, py);
  const scale = clampScale(camera.scale * factor);
  return { x: anchor.x - px / scale, y: anchor.y - py / scale, scale };
}

// The camera that shows a world rectangle whole and centred on the stage,
// with `margin` pixels around it.
export function framing(rect, width, height, margin = 16) {
  const usableWidth = Math.max(1, width - 2 * margin);
  const usableHeight = Math.max(1, height - 2 * margin);
  const scale = clampScale(Math.min(usableWidth / Math.max(rect.width, 1), usableHeight / Math.max(rect.height, 1)));
  return {
    x: rect.x + rect.width / 2 - width / 2 / scale,
    y: rect.y + rect.height / 2 - height / 2 / scale,
    scale,
  };
}
