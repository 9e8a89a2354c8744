'use strict';
// The page around the emulated PC: it starts the module with the address's choices, lends
// it the canvas, the keyboard and Web Audio, keeps drive C:'s pictures, and shows what the
// program printed when it ends. window.velmo tells how the run stands (the tests read it).

const samples = [/*SAMPLES*/];
const folder = '/c';  // drive C: inside the module
const canvas = document.getElementById('canvas');
const context = canvas.getContext('2d');
const screenArea = document.getElementById('screen');
const end = document.getElementById('end');
const output = document.getElementById('output');
const muteButton = document.getElementById('mute');

const velmo = window.velmo = {
  starts: 0,        // how many runs have started
  running: false,   // the program has started and not yet ended
  waiting: false,   // it waits for a key
  keyWaits: 0,      // how many times it has started to wait for one
  status: null,     // its exit status once it has ended
  frames: null,     // set to [] to keep a copy of every picture drawn
  tones: [],        // the speaker's frequencies, in order (0 is silence)
  pendingKeys: () => (module ? module.velmoKeys.length : 0),  // pressed, not yet taken
};

const pictures = new Map();  // name -> bytes: the samples, then what was dropped or picked
let module = null;
let audio = null, oscillator = null, muted = false;

// ---- The screen -------------------------------------------------------------------------

// The largest 4:3 area that fits, in whole multiples of the mode's width where one fits,
// measured in device pixels so that every pixel of the PC is the same number of them.
function layout() {
  const ratio = window.devicePixelRatio || 1;
  const roomWidth = Math.floor(screenArea.clientWidth * ratio), roomHeight = Math.floor(screenArea.clientHeight * ratio);
  const baseWidth = canvas.width, baseHeight = canvas.width * 3 / 4;
  const factor = Math.floor(Math.min(roomWidth / baseWidth, roomHeight / baseHeight));
  let width, height;
  if (factor >= 1) {
    width = baseWidth * factor;
    height = baseHeight * factor;
  } else if (roomWidth * 3 <= roomHeight * 4) {
    width = roomWidth;
    height = Math.floor(roomWidth * 3 / 4);
  } else {
    height = roomHeight;
    width = Math.floor(roomHeight * 4 / 3);
  }
  canvas.style.width = `${Math.max(width, 1) / ratio}px`;
  canvas.style.height = `${Math.max(height, 1) / ratio}px`;
}

function show(rgba, width, height) {
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
    layout();
  }
  // The module's memory is drawn from directly; a kept picture needs a copy of its own.
  const pixels = velmo.frames ? new Uint8ClampedArray(rgba) : new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, rgba.length);
  const picture = new ImageData(pixels, width, height);
  context.putImageData(picture, 0, 0);
  if (velmo.frames) velmo.frames.push({ time: performance.now(), width, height, data: picture.data });
}

// ---- Keys and sound ---------------------------------------------------------------------

// Keys the browser keeps: its own combinations with Ctrl, Alt or the system key (other
// than Ctrl-C, which is Ctrl-Break), and F11 and F12, which the program has no use for.
function browserKeeps(event) {
  if (event.key === 'F11' || event.key === 'F12' || event.metaKey) return true;
  if (event.ctrlKey && (event.code === 'KeyC' || event.key === 'Cancel')) return false;
  return event.ctrlKey || event.altKey;
}

canvas.addEventListener('keydown', event => {
  startAudio();
  if (!browserKeeps(event)) event.preventDefault();
  if (!module || !velmo.running) return;
  const characters = [...event.key];
  module.velmoKeys.push({
    key: event.key,
    code: event.code,
    character: characters.length === 1 ? event.key.codePointAt(0) : 0,
    modifiers: (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0),
  });
  if (module.velmoWake) module.velmoWake();
});

// Browsers let a page make sound only after the user has pressed a key or clicked.
function startAudio() {
  if (!audio && window.AudioContext) audio = new AudioContext();
}

function tone(frequencyHz) {
  velmo.tones.push(frequencyHz);
  if (oscillator) {
    oscillator.stop();
    oscillator = null;
  }
  if (!audio || muted || frequencyHz === 0) return;
  oscillator = audio.createOscillator();
  oscillator.type = 'square';
  oscillator.frequency.value = frequencyHz;
  const volume = audio.createGain();
  volume.gain.value = 0.1;
  oscillator.connect(volume).connect(audio.destination);
  oscillator.start();
}

muteButton.addEventListener('click', () => {
  muted = !muted;
  muteButton.textContent = muted ? 'Sound on' : 'Mute';
  if (muted) tone(0);
  canvas.focus();
});

// ---- Drive C: ---------------------------------------------------------------------------

// Dropped or picked files join drive C: under their own names (the program sees them
// under their 8.3 aliases at its next directory scan) and stay for the next start.
async function addFiles(files) {
  for (const file of files) {
    const bytes = new Uint8Array(await file.arrayBuffer());
    pictures.set(file.name, bytes);
    if (module && velmo.running) module.FS.writeFile(`${folder}/${file.name}`, bytes);
  }
  canvas.focus();
}

document.addEventListener('dragover', event => event.preventDefault());
document.addEventListener('drop', event => {
  event.preventDefault();
  addFiles(event.dataTransfer.files);
});
const picker = document.getElementById('pick');
picker.addEventListener('change', () => {
  addFiles(picker.files).then(() => { picker.value = ''; });
});

async function loadSamples() {
  for (const name of samples) {
    const response = await fetch(`samples/${name}`);
    if (!response.ok) throw new Error(`samples/${name}: ${response.status}`);
    pictures.set(name, new Uint8Array(await response.arrayBuffer()));
  }
}

// ---- Runs -------------------------------------------------------------------------------

// The host options of the address (?adapter=NAME&vram=KB) and the picture to open (?open=NAME).
function commandLine() {
  const query = new URLSearchParams(location.search);
  const words = [];
  for (const name of ['adapter', 'vram']) {
    if (query.has(name)) words.push(`--${name}=${query.get(name)}`);
  }
  if (query.has('open')) words.push(query.get('open'));
  return words;
}

function finish(status, lines) {
  if (!velmo.running) return;
  velmo.running = false;
  velmo.waiting = false;
  velmo.status = status;
  tone(0);
  output.textContent = lines.join('\n');
  end.classList.add('shown');
  layout();
  document.getElementById('restart').focus();
}

function start() {
  const lines = [];
  end.classList.remove('shown');
  output.textContent = '';
  velmo.status = null;
  velmo.keyWaits = 0;
  velmo.running = true;
  velmo.starts += 1;
  layout();
  module = {
    arguments: commandLine(),
    print: line => lines.push(line),
    printErr: line => lines.push(line),
    preRun: [instance => {
      instance.FS.mkdir(folder);
      for (const [name, bytes] of pictures) instance.FS.writeFile(`${folder}/${name}`, bytes);
    }],
    onExit: status => finish(status, lines),
    onAbort: reason => finish(-1, lines.concat(`velmo stopped: ${reason}`)),
    velmoKeys: [],
    velmoWake: null,
    velmoShow: show,
    velmoTone: tone,
    velmoWaiting: waiting => {
      velmo.waiting = waiting;
      if (waiting) velmo.keyWaits += 1;
    },
  };
  Velmo(module);
  canvas.focus();
}

// The program's end unwinds its stack with an exception that is no error.
window.addEventListener('unhandledrejection', event => {
  if (event.reason && event.reason.name === 'ExitStatus') event.preventDefault();
});
window.addEventListener('resize', layout);
document.getElementById('restart').addEventListener('click', start);
loadSamples().then(start, error => {
  output.textContent = `The samples could not be loaded: ${error.message}`;
  end.classList.add('shown');
});
