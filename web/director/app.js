// The Director's screen, drawn from the device's widget tree and kept up to date from the
// live channel; taps, typing and scrolling go back to the device, which applies them as touches.
"use strict";
(() => {
  const stage = document.getElementById("stage");
  const frame = document.getElementById("frame");
  const statusLine = document.getElementById("status");
  const roleLine = document.getElementById("role");
  const offline = document.getElementById("offline");

  let socket = null, seq = 0, screen = [1920, 1080], order = [], retry = 500, role = "watch";
  const widgets = new Map();   // key -> {doc, el}

  function send(message) {
    if (socket && socket.readyState === WebSocket.OPEN && role === "control") socket.send(JSON.stringify(message));
  }

  function fit() {
    const w = frame.clientWidth, h = frame.clientHeight;
    const scale = Math.min(w / screen[0], h / screen[1]);
    stage.style.width = screen[0] + "px";
    stage.style.height = screen[1] + "px";
    stage.style.transform = `translate(${(w - screen[0] * scale) / 2}px, ${(h - screen[1] * scale) / 2}px) scale(${scale})`;
  }

  function fieldWidget(path) {
    return widgets.get(path + "#InputField");
  }

  // A touch on a drawn widget reaches what the device says it reaches: a button is tapped, a
  // field gets the keyboard.
  function touch(path) {
    if (!path) return;
    const field = fieldWidget(path);
    if (field) { const input = field.el.querySelector("input"); if (input && !input.disabled) input.focus(); return; }
    send({t: "tap", path});
  }

  function create(doc) {
    const el = document.createElement("div");
    el.className = "w " + doc.kind;
    el.dataset.path = doc.path;
    if (doc.kind === "Button") {
      el.setAttribute("role", "button");
      el.addEventListener("click", () => send({t: "tap", path: doc.path}));
    } else if (doc.kind === "InputField") {
      const input = document.createElement("input");
      input.type = "text";
      input.autocomplete = "off";
      input.spellcheck = false;
      input.setAttribute("autocapitalize", "characters");
      input.addEventListener("input", () => send({t: "type", path: doc.path, text: input.value}));
      input.addEventListener("keydown", e => { if (e.key === "Enter") input.blur(); });
      input.addEventListener("blur", () => {
        const entry = widgets.get(doc.key);
        if (entry && input.value !== entry.doc.text) input.value = entry.doc.text;
      });
      el.appendChild(input);
    } else if (doc.kind === "ScrollRect") {
      let last = null;
      el.addEventListener("wheel", e => { e.preventDefault(); send({t: "scroll", path: doc.path, dx: -e.deltaX, dy: e.deltaY}); }, {passive: false});
      el.addEventListener("pointerdown", e => { last = [e.clientX, e.clientY]; el.setPointerCapture(e.pointerId); });
      el.addEventListener("pointermove", e => {
        if (!last) return;
        const s = stageScale();
        send({t: "scroll", path: doc.path, dx: (e.clientX - last[0]) / s, dy: -(e.clientY - last[1]) / s});
        last = [e.clientX, e.clientY];
      });
      el.addEventListener("pointerup", () => { last = null; });
    } else {
      el.addEventListener("click", () => touch(el.dataset.touch));
    }
    return el;
  }

  function stageScale() {
    return stage.getBoundingClientRect().width / screen[0] || 1;
  }

  function update(entry, doc) {
    const el = entry.el;
    entry.doc = doc;
    const [x, y, w, h] = doc.rect;
    Object.assign(el.style, {left: x + "px", top: y + "px", width: w + "px", height: h + "px"});
    switch (doc.kind) {
      case "Text":
        el.textContent = doc.text;
        el.style.fontSize = doc.size + "px";
        el.style.color = doc.color;
        el.style.fontFamily = doc.font ? `"${doc.font}", system-ui, sans-serif` : "";
        break;
      case "Image":
      case "RawImage": {
        el.style.background = doc.color;
        const name = doc.kind === "Image" ? doc.sprite : doc.texture;
        if (doc.kind === "RawImage") showFeed(el, doc.texture);
        let label = el.querySelector(".sprite");
        if (name && w > 40 && h > 16) {
          if (!label) { label = document.createElement("span"); label.className = "sprite"; el.appendChild(label); }
          label.textContent = name;
        } else if (label) label.remove();
        el.title = name || "";
        if (doc.kind === "Image" && doc.fill < 1) el.style.clipPath = `inset(0 ${(1 - doc.fill) * 100}% 0 0)`;
        else el.style.clipPath = "";
        break;
      }
      case "Button":
        el.classList.toggle("off", !doc.interactable);
        el.setAttribute("aria-disabled", String(!doc.interactable));
        break;
      case "InputField": {
        const input = el.querySelector("input");
        input.disabled = !doc.interactable;
        if (doc.limit > 0) input.maxLength = doc.limit; else input.removeAttribute("maxLength");
        // While a person types, their text is the truth (echoes of earlier keystrokes arrive late);
        // once they leave the field it shows what the game holds.
        if (input.value !== doc.text && document.activeElement !== input) input.value = doc.text;
        input.style.fontSize = Math.max(14, h * 0.45) + "px";
        break;
      }
    }
    if (doc.touch !== undefined) {
      el.dataset.touch = doc.touch;
      el.classList.add("touch");
    } else {
      delete el.dataset.touch;
      el.classList.remove("touch");
    }
  }

  // A camera feed's picture is the live map around its camera, fetched again twice a second.
  let feedTick = 0;
  function showFeed(el, texture) {
    let img = el.querySelector("img.feed");
    if (!texture) { if (img) img.remove(); return; }
    if (!img) { img = document.createElement("img"); img.className = "feed"; img.alt = ""; el.prepend(img); }
    if (img.dataset.texture === texture) return;
    img.dataset.texture = texture;
    img.onerror = () => { img.style.visibility = "hidden"; };
    img.onload = () => { img.style.visibility = "visible"; };
    img.src = `/feed/${encodeURIComponent(texture)}.svg?n=${feedTick}`;
  }
  setInterval(() => {
    feedTick++;
    stage.querySelectorAll("img.feed").forEach(img => {
      img.src = `/feed/${encodeURIComponent(img.dataset.texture)}.svg?n=${feedTick}`;
    });
  }, 500);

  function place(keys) {
    order = keys;
    order.forEach((key, i) => {
      const entry = widgets.get(key);
      // Stacking by z-index alone: moving a node in the page would take the focus off a field being typed in.
      if (entry) entry.el.style.zIndex = String(i + 1);
    });
  }

  function set(doc) {
    let entry = widgets.get(doc.key);
    if (!entry) { entry = {doc, el: create(doc)}; widgets.set(doc.key, entry); stage.appendChild(entry.el); }
    update(entry, doc);
  }

  function full(message) {
    widgets.forEach(entry => entry.el.remove());
    widgets.clear();
    screen = message.screen;
    message.widgets.forEach(set);
    place(message.widgets.map(w => w.key));
    seq = message.seq;
    fit();
  }

  function diff(message) {
    if (message.seq <= seq) return;
    if (message.seq !== seq + 1) { socket.send(JSON.stringify({t: "resync"})); return; }
    seq = message.seq;
    message.remove.forEach(key => { const e = widgets.get(key); if (e) { e.el.remove(); widgets.delete(key); } });
    message.set.forEach(set);
    if (message.order) place(message.order);
    if (message.screen) { screen = message.screen; fit(); }
  }

  function connect() {
    const scheme = location.protocol === "https:" ? "wss://" : "ws://";
    socket = new WebSocket(scheme + location.host + "/live");
    socket.addEventListener("open", () => { retry = 500; offline.hidden = true; });
    socket.addEventListener("message", event => {
      let message;
      try { message = JSON.parse(event.data); } catch { return; }
      if (message.t === "full") full(message);
      else if (message.t === "diff") diff(message);
      else if (message.t === "role") {
        role = message.role;
        roleLine.textContent = role === "control" ? "" : "Watching: another page is playing";
        roleLine.className = role;
      } else if (message.t === "status") statusLine.textContent = message.text;
    });
    socket.addEventListener("close", () => {
      offline.hidden = false;
      setTimeout(connect, retry);
      retry = Math.min(retry * 2, 5000);
    });
  }

  window.addEventListener("resize", fit);
  window.addEventListener("orientationchange", fit);
  window.cabinPage = {widgets: () => [...widgets.values()].map(e => e.doc), seq: () => seq, role: () => role};
  fit();
  connect();
})();
