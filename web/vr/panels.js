// The VR player's screens where they stand in the world: each world-space canvas the device
// sends (a "Panel" item with its pose, size in pixels and metres a pixel) is a plane whose
// texture is drawn from that canvas's widgets, redrawn only when one of them changed.
import { THREE } from "/common/renderer.js";
import { positionToPage, rotationToPage } from "/common/stream.js";
import { iconPath } from "/director/sprites.js";
import { drawPicture } from "/vr/pictures.js";
import { drawPlan } from "/director/feeds.js";

// A panel's texture has up to this many pixels a side, and up to four for each of the canvas's:
// a small panel close to the eyes (the map in the hand) still has crisp text.
const MAX_TEXTURE = 1024, MAX_SUPERSAMPLE = 4;
// Screens that stand before the eyes are put this far off and made big enough that their
// smallest text is this tall (its em, in degrees): read without leaning in at a headset's
// ~20 pixels a degree. No wider than this, though.
export const FOLLOW_DISTANCE = 1.5, LEGIBLE_DEGREES = 1.3;
const FOLLOW_WIDEST_DEGREES = 70, FOLLOW_FARTHEST = FOLLOW_DISTANCE + 0.4;
// The world the map's picture (the CabinPlan sprite) shows: the cabin and its grounds, as the
// map's markers are placed.
const PLAN_X = [-7, 7], PLAN_Z = [-15, 9];
const PAPER_PLAN = { room: "#cbb58a", wall: "#3b2a1a", name: "#2b1d10" };

export class Panels {
  // reader: the scene stream, for the pictures drawn from the world (the map's plan).
  constructor(scene, reader = null) {
    this.reader = reader;
    this.group = new THREE.Group();
    scene.add(this.group);
    this.panels = new Map();  // panel path -> {mesh, canvas, texture, doc, widgets, dirty}
  }

  // items: the device's view (key -> doc), after a full or a diff message.
  update(items) {
    const seen = new Set();
    for (const doc of items.values()) {
      if (doc.kind === "Panel") {
        seen.add(doc.path);
        const panel = this.#panel(doc);
        if (panel.doc !== doc) { panel.doc = doc; this.#place(panel); }
      }
    }
    for (const [path, panel] of this.panels) {
      if (seen.has(path)) { panel.widgets = []; continue; }
      this.group.remove(panel.mesh);
      panel.mesh.geometry.dispose();
      panel.mesh.material.dispose();
      panel.texture.dispose();
      this.panels.delete(path);
    }
    for (const doc of items.values()) {
      const panel = doc.panel && this.panels.get(doc.panel);
      if (panel) panel.widgets.push(doc);
    }
    for (const panel of this.panels.values()) {
      const signature = JSON.stringify(panel.widgets);
      if (signature !== panel.signature) { panel.signature = signature; this.#draw(panel); }
      panel.mesh.visible = panel.widgets.length > 0;
    }
  }

  // The button a ray (page space) lands on: {path, point} or null.
  pick(raycaster) {
    const hits = raycaster.intersectObjects([...this.panels.values()].filter(p => p.mesh.visible).map(p => p.mesh), false);
    for (const hit of hits) {
      const panel = hit.object.userData.panel;
      const [w, h] = panel.doc.pixels;
      const x = hit.uv.x * w, y = (1 - hit.uv.y) * h;
      // The topmost widget under the point that a touch reaches.
      for (let i = panel.widgets.length - 1; i >= 0; --i) {
        const d = panel.widgets[i];
        const [rx, ry, rw, rh] = d.rect;
        if (x < rx || y < ry || x > rx + rw || y > ry + rh) continue;
        const path = d.kind === "Button" ? (d.interactable ? d.path : "") : d.touch;
        if (path) return { path, point: hit.point, distance: hit.distance };
      }
      return null;
    }
    return null;
  }

  #panel(doc) {
    let panel = this.panels.get(doc.path);
    if (panel) return panel;
    const canvas = document.createElement("canvas");
    const texture = new THREE.CanvasTexture(canvas);
    texture.colorSpace = THREE.SRGBColorSpace;
    const material = new THREE.MeshBasicMaterial({ map: texture, transparent: true, fog: false, side: THREE.DoubleSide,
                                                   depthWrite: false });
    const mesh = new THREE.Mesh(new THREE.PlaneGeometry(1, 1), material);
    mesh.renderOrder = 10;
    panel = { mesh, canvas, texture, doc: null, widgets: [], signature: "" };
    mesh.userData.panel = panel;
    this.group.add(mesh);
    this.panels.set(doc.path, panel);
    return panel;
  }

  // Screens that stand before the eyes: put where the head looks when they show, and brought
  // back in front when the head has turned well away from them. A screen with something to press
  // stands at eye height; one with nothing to press (a message, the objectives) is a note to
  // glance at and floats below the line of sight, out of the way, one under another.
  follow(camera) {
    const eye = new THREE.Vector3(), ahead = new THREE.Vector3();
    camera.getWorldPosition(eye);
    camera.getWorldDirection(ahead);
    ahead.y = 0;
    if (ahead.lengthSq() < 1e-6) ahead.set(0, 0, -1);
    ahead.normalize();
    // Turned well away, or walked off a step: the screen comes along (a note sooner, as it
    // is read in passing).
    const away = (panel, slack = 0.4) => {
      if (panel.placedFor == null) return true;
      const to = panel.mesh.position.clone().sub(eye).setY(0);
      const distance = to.length();
      return Math.abs(distance - FOLLOW_DISTANCE) > slack || to.normalize().dot(ahead) < 0.6;
    };
    const put = (panel, y) => {
      panel.placedFor = panel.signature;
      panel.mesh.position.copy(eye).addScaledVector(ahead, FOLLOW_DISTANCE).setY(y);
      panel.mesh.lookAt(eye.x, eye.y, eye.z);
    };
    // What a panel shows, not its canvas (a screen's canvas is mostly empty): its height and
    // how far its middle is above the canvas's, in metres.
    const extent = panel => {
      const py = panel.doc.pixels[1], perPixel = panel.mesh.scale.y / py;
      let minY = py, maxY = 0;
      for (const d of panel.widgets) { minY = Math.min(minY, d.rect[1]); maxY = Math.max(maxY, d.rect[1] + d.rect[3]); }
      if (maxY < minY) [minY, maxY] = [0, py];
      return { panel, shown: (maxY - minY) * perPixel, offset: (py / 2 - (minY + maxY) / 2) * perPixel };
    };
    const notes = [];
    let top = eye.y - 0.4;  // about 15 degrees under the line of sight
    for (const panel of this.panels.values()) {
      if (!panel.doc.follow || !panel.mesh.visible) { panel.placedFor = null; continue; }
      if (!panel.widgets.some(d => d.kind === "Button" && d.interactable)) { notes.push(panel); continue; }
      if (away(panel)) put(panel, eye.y - 0.1);
      // Notes go under the screen.
      const { shown, offset } = extent(panel);
      top = Math.min(top, panel.mesh.position.y + offset - shown / 2 - 0.03);
    }
    if (!notes.some(panel => away(panel, 0.2))) return;
    // Stacked, the shortest on top.
    const stacked = notes.map(extent).sort((a, b) => a.shown - b.shown);
    for (const { panel, shown, offset } of stacked) {
      put(panel, top - shown / 2 - offset);
      top -= shown + 0.03;
    }
  }

  #place(panel) {
    const { position, rotation, pixels, metresPerPixel } = panel.doc;
    if (!panel.doc.follow) {
      panel.mesh.position.fromArray(positionToPage(position));
      panel.mesh.quaternion.fromArray(rotationToPage(rotation));
    }
    panel.mesh.scale.set(pixels[0] * metresPerPixel, pixels[1] * metresPerPixel, 1);
    const scale = Math.min(MAX_SUPERSAMPLE, MAX_TEXTURE / Math.max(pixels[0], pixels[1]));
    panel.canvas.width = Math.max(2, Math.round(pixels[0] * scale));
    panel.canvas.height = Math.max(2, Math.round(pixels[1] * scale));
    panel.scale = scale;
    panel.signature = "";
  }

  // A screen before the eyes is drawn big enough for its smallest text to read.
  #sizeFollowing(panel) {
    if (!panel.doc.follow) return;
    const [w, h] = panel.doc.pixels;
    const sizes = panel.widgets.filter(d => d.kind === "Text" && d.text).map(d => d.size || 24);
    const smallest = sizes.length ? Math.min(...sizes) : 24;
    // Sized for the farthest such a screen stands: a note low in a stack is further off.
    const needed = (2 * FOLLOW_FARTHEST * Math.tan((LEGIBLE_DEGREES / 2) * Math.PI / 180)) / smallest;
    const widest = (2 * FOLLOW_DISTANCE * Math.tan((FOLLOW_WIDEST_DEGREES / 2) * Math.PI / 180)) / w;
    const perPixel = Math.max(panel.doc.metresPerPixel, Math.min(needed, widest));
    panel.mesh.scale.set(w * perPixel, h * perPixel, 1);
  }

  // Each text on the visible panels as the eyes at `eye` (page space) see it: its em in degrees.
  textSizes(eye) {
    const out = [];
    for (const panel of this.panels.values()) {
      if (!panel.mesh.visible) continue;
      const [px, py] = panel.doc.pixels;
      const perPixel = panel.mesh.scale.y / py;
      for (const d of panel.widgets) {
        if (d.kind !== "Text" || !d.text) continue;
        const [x, y, rw, rh] = d.rect;
        const at = panel.mesh.localToWorld(new THREE.Vector3((x + rw / 2) / px - 0.5, 0.5 - (y + rh / 2) / py, 0));
        const distance = at.distanceTo(eye);
        const em = (d.size || 24) * perPixel;
        out.push({ path: d.path, text: d.text.slice(0, 40), distance, degrees: (2 * Math.atan(em / 2 / distance) * 180) / Math.PI,
                   texturePixels: (d.size || 24) * panel.scale });
      }
    }
    return out;
  }

  #draw(panel) {
    this.#sizeFollowing(panel);
    const g = panel.canvas.getContext("2d");
    const s = panel.scale;
    g.setTransform(1, 0, 0, 1, 0, 0);
    g.clearRect(0, 0, panel.canvas.width, panel.canvas.height);
    g.setTransform(s, 0, 0, s, 0, 0);
    // A note floats over whatever is behind it (a wall in torchlight): a dim backing keeps its
    // words apart from it.
    if (panel.doc.follow && !panel.widgets.some(d => d.kind === "Button" && d.interactable) && panel.widgets.length) {
      let x0 = Infinity, y0 = Infinity, x1 = -Infinity, y1 = -Infinity;
      for (const d of panel.widgets) {
        const [x, y, w, h] = d.rect;
        x0 = Math.min(x0, x); y0 = Math.min(y0, y); x1 = Math.max(x1, x + w); y1 = Math.max(y1, y + h);
      }
      g.fillStyle = "rgba(5, 5, 8, 0.55)";
      roundRect(g, x0 - 12, y0 - 8, x1 - x0 + 24, y1 - y0 + 16, 10);
    }
    for (const d of panel.widgets) {
      const [x, y, w, h] = d.rect;
      const icon = d.kind === "Image" && iconPath(d.sprite);
      if (d.kind === "Image" && d.sprite === "CabinPlan") {
        // The map's picture: paper, and the rooms from above.
        g.fillStyle = "#e6d9bb";
        g.fillRect(x, y, w, h);
        if (this.reader) drawPlan(g, this.reader, [x, y, w, h], PLAN_X, PLAN_Z, PAPER_PLAN);
      } else if (d.kind === "Image" && drawPicture(g, d.sprite, x, y, w, h)) {
        // A how-to-play picture.
      } else if (icon) {
        // An icon, tinted by the widget's colour, as large as fits its rectangle.
        const side = Math.min(w, h);
        g.save();
        g.translate(x + (w - side) / 2, y + (h - side) / 2);
        g.scale(side / 24, side / 24);
        g.fillStyle = d.color || "#fff";
        g.fill(new Path2D(icon), "evenodd");
        g.restore();
      } else if (d.kind === "Image" || d.kind === "RawImage") {
        g.fillStyle = d.color || "rgba(0,0,0,0.6)";
        const fill = d.fill === undefined ? 1 : d.fill;
        roundRect(g, x, y, w * fill, h, Math.min(12, h / 4));
      } else if (d.kind === "Button") {
        g.strokeStyle = d.interactable ? "rgba(240,217,168,0.9)" : "rgba(160,150,130,0.5)";
        g.lineWidth = 3;
        g.strokeRect(x + 1.5, y + 1.5, w - 3, h - 3);
      } else if (d.kind === "Text" && d.text) {
        drawText(g, d.text, x, y, w, h, d.size || 24, d.color || "#fff");
      }
    }
    panel.texture.needsUpdate = true;
  }
}

function roundRect(g, x, y, w, h, r) {
  g.beginPath();
  g.roundRect ? g.roundRect(x, y, w, h, r) : g.rect(x, y, w, h);
  g.fill();
}

// Wrapped to the rectangle's width, centred in it.
function drawText(g, text, x, y, w, h, size, color) {
  g.fillStyle = color;
  g.font = `${size}px Georgia, serif`;
  g.textBaseline = "middle";
  g.textAlign = "center";
  const lines = [];
  for (const paragraph of String(text).split("\n")) {
    let line = "";
    for (const word of paragraph.split(" ")) {
      const next = line ? line + " " + word : word;
      if (g.measureText(next).width > w && line) { lines.push(line); line = word; } else line = next;
    }
    lines.push(line);
  }
  const lead = size * 1.2;
  const top = y + h / 2 - ((lines.length - 1) * lead) / 2;
  lines.forEach((l, i) => g.fillText(l, x + w / 2, top + i * lead, w));
}
