// Which node a world point falls on. Nodes come in walk order, so a later
// node lies over an earlier one (a card in a slot over the card holding it).
// A group only answers where no card, shape or link does: a group is mostly
// the empty space between its members.

const contains = (node, point) =>
  point.x >= node.x && point.x <= node.x + node.width && point.y >= node.y && point.y <= node.y + node.height;

export function nodeAt(nodes, point) {
  let group = null;
  for (let i = nodes.length - 1; i >= 0; i -= 1) {
    const node = nodes[i];
    if (!contains(node, point)) continue;
    if (node.kind !== 'group') return node;
    group ??= node;
  }
  return group;
}

// Whether dragging the node moves it; dragging a group (or nothing) pans
// the picture instead.
export const movable = (node) => node !== null && node.kind !== 'group';
