// The game's sounds, made here with Web Audio: no file is fetched. Each clip the content names
// has a recipe (a knock is three low thuds, the music box a few bell notes, the fire filtered
// crackle). An audio source from the device is heard where it stands (a 3D source through a
// panner at its place, the listener at the head) and started each time its play count goes up.
export const RECIPES = {
  door_knock: (a, out) => { for (let i = 0; i < 3; ++i) thud(a, out, a.currentTime + i * 0.28, 90, 0.9); return 0.9; },
  wind_outside: (a, out) => { noiseBed(a, out, 400, 0.25, 6); return 6; },
  fire_crackle: (a, out) => {
    noiseBed(a, out, 900, 0.12, 4);
    for (let i = 0; i < 14; ++i) click(a, out, a.currentTime + Math.random() * 4, 0.3);
    return 4;
  },
  key_found_sting: (a, out) => { bells(a, out, [880, 1320, 1760], 0.12, 0.35); return 1.2; },
  key_last_sting: (a, out) => { bells(a, out, [660, 880, 1320, 1760], 0.15, 0.4); return 1.6; },
  breaker_snap: (a, out) => { click(a, out, a.currentTime, 1.0); thud(a, out, a.currentTime + 0.02, 60, 0.6); return 0.6; },
  chair_scrape: (a, out) => { scrape(a, out, 1.2); return 1.3; },
  footsteps_upstairs: (a, out) => { for (let i = 0; i < 6; ++i) thud(a, out, a.currentTime + i * 0.55, 70, 0.5); return 3.4; },
  glass_crack: (a, out) => { for (let i = 0; i < 5; ++i) click(a, out, a.currentTime + i * 0.04, 0.8, 5000); return 0.5; },
  heartbeat_slow: (a, out) => {
    for (let i = 0; i < 4; ++i) { thud(a, out, a.currentTime + i * 1.1, 55, 0.9); thud(a, out, a.currentTime + i * 1.1 + 0.22, 50, 0.6); }
    return 4.4;
  },
  musicbox_lullaby: (a, out) => { bells(a, out, [1047, 1319, 1568, 1319, 1175, 1047, 988, 1047], 0.42, 0.25); return 3.6; },
  books_thud: (a, out) => { thud(a, out, a.currentTime, 80, 1.0); thud(a, out, a.currentTime + 0.12, 65, 0.5); return 0.6; },
  whisper_close: (a, out) => { whisper(a, out, 2.0); return 2.1; },
};

export class Sound {
  constructor() {
    this.context = null;
    this.sources = new Map();  // key -> {plays, node, looping}
    this.played = [];          // clips started, in order (for tests and the curious)
    this.unknown = new Set();
  }

  // Browsers start audio only after a person's gesture: call from a click or a key.
  start() {
    if (!this.context) this.context = new AudioContext();
    if (this.context.state === "suspended") this.context.resume();
  }

  // The listener at the head (page space).
  listen(position, forward, up) {
    const l = this.context && this.context.listener;
    if (!l) return;
    if (l.positionX) {
      l.positionX.value = position.x; l.positionY.value = position.y; l.positionZ.value = position.z;
      l.forwardX.value = forward.x; l.forwardY.value = forward.y; l.forwardZ.value = forward.z;
      l.upX.value = up.x; l.upY.value = up.y; l.upZ.value = up.z;
    }
  }

  // The device's audio sources (docs of kind "AudioSource"), after each view message.
  update(items, toPage) {
    for (const doc of items.values()) {
      if (doc.kind !== "AudioSource") continue;
      let s = this.sources.get(doc.key);
      if (!s) { s = { plays: 0, loopUntil: 0 }; this.sources.set(doc.key, s); }
      if (doc.plays > s.plays && doc.playing) this.#play(doc, toPage);
      s.plays = doc.plays;
      s.doc = doc;
    }
  }

  // Looping sources keep going while the device says they play.
  tick(toPage) {
    if (!this.context) return;
    for (const s of this.sources.values())
      if (s.doc && s.doc.loop && s.doc.playing && this.context.currentTime >= s.loopUntil) this.#play(s.doc, toPage, true);
  }

  #play(doc, toPage, again = false) {
    if (!again) this.played.push(doc.clip);
    const recipe = RECIPES[doc.clip];
    if (!recipe) { this.unknown.add(doc.clip); return; }
    if (!this.context) return;
    const a = this.context;
    const gain = a.createGain();
    gain.gain.value = doc.volume === undefined ? 1 : doc.volume;
    let out = gain;
    if (doc.spatial > 0) {
      const p = toPage(doc.position);
      const panner = new PannerNode(a, { panningModel: "HRTF", distanceModel: "inverse", refDistance: 1, rolloffFactor: 1.2,
                                         positionX: p[0], positionY: p[1], positionZ: p[2] });
      gain.connect(panner);
      panner.connect(a.destination);
    } else {
      gain.connect(a.destination);
    }
    const seconds = recipe(a, out);
    const s = this.sources.get(doc.key);
    if (s) s.loopUntil = a.currentTime + seconds;
  }
}

function noise(a, seconds) {
  const buffer = a.createBuffer(1, Math.max(1, Math.floor(a.sampleRate * seconds)), a.sampleRate);
  const data = buffer.getChannelData(0);
  for (let i = 0; i < data.length; ++i) data[i] = Math.random() * 2 - 1;
  const src = a.createBufferSource();
  src.buffer = buffer;
  return src;
}

function envelope(a, at, peak, attack, decay) {
  const g = a.createGain();
  g.gain.setValueAtTime(0.0001, at);
  g.gain.exponentialRampToValueAtTime(peak, at + attack);
  g.gain.exponentialRampToValueAtTime(0.0001, at + attack + decay);
  return g;
}

function thud(a, out, at, hz, level) {
  const o = a.createOscillator();
  o.frequency.setValueAtTime(hz * 1.6, at);
  o.frequency.exponentialRampToValueAtTime(hz, at + 0.08);
  const g = envelope(a, at, level, 0.005, 0.22);
  o.connect(g).connect(out);
  o.start(at);
  o.stop(at + 0.3);
  const n = noise(a, 0.08), f = a.createBiquadFilter();
  f.type = "lowpass"; f.frequency.value = 600;
  const ng = envelope(a, at, level * 0.5, 0.002, 0.06);
  n.connect(f).connect(ng).connect(out);
  n.start(at);
}

function click(a, out, at, level, hz = 2500) {
  const n = noise(a, 0.03), f = a.createBiquadFilter();
  f.type = "bandpass"; f.frequency.value = hz; f.Q.value = 1.5;
  const g = envelope(a, at, level, 0.001, 0.03);
  n.connect(f).connect(g).connect(out);
  n.start(at);
}

function noiseBed(a, out, hz, level, seconds) {
  const n = noise(a, seconds), f = a.createBiquadFilter();
  f.type = "lowpass"; f.frequency.value = hz;
  const g = a.createGain();
  const t = a.currentTime;
  g.gain.setValueAtTime(0.0001, t);
  g.gain.linearRampToValueAtTime(level, t + 0.5);
  g.gain.setValueAtTime(level, t + seconds - 0.5);
  g.gain.linearRampToValueAtTime(0.0001, t + seconds);
  n.connect(f).connect(g).connect(out);
  n.start(t);
}

function bells(a, out, notes, step, level) {
  notes.forEach((hz, i) => {
    const at = a.currentTime + i * step;
    for (const [mult, share] of [[1, 1], [2.76, 0.3], [5.4, 0.12]]) {
      const o = a.createOscillator();
      o.frequency.value = hz * mult;
      const g = envelope(a, at, level * share, 0.003, 0.9);
      o.connect(g).connect(out);
      o.start(at);
      o.stop(at + 1);
    }
  });
}

function scrape(a, out, seconds) {
  const o = a.createOscillator();
  o.type = "sawtooth";
  const t = a.currentTime;
  o.frequency.setValueAtTime(140, t);
  o.frequency.linearRampToValueAtTime(220, t + seconds);
  const f = a.createBiquadFilter();
  f.type = "bandpass"; f.frequency.value = 900; f.Q.value = 3;
  const g = envelope(a, t, 0.35, 0.05, seconds);
  o.connect(f).connect(g).connect(out);
  o.start(t);
  o.stop(t + seconds + 0.1);
}

function whisper(a, out, seconds) {
  const n = noise(a, seconds), f = a.createBiquadFilter();
  f.type = "bandpass"; f.Q.value = 4;
  const t = a.currentTime;
  for (let i = 0; i < 8; ++i) f.frequency.setValueAtTime(1800 + Math.random() * 2200, t + (i * seconds) / 8);
  const g = envelope(a, t, 0.3, 0.1, seconds);
  n.connect(f).connect(g).connect(out);
  n.start(t);
}
