// The live channel (/live): one WebSocket to the device, reconnecting with a growing pause.
// Every message arrives parsed; scene stream messages also go to the reader given, which asks
// for the whole scene again when it missed one.

export function openLive({ reader = null, onMessage = () => {}, onOpen = () => {}, onClose = () => {} } = {}) {
  let socket = null, retry = 500;
  const live = {
    send(message) {
      if (socket && socket.readyState === WebSocket.OPEN) socket.send(JSON.stringify(message));
    },
    get open() { return !!socket && socket.readyState === WebSocket.OPEN; },
  };
  function connect() {
    const scheme = location.protocol === "https:" ? "wss://" : "ws://";
    socket = new WebSocket(scheme + location.host + "/live");
    socket.addEventListener("open", () => { retry = 500; onOpen(); });
    socket.addEventListener("message", event => {
      let message;
      try { message = JSON.parse(event.data); } catch { return; }
      if (reader && reader.apply(message) === "resync") live.send({ t: "sceneResync" });
      onMessage(message);
    });
    socket.addEventListener("close", () => {
      // A new connection gets the whole scene again.
      if (reader) reader.ready = false;
      onClose();
      setTimeout(connect, retry);
      retry = Math.min(retry * 2, 5000);
    });
  }
  connect();
  return live;
}
