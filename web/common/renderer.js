// The cabin as three.js draws it, from the scene stream only: every renderer's box with its
// material, the lights (off is intensity 0, so the shaders stay compiled), fog, the particle
// systems as glows, and the VR player as a head, a body and two hands with what they hold.
// Static and moving boxes alike are two instanced meshes (lit and glowing): two draw calls.
import * as THREE from "/lib/three/three.module.js";

export { THREE };

// Engine intensities are "a lamp is 1": three.js's are physical. These make a lamp light a room.
const POINT_GAIN = 14, SPOT_GAIN = 30, SUN_GAIN = 10;
const NIGHT = new THREE.Color(0x05070c);

const unitBox = new THREE.BoxGeometry(1, 1, 1);
const hidden = new THREE.Matrix4().makeScale(0, 0, 0);
const tmpM = new THREE.Matrix4(), tmpBox = new THREE.Matrix4(), tmpQ = new THREE.Quaternion();
const tmpP = new THREE.Vector3(), tmpS = new THREE.Vector3(), tmpC = new THREE.Color();

function glowTexture() {
  const c = document.createElement("canvas");
  c.width = c.height = 64;
  const g = c.getContext("2d");
  const grad = g.createRadialGradient(32, 32, 0, 32, 32, 32);
  grad.addColorStop(0, "rgba(255,235,180,1)");
  grad.addColorStop(0.35, "rgba(255,150,50,0.55)");
  grad.addColorStop(1, "rgba(255,80,0,0)");
  g.fillStyle = grad;
  g.fillRect(0, 0, 64, 64);
  const t = new THREE.CanvasTexture(c);
  t.colorSpace = THREE.SRGBColorSpace;
  return t;
}

export class CabinView {
  // options.hide(name): renderers this view leaves out (a spectator's cutaway leaves the ceilings).
  constructor(reader, options = {}) {
    this.reader = reader;
    this.hide = options.hide || null;
    this.scene = new THREE.Scene();
    this.scene.background = NIGHT.clone();
    this.scene.fog = new THREE.Fog(NIGHT.clone(), 6, 30);
    // The sky's faint fill: the night is dark, not black.
    this.ambient = new THREE.HemisphereLight(0x4a5a88, 0x141008, 1.6);
    this.scene.add(this.ambient);
    this.capacity = 0;
    this.slots = new Map();     // renderer id -> instance slot
    this.freeSlots = [];
    this.lights = new Map();    // id -> THREE.Light
    this.glows = new Map();     // particle id -> THREE.Sprite
    this.glowMap = glowTexture();
    this.cameras = new Map();   // id -> THREE.PerspectiveCamera
    this.snapshots = -1;
    this.doors = new Map();     // animator id -> {name, angle, target, pose}
    this.avatar = this.#makeAvatar();
    this.scene.add(this.avatar.group);
    this.#grow(256);
  }

  // Applies what the stream changed since the last call. Cheap when nothing did.
  update() {
    if (this.reader.snapshots !== this.snapshots) this.#rebuild();
    const { changed, gone, fog } = this.reader.takeChanges();
    for (const id of gone) this.#remove(id);
    let boxes = false;
    for (const e of changed) {
      if (e.kind === "renderers") { this.#placeBox(e); boxes = true; }
      else if (e.kind === "lights") this.#placeLight(e);
      else if (e.kind === "particles") this.#placeGlow(e);
      else if (e.kind === "cameras") this.#placeCamera(e);
    }
    if (boxes) {
      for (const m of [this.lit, this.glow]) {
        m.instanceMatrix.needsUpdate = true;
        if (m.instanceColor) m.instanceColor.needsUpdate = true;
      }
    }
    if (fog) this.#applyFog();
    if (this.#swingDoors(changed)) {
      for (const m of [this.lit, this.glow]) m.instanceMatrix.needsUpdate = true;
    }
    this.#placeAvatar();
    const t = performance.now() / 1000;
    for (const sprite of this.glows.values()) {
      if (!sprite.visible) continue;
      const f = 0.85 + 0.15 * Math.sin(t * 13 + sprite.userData.seed) * Math.sin(t * 7.3 + sprite.userData.seed * 2);
      sprite.scale.setScalar(sprite.userData.size * f);
    }
  }

  // A camera posed as the stream's camera entry (null when the stream has none).
  camera(entry, aspect) {
    if (!entry) return null;
    let cam = this.cameras.get(entry.id);
    if (!cam) { cam = new THREE.PerspectiveCamera(60, 1, 0.05, 200); this.cameras.set(entry.id, cam); this.#placeCamera(entry); }
    if (cam.aspect !== aspect) { cam.aspect = aspect; cam.updateProjectionMatrix(); }
    return cam;
  }

  // Where a page-space point lands in a camera's picture: [x, y] in 0..1 from the top left, or
  // null behind the camera.
  static project(cam, point) {
    const v = new THREE.Vector3(...point).project(cam);
    if (v.z > 1 || v.z < -1) return null;
    return [(v.x + 1) / 2, (1 - v.y) / 2];
  }

  #grow(capacity) {
    const old = [this.lit, this.glow];
    this.capacity = capacity;
    this.lit = new THREE.InstancedMesh(unitBox, new THREE.MeshLambertMaterial({ color: 0xffffff }), capacity);
    this.glow = new THREE.InstancedMesh(unitBox, new THREE.MeshBasicMaterial({ color: 0xffffff, fog: false }), capacity);
    for (const m of [this.lit, this.glow]) {
      m.frustumCulled = false;
      m.instanceMatrix.setUsage(THREE.DynamicDrawUsage);
      for (let i = 0; i < capacity; ++i) { m.setMatrixAt(i, hidden); m.setColorAt(i, tmpC.set(0xffffff)); }
      this.scene.add(m);
    }
    this.freeSlots = [];
    for (let i = capacity - 1; i >= 0; --i) this.freeSlots.push(i);
    for (const m of old) if (m) { this.scene.remove(m); m.dispose(); m.material.dispose(); }
  }

  #rebuild() {
    this.snapshots = this.reader.snapshots;
    for (const id of [...this.lights.keys(), ...this.glows.keys()]) this.#remove(id);
    this.slots.clear();
    this.cameras.clear();
    this.doors.clear();
    const renderers = this.reader.ofKind("renderers");
    this.#grow(Math.max(256, 1 << Math.ceil(Math.log2(renderers.length + 64))));
  }

  #remove(id) {
    const slot = this.slots.get(id);
    if (slot !== undefined) {
      this.lit.setMatrixAt(slot, hidden);
      this.glow.setMatrixAt(slot, hidden);
      this.lit.instanceMatrix.needsUpdate = this.glow.instanceMatrix.needsUpdate = true;
      this.slots.delete(id);
      this.freeSlots.push(slot);
    }
    const light = this.lights.get(id);
    if (light) { this.scene.remove(light); if (light.target) this.scene.remove(light.target); light.dispose(); this.lights.delete(id); }
    const sprite = this.glows.get(id);
    if (sprite) { this.scene.remove(sprite); sprite.material.dispose(); this.glows.delete(id); }
    this.cameras.delete(id);
  }

  // Doors keep parameters only: "DoorOpen" swings the leaf a quarter turn about its hinge edge
  // ("R" prefixed the other way), "DoorClose" back. Returns whether a box moved.
  #swingDoors(changed) {
    for (const e of changed) {
      if (e.kind !== "animators" || e.controller !== "Door") continue;
      let door = this.doors.get(e.id);
      if (!door) { door = { name: e.name + "/", angle: 0, target: 0 }; this.doors.set(e.id, door); }
      door.p = e.p; door.q = e.q;
      const last = e.last ? e.last[1] : "";
      if (e.last && e.last[0] === "trigger") {
        if (last.endsWith("DoorOpen")) door.target = last.startsWith("R") ? Math.PI / 2 : -Math.PI / 2;
        else if (last.endsWith("DoorClose")) door.target = 0;
      }
    }
    const now = performance.now() / 1000;
    const dt = Math.min(now - (this.lastSwing ?? now), 0.1);
    this.lastSwing = now;
    let moved = false;
    for (const door of this.doors.values()) {
      if (door.angle === door.target && !door.dirty) continue;
      const step = dt * 2.2;
      door.angle = Math.abs(door.target - door.angle) <= step ? door.target : door.angle + Math.sign(door.target - door.angle) * step;
      door.dirty = false;
      for (const r of this.reader.ofKind("renderers")) if (r.name.startsWith(door.name)) { this.#placeBox(r); moved = true; }
    }
    return moved;
  }

  #doorOf(name) {
    for (const door of this.doors.values()) if (door.angle !== 0 && name.startsWith(door.name)) return door;
    return null;
  }

  #placeBox(e) {
    let slot = this.slots.get(e.id);
    if (slot === undefined) {
      if (this.freeSlots.length === 0) { this.#rebuild(); return; }
      slot = this.freeSlots.pop();
      this.slots.set(e.id, slot);
    }
    const emit = e.emit || [0, 0, 0];
    const glowing = Math.max(emit[0], emit[1], emit[2]) > 0.02;
    // A fully transparent material draws nothing (helpers such as the follow camera's target).
    const shown = e.on && e.box && e.p && (e.box[3] > 0 || e.box[4] > 0 || e.box[5] > 0) && (!e.color || e.color[3] > 0.01) &&
                  !(this.hide && this.hide(e.name));
    if (!shown) {
      this.lit.setMatrixAt(slot, hidden);
      this.glow.setMatrixAt(slot, hidden);
      return;
    }
    tmpM.compose(tmpP.set(...e.p), tmpQ.set(...e.q), tmpS.set(...(e.s || [1, 1, 1])));
    const b = e.box;
    tmpBox.makeScale(Math.max(b[3] * 2, 0.002), Math.max(b[4] * 2, 0.002), Math.max(b[5] * 2, 0.002));
    tmpBox.setPosition(b[0], b[1], b[2]);
    tmpM.multiply(tmpBox);
    const door = this.#doorOf(e.name);
    if (door && door.p && door.q) {
      // About the hinge: the leaf's edge half a metre to the side of the door's origin.
      const pivot = new THREE.Matrix4().compose(new THREE.Vector3(...door.p), new THREE.Quaternion(...door.q), new THREE.Vector3(1, 1, 1))
        .multiply(new THREE.Matrix4().makeTranslation(-0.5, 0, 0));
      const swing = pivot.clone().multiply(new THREE.Matrix4().makeRotationY(door.angle)).multiply(pivot.clone().invert());
      tmpM.premultiply(swing);
    }
    const [on, off] = glowing ? [this.glow, this.lit] : [this.lit, this.glow];
    on.setMatrixAt(slot, tmpM);
    off.setMatrixAt(slot, hidden);
    const c = glowing ? emit : (e.color || [1, 1, 1]);
    on.setColorAt(slot, tmpC.setRGB(Math.min(c[0], 1), Math.min(c[1], 1), Math.min(c[2], 1), THREE.SRGBColorSpace));
  }

  #placeLight(e) {
    let light = this.lights.get(e.id);
    if (!light) {
      if (e.type === "Spot") { light = new THREE.SpotLight(0xffffff, 1, 10, 0.5, 0.35, 1.6); this.scene.add(light.target); }
      else if (e.type === "Directional") { light = new THREE.DirectionalLight(0xffffff, 1); this.scene.add(light.target); }
      else light = new THREE.PointLight(0xffffff, 1, 10, 1.6);
      light.userData.id = e.id;
      this.lights.set(e.id, light);
      this.scene.add(light);
    }
    const c = e.color || [1, 1, 1];
    light.color.setRGB(c[0], c[1], c[2], THREE.SRGBColorSpace);
    const gain = e.type === "Spot" ? SPOT_GAIN : e.type === "Directional" ? SUN_GAIN : POINT_GAIN;
    light.intensity = e.on ? (e.i ?? 1) * gain : 0;
    if (e.p) light.position.set(...e.p);
    if (e.type !== "Directional") light.distance = Math.max(e.range ?? 10, 0.01);
    if (e.type === "Spot") light.angle = Math.min(Math.max(((e.angle ?? 30) * Math.PI) / 360, 0.01), Math.PI / 2.1);
    if (light.target && e.q) {
      const forward = new THREE.Vector3(0, 0, -1).applyQuaternion(tmpQ.set(...e.q));
      if (e.type === "Directional") light.position.copy(forward).multiplyScalar(-20);
      light.target.position.copy(light.position).add(forward);
      light.target.updateMatrixWorld();
    }
  }

  #placeGlow(e) {
    let sprite = this.glows.get(e.id);
    if (!sprite) {
      sprite = new THREE.Sprite(new THREE.SpriteMaterial({ map: this.glowMap, blending: THREE.AdditiveBlending,
                                                          depthWrite: false, transparent: true, fog: false }));
      sprite.userData.seed = e.id;
      this.glows.set(e.id, sprite);
      this.scene.add(sprite);
    }
    sprite.visible = !!e.on;
    if (e.p) sprite.position.set(...e.p);
    sprite.userData.size = 0.25 + Math.min(e.rate ?? 10, 60) / 60;
    sprite.scale.setScalar(sprite.userData.size);
  }

  #placeCamera(e) {
    const cam = this.cameras.get(e.id);
    if (!cam) return;
    if (e.p) cam.position.set(...e.p);
    if (e.q) cam.quaternion.set(...e.q);
    cam.fov = e.fov ?? 60;
    cam.near = Math.max(e.near ?? 0.1, 0.01);
    cam.far = Math.min(Math.max(e.far ?? 100, cam.near + 1), 200);
    cam.updateProjectionMatrix();
    cam.updateMatrixWorld();
  }

  #applyFog() {
    const f = this.reader.fog;
    const fog = this.scene.fog;
    if (f && f.on) {
      fog.color.setRGB(f.color[0], f.color[1], f.color[2], THREE.SRGBColorSpace).multiplyScalar(0.35);
      fog.near = Math.max(0, f.start ?? 0);
      fog.far = Math.max(fog.near + 0.5, Math.min(f.end ?? 30, 30));
    } else {
      fog.color.copy(NIGHT);
      fog.near = 6;
      fog.far = 30;
    }
  }

  #makeAvatar() {
    const group = new THREE.Group();
    // Pale and faintly self-lit: a figure reads in a dark feed.
    const skin = new THREE.MeshLambertMaterial({ color: 0xd8c8b0, emissive: 0x806a58 });
    const cloth = new THREE.MeshLambertMaterial({ color: 0x5a6a80, emissive: 0x303848 });
    const head = new THREE.Mesh(new THREE.SphereGeometry(0.12, 16, 12), skin);
    const body = new THREE.Mesh(new THREE.CylinderGeometry(0.17, 0.2, 1, 12), cloth);
    const left = new THREE.Mesh(new THREE.BoxGeometry(0.08, 0.05, 0.14), skin);
    const right = left.clone();
    const torch = new THREE.Mesh(new THREE.CylinderGeometry(0.025, 0.03, 0.26, 8).rotateX(Math.PI / 2),
                                 new THREE.MeshLambertMaterial({ color: 0x303030, emissive: 0x222222 }));
    for (const m of [head, body, left, right, torch]) { m.visible = false; group.add(m); }
    // The torch's beam, for a device whose stream has none of its own (the Director's copy).
    const beam = new THREE.SpotLight(0xfff2d8, 0, 18, 0.35, 0.4, 1.4);
    beam.position.set(0, 0, 0);
    beam.target.position.set(0, 0, -1);
    torch.add(beam, beam.target);
    return { group, head, body, left, right, torch, beam };
  }

  #placeAvatar() {
    const r = this.reader, a = this.avatar;
    const put = (mesh, part) => {
      mesh.visible = !!(part && part.on && part.p);
      if (!mesh.visible) return;
      mesh.position.set(...part.p);
      if (part.q) mesh.quaternion.set(...part.q);
    };
    const head = r.part("head");
    put(a.head, head);
    put(a.left, r.part("leftHand"));
    put(a.right, r.part("rightHand"));
    put(a.torch, r.part("item:Torch"));
    if (this.ownBeam === undefined || this.reader.snapshots !== this.beamChecked) {
      this.beamChecked = this.reader.snapshots;
      this.ownBeam = this.reader.ofKind("lights").some(l => /Torch\/Beam$/.test(l.name));
    }
    a.beam.intensity = a.torch.visible && !this.ownBeam ? 2 * SPOT_GAIN : 0;
    a.body.visible = a.head.visible;
    if (a.head.visible) {
      // The body hangs under the head, turned as the head is about the vertical.
      const height = Math.max(head.p[1] - 0.22, 0.3);
      a.body.scale.set(1, height, 1);
      a.body.position.set(head.p[0], height / 2, head.p[2]);
      const yaw = new THREE.Euler().setFromQuaternion(a.head.quaternion, "YXZ").y;
      a.body.rotation.set(0, yaw, 0);
    }
  }
}

// Night vision: a feed drawn into a target, then shown green, grainy and vignetted.
export class NightVision {
  constructor() {
    this.target = new THREE.WebGLRenderTarget(4, 4, { samples: 0 });
    this.material = new THREE.ShaderMaterial({
      uniforms: { picture: { value: this.target.texture }, time: { value: 0 }, gain: { value: 6.0 } },
      vertexShader: "varying vec2 vUv; void main() { vUv = uv; gl_Position = vec4(position.xy, 0.0, 1.0); }",
      fragmentShader: `
        uniform sampler2D picture; uniform float time; uniform float gain; varying vec2 vUv;
        float hash(vec2 p) { return fract(sin(dot(p, vec2(12.9898, 78.233)) + time * 31.7) * 43758.5453); }
        void main() {
          vec3 c = texture2D(picture, vUv).rgb;
          float l = dot(c, vec3(0.3, 0.59, 0.11));
          l = 1.0 - exp(-l * gain);
          l += (hash(vUv * 480.0) - 0.5) * 0.09;
          l *= 0.92 + 0.08 * sin(vUv.y * 900.0);
          vec2 d = vUv - 0.5;
          l *= smoothstep(0.85, 0.25, length(d * vec2(1.2, 1.0)));
          gl_FragColor = vec4(vec3(0.12, 1.0, 0.28) * l + vec3(0.0, 0.03, 0.0), 1.0);
        }`,
      depthTest: false, depthWrite: false,
    });
    this.quad = new THREE.Mesh(new THREE.PlaneGeometry(2, 2), this.material);
    this.quad.frustumCulled = false;
    this.quadScene = new THREE.Scene();
    this.quadScene.add(this.quad);
    this.quadCamera = new THREE.Camera();
  }

  // Draws `scene` from `camera` into the renderer's current viewport, night-vision style.
  render(renderer, scene, camera, width, height) {
    if (this.target.width !== width || this.target.height !== height) this.target.setSize(width, height);
    const viewport = renderer.getViewport(new THREE.Vector4());
    renderer.setRenderTarget(this.target);
    renderer.setViewport(0, 0, width, height);
    renderer.render(scene, camera);
    renderer.setRenderTarget(null);
    renderer.setViewport(viewport);
    this.material.uniforms.time.value = (performance.now() / 1000) % 100;
    renderer.render(this.quadScene, this.quadCamera);
  }
}
