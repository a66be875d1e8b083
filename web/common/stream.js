// The scene stream's reader: keeps the device's render state as the last messages left it,
// turned into the page's axes (three.js: right-handed, -Z forward). Nothing here decides what the
// game state is; it only remembers what the device said. Format: web/common/README.md.

export const KINDS = ["renderers", "lights", "cameras", "particles", "parts", "animators"];

// The engine's axes are left-handed (+Z forward); mirroring Z gives three.js's.
export function positionToPage(p) { return [p[0], p[1], -p[2]]; }
export function rotationToPage(q) { return [-q[0], -q[1], q[2], q[3]]; }
// And back, for a page that sends poses to its device (the VR player's page).
export const positionFromPage = positionToPage;
export const rotationFromPage = rotationToPage;

export class SceneStreamReader {
  constructor() {
    this.reset();
  }

  reset() {
    this.seq = 0;
    this.ready = false;          // a snapshot has arrived
    this.entries = new Map();    // id -> entry {id, kind, name, on, p, q, ...}
    this.fog = null;             // {on, color, start, end, density}
    this.changed = new Set();    // ids changed since takeChanges()
    this.gone = new Set();       // ids gone since takeChanges()
    this.fogChanged = false;
    this.snapshots = 0;          // bumped on each snapshot: views rebuild
  }

  // Applies one parsed live-channel message. Returns "scene" when it was a scene message,
  // "resync" when a diff was missed (send {"t":"sceneResync"}), or null for other messages.
  apply(message) {
    if (message.t === "scene") {
      const snapshots = this.snapshots + 1;
      this.reset();
      this.snapshots = snapshots;
      this.seq = message.seq;
      this.ready = true;
      this.#merge(message);
      return "scene";
    }
    if (message.t !== "sceneDiff") return null;
    if (!this.ready) return "scene";  // its snapshot is on its way
    if (message.seq <= this.seq) return "scene";
    if (message.seq !== this.seq + 1) {
      this.ready = false;
      return "resync";
    }
    this.seq = message.seq;
    this.#merge(message);
    return "scene";
  }

  // What changed since the last call: {changed: [entries], gone: [ids], fog: bool, rebuilt: bool}.
  takeChanges() {
    const out = {
      changed: [...this.changed].map(id => this.entries.get(id)).filter(Boolean),
      gone: [...this.gone],
      fog: this.fogChanged,
    };
    this.changed.clear();
    this.gone.clear();
    this.fogChanged = false;
    return out;
  }

  // Entries of one kind ("renderers", "lights", ...).
  ofKind(kind) {
    return [...this.entries.values()].filter(e => e.kind === kind);
  }

  // The camera that draws into a render texture, or null.
  cameraFor(texture) {
    for (const e of this.entries.values()) if (e.kind === "cameras" && e.texture === texture) return e;
    return null;
  }

  // A part of the VR player ("head", "leftHand", "rightHand", "item:Torch"), or null.
  part(name) {
    for (const e of this.entries.values()) if (e.kind === "parts" && e.name === name) return e;
    return null;
  }

  #merge(message) {
    for (const kind of KINDS) {
      const list = message[kind];
      if (!list) continue;
      for (const item of list) {
        let entry = this.entries.get(item.id);
        if (!entry) { entry = { id: item.id, kind }; this.entries.set(item.id, entry); }
        for (const [key, value] of Object.entries(item)) {
          if (key === "p") entry.p = positionToPage(value);
          else if (key === "q") entry.q = rotationToPage(value);
          else if (key === "box") entry.box = [value[0], value[1], -value[2], value[3], value[4], value[5]];
          else entry[key] = value;
        }
        this.changed.add(item.id);
      }
    }
    for (const id of message.gone || []) {
      this.entries.delete(id);
      this.changed.delete(id);
      this.gone.add(id);
    }
    if (message.fog) {
      this.fog = { ...(this.fog || {}), ...message.fog };
      this.fogChanged = true;
    }
  }
}
