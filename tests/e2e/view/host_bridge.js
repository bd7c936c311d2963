// The host's side of the view in the test page, bundled by view.test.mjs:
// ext-apps' AppBridge talks to the view in the iframe and hands its tool
// calls and resource reads to the test (window.hostCallTool and
// window.hostReadResource, which reach quorvel_mcp through the MCP client).

import { AppBridge, PostMessageTransport } from '@modelcontextprotocol/ext-apps/app-bridge';

window.startHost = async ({ viewUrl, toolInput, toolResult }) => {
  const frame = document.getElementById('view');
  const bridge = new AppBridge(
    null,
    { name: 'quorvel-e2e-host', version: '0.1.0' },
    { serverTools: {}, serverResources: {}, logging: {} },
    { hostContext: { theme: 'light', displayMode: 'inline', platform: 'web' } },
  );
  bridge.oncalltool = (params) => window.hostCallTool(params);
  bridge.onreadresource = (params) => window.hostReadResource(params);
  const initialized = new Promise((resolve) => { bridge.oninitialized = resolve; });
  // Listening before the view loads, so that its first message is not
  // missed: the frame's window stays the same object across the navigation.
  await bridge.connect(new PostMessageTransport(frame.contentWindow, frame.contentWindow));
  frame.src = viewUrl;
  await initialized;
  await bridge.sendToolInput({ arguments: toolInput });
  if (toolResult) await bridge.sendToolResult(toolResult);
};
