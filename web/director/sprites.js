// The art of every sprite the content names: frames are drawn by CSS (a class per frame), icons
// are our own SVG shapes used as masks, so the widget's colour tints them. No file is fetched.
const FRAMES = {
  Backdrop: "f-backdrop", ButtonFrame: "f-button", TriggerFrame: "f-trigger", PopupFrame: "f-popup",
  PageFrame: "f-page", ListFrame: "f-list", InputFrame: "f-input", HeaderBox: "f-header", ActBorder: "f-act",
  CooldownFill: "f-fill",
};

const P = {
  // Shapes on a 24 × 24 grid, filled.
  Close: "M5 7l2-2 5 5 5-5 2 2-5 5 5 5-2 2-5-5-5 5-2-2 5-5z",
  WarningLight: "M12 3a9 9 0 110 18 9 9 0 010-18z",
  KeyMarker: "M8 4a5 5 0 014.9 6H22v4h-2v3h-3v-3h-4.1A5 5 0 118 4zm0 3a2 2 0 100 4 2 2 0 000-4z",
  PlayerArrow: "M12 2l7 19-7-4-7 4z",
  ActDefault: "M12 3l2.6 6 6.4.5-4.9 4.2 1.5 6.3L12 16.7 6.4 20l1.5-6.3L3 9.5 9.4 9z",
  TriggerIcon: "M13 2L4 14h7l-1 8 9-12h-7z",
  MoveTeleport: "M12 2a4 4 0 014 4c0 3-4 8-4 8s-4-5-4-8a4 4 0 014-4zm-7 15c0-1.5 3-3 7-3s7 1.5 7 3-3 3-7 3-7-1.5-7-3z",
  MoveArmSwing: "M13 2a2 2 0 110 4 2 2 0 010-4zM9 8l4-1 3 3 3 1-1 2-4-1-1 3 3 3v5h-2v-4l-3-2-2 6H7l3-8-1-2-2 3-2-1z",
  CabinMap: "M3 5l6-2 6 2 6-2v16l-6 2-6-2-6 2z",
  "Icons/BooksFall": "M4 4h4v16H4zm5 2h4v14H9zm5.5-1l3.8-1 3.6 15-3.8 1z",
  "Icons/CandleFlare": "M12 2c2 3 3 5 0 8-3-3-2-5 0-8zM9 11h6v11H9z",
  "Icons/ChairSlides": "M6 3h3v8h7v2H9v9H6zm10 10h3v9h-3zM2 20h3v2H2zm17-2l3 2-1 2-3-2z",
  "Icons/DollHeadTurn": "M12 2a5 5 0 110 10 5 5 0 010-10zM8 13h8l2 9H6z",
  "Icons/FireplaceSmoke": "M3 12h18v10h-4v-5H7v5H3zm7-10c3 2-1 3 2 5s-1 3 0 4H9c-1-2 2-3 0-5s1-3 1-4z",
  "Icons/FogRollsIn": "M2 8h14v2H2zm4 4h16v2H6zm-4 4h14v2H2z",
  "Icons/HallFlicker": "M9 2h6v3l2 5a5 5 0 01-10 0l2-5zm1 16h4v4h-4z",
  "Icons/Heartbeat": "M2 12h5l2-5 3 10 3-7 2 2h5v2h-6l-1-1-3 7-3-10-1 3H2z",
  "Icons/KitchenBlackout": "M3 3l18 18-1.5 1.5L16 19H9v-4L4 10V8L1.5 4.5zM12 2a7 7 0 017 7c0 1.6-.5 3-1.4 4.2L8.1 3.7A7 7 0 0112 2z",
  "Icons/LivingLightsFade": "M12 2a7 7 0 014 12.7V18H8v-3.3A7 7 0 0112 2zM9 20h6v2H9z",
  "Icons/MirrorCrack": "M6 2h12v20H6zm2 2v16h8V4zm3 2l2 4-2 2 3 4-1 1-3-4 2-2-2-4z",
  "Icons/MusicBox": "M9 3l11-2v14a3 3 0 11-2-2.8V5l-7 1.3V17a3 3 0 11-2-2.8z",
  "Icons/PortraitEyes": "M3 3h18v18H3zm4 7a2 2 0 104 0 2 2 0 00-4 0zm6 0a2 2 0 104 0 2 2 0 00-4 0z",
  "Icons/PortraitSpin": "M4 4h16v16H4zm8 3a5 5 0 105 5h-2a3 3 0 11-3-3v2l3-3-3-3z",
  "Icons/PotThrow": "M4 10h16l-2 9H6zm-2-2h20v2H2zm14-6l4 2-1 2-4-2z",
  "Icons/ScenarioPoltergeist": "M12 2a7 7 0 017 7v13l-2.3-2-2.4 2L12 20l-2.3 2-2.4-2L5 22V9a7 7 0 017-7zM9 8a1.5 1.5 0 100 3 1.5 1.5 0 000-3zm6 0a1.5 1.5 0 100 3 1.5 1.5 0 000-3z",
  "Icons/ScenarioStalker": "M12 2a4 4 0 110 8 4 4 0 010-8zM6 12h12l2 10H4z",
  "Icons/ScenarioWidow": "M12 2l3 6h-6zm-5 7h10l3 13H4zm5 2a2 2 0 100 4 2 2 0 000-4z",
  "Icons/ShadowChase": "M15 2a2.5 2.5 0 110 5 2.5 2.5 0 010-5zm-4 6h5l3 4-2 1-2-2-1 4 3 3v6h-2v-5l-3-2-2 7H8l3-10-2 1-2 3-2-1 3-4z",
  "Icons/ShadowPasses": "M12 2a3 3 0 110 6 3 3 0 010-6zM8 9h8l1 13h-3l-1-7h-2l-1 7H7z",
  "Icons/TorchDies": "M3 9h10l4-3v12l-4-3H3zm16 0l2-2 1 1-2 2zm0 6l1-1 2 2-1 1z",
  "Icons/Whisper": "M3 4h18v12H9l-5 4v-4H3zm4 5v2h2V9zm4 0v2h2V9zm4 0v2h2V9z",
};
const FALLBACK = "M4 4h16v16H4zm3 3v10h10V7z";

const masks = new Map();
function maskOf(name) {
  let url = masks.get(name);
  if (!url) {
    const svg = `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="#000" fill-rule="evenodd" d="${P[name] || FALLBACK}"/></svg>`;
    url = `url("data:image/svg+xml,${encodeURIComponent(svg)}")`;
    masks.set(name, url);
  }
  return url;
}

export function isFrame(sprite) { return sprite in FRAMES; }

// An icon's shape on its 24 × 24 grid (an SVG path), for pages that draw into a canvas; null
// for a frame or no sprite.
export function iconPath(sprite) { return !sprite || FRAMES[sprite] ? null : P[sprite] || FALLBACK; }

// Dresses an Image widget's element for its sprite and colour.
export function dressImage(el, sprite, color) {
  for (const cls of Object.values(FRAMES)) el.classList.remove(cls);
  el.classList.remove("icon");
  el.style.maskImage = el.style.webkitMaskImage = "";
  el.style.setProperty("--tint", color);
  if (!sprite) { el.style.background = color; return; }
  if (FRAMES[sprite]) {
    el.style.background = "";
    el.classList.add(FRAMES[sprite]);
    return;
  }
  el.classList.add("icon");
  el.style.background = color;
  el.style.maskImage = el.style.webkitMaskImage = maskOf(sprite);
}
