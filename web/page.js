'use strict';
// The page around the emulated PC: it starts the module with the address's choices, lends
// it the screen, the keys and Web Audio, keeps drive C:'s pictures, and shows what the
// program printed when it ends. window.velmo tells how the run stands (the tests read it).

const samples = [/*SAMPLES*/];
const folder = '/c';  // drive C: inside the module
// The shell's command line: the row its cursor stands on while it is edited, and how many
// positions it has, each cleared by one Delete from its start.
const commandRow = 22, commandPositions = 57;
// Larger files are refused: they cannot be GIF pictures the program shows.
const largestPicture = 32 * 1024 * 1024;
const end = document.getElementById('end');
const output = document.getElementById('output');
const muteButton = document.getElementById('mute');
const noteLine = document.getElementById('note');
const addedList = document.getElementById('added');

const velmo = window.velmo = {
  starts: 0,        // how many runs have started
  running: false,   // the program has started and not yet ended
  waiting: false,   // it waits for a key
  keyWaits: 0,      // how many times it has started to wait for one
  cursor: null,     // where the text cursor stands while it waits, { row, column }, or null
  status: null,     // its exit status once it has ended
  frames: null,     // set to [] to keep a copy of every picture drawn
  updateMs: [],     // the time each canvas update took
  tones: [],        // the speaker's frequencies, in order (0 is silence)
  additions: 0,     // how many drops or picks have been dealt with
  pendingKeys: () => (module ? module.velmoKeys.length : 0),  // pressed, not yet taken
  pictures: () => [...pictures.keys()],
  placement: screen.placement,
};

// name -> { bytes, added, kept }: the samples, then what was dropped or picked (added),
// kept in the store for the next visit or not.
const pictures = new Map();
let module = null;
let audio = null, oscillator = null, muted = false;
let relistWanted = false;

function note(lines) {
  noteLine.textContent = [].concat(lines).join('\n');
}

// ---- The screen, keys and sound ---------------------------------------------------------

function show(indices, width, height, palette) {
  velmo.updateMs.push(screen.show(indices, width, height, palette));
  if (velmo.updateMs.length > 100) velmo.updateMs.shift();
  if (velmo.frames) velmo.frames.push({ time: performance.now(), width, height, data: new Uint8ClampedArray(screen.pixels().data) });
}

function press(key) {
  startAudio();
  if (!module || !velmo.running) return;
  module.velmoKeys.push(key);
  if (module.velmoWake) module.velmoWake();
}
keys.onPress(press);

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
  keys.focus();
});

// ---- Drive C: ---------------------------------------------------------------------------

// The shell reads its list again at a directory command: once its command line waits for
// a key, the page types what a person would, the line cleared and "C:" with Enter.
function relist() {
  relistWanted = true;
  typeRelist();
}

function typeRelist() {
  const cursor = velmo.cursor;
  if (!relistWanted || !velmo.running || !velmo.waiting || velmo.pendingKeys() > 0 || !cursor || cursor.row !== commandRow) return;
  relistWanted = false;
  [keys.named('Home'), ...Array(commandPositions).fill(keys.named('Delete')), ...keys.typed('C:'), keys.named('Enter')]
    .forEach(press);
}

// A name the module's file system and the program's directory scan take: no slashes or
// NULs, no lone surrogates, at most 255 bytes of UTF-8 (as Linux names), and none already
// taken by another picture. Null when the same picture is there already under that name.
function nameFor(fileName, bytes) {
  let name = (fileName.toWellFormed ? fileName.toWellFormed() : fileName).replace(/[/\\\0]/g, '_');
  if (name === '' || name === '.' || name === '..') name = 'picture.gif';
  const encoder = new TextEncoder();
  const dot = name.lastIndexOf('.');
  const [stem, extension] = dot > 0 ? [name.slice(0, dot), name.slice(dot)] : [name, ''];
  for (let copy = 1; ; ++copy) {
    const suffix = copy === 1 ? '' : ` (${copy})`;
    let shortened = [...stem];
    const fits = () => encoder.encode(shortened.join('') + suffix + extension).length <= 255;
    while (!fits() && shortened.length > 1) shortened.pop();
    const candidate = shortened.join('') + suffix + extension;
    const existing = pictures.get(candidate);
    if (!existing) return candidate;
    if (existing.bytes.length === bytes.length && existing.bytes.every((byte, i) => byte === bytes[i])) return null;
  }
}

function writeToDrive(name, bytes) {
  if (module && velmo.running) module.FS.writeFile(`${folder}/${name}`, bytes);
}

// Puts one file on drive C: and in the store: the reason it was not added, or null once it
// is on the drive (what the store refused goes to refusedByStore: the picture is then kept
// for this visit only).
async function addFile(file, refusedByStore) {
  const label = JSON.stringify(file.name);
  if (file.size > largestPicture) return `${label} was not added: ${(file.size / 1048576).toFixed(1)} MB, more than any GIF picture the program shows (32 MB at most)`;
  let bytes;
  try {
    bytes = new Uint8Array(await file.arrayBuffer());
  } catch (error) {
    return `${label} could not be read (${error.message})`;
  }
  const signature = String.fromCharCode(...bytes.subarray(0, 6));
  if (signature !== 'GIF87a' && signature !== 'GIF89a') return `${label} was not added: it is not a GIF picture`;
  const name = nameFor(file.name, bytes);
  if (name === null) return null;
  const picture = { bytes, added: true, kept: false };
  pictures.set(name, picture);
  try {
    writeToDrive(name, bytes);
  } catch (error) {
    pictures.delete(name);
    return `${label} could not be put on drive C: (${error.message})`;
  }
  try {
    await pictureStore.put(name, bytes);
    picture.kept = true;
  } catch (error) {
    refusedByStore.push(error.message);
  }
  return null;
}

async function addFiles(files) {
  const problems = [], refusedByStore = [];
  let added = 0;
  for (const file of files) {
    const problem = await addFile(file, refusedByStore);
    if (problem) problems.push(problem);
    else added += 1;
  }
  if (refusedByStore.length > 0) {
    problems.push(`Added for this visit only: ${refusedByStore[0]}.`);
  }
  if (added > 0) relist();
  showAdded();
  note(problems);
  velmo.additions += 1;
  keys.focus();
}

// A picture kept in the store stays when the store cannot forget it; one kept for this
// visit only simply goes.
async function removePicture(name) {
  if (pictures.get(name).kept) {
    try {
      await pictureStore.remove(name);
    } catch (error) {
      note(`${JSON.stringify(name)} stays: ${error.message}.`);
      return;
    }
  }
  pictures.delete(name);
  if (module && velmo.running) {
    try { module.FS.unlink(`${folder}/${name}`); } catch { /* not on the drive of this run */ }
  }
  relist();
  showAdded();
  note([]);
}

// The list of added pictures, each with its button to remove it.
function showAdded() {
  const names = [...pictures].filter(([, picture]) => picture.added).map(([name]) => name);
  addedList.hidden = names.length === 0;
  addedList.querySelector('summary').textContent = `Your pictures (${names.length})`;
  const list = addedList.querySelector('ul');
  list.replaceChildren(...names.map(name => {
    const item = document.createElement('li');
    const label = document.createElement('span');
    label.textContent = label.title = name;
    const remove = document.createElement('button');
    remove.type = 'button';
    remove.textContent = 'Remove';
    remove.addEventListener('click', () => removePicture(name));
    item.append(label, remove);
    return item;
  }));
}

document.addEventListener('dragover', event => event.preventDefault());
document.addEventListener('drop', event => {
  event.preventDefault();
  addFiles([...event.dataTransfer.files]);
});
const picker = document.getElementById('pick');
picker.addEventListener('change', () => {
  addFiles([...picker.files]).then(() => { picker.value = ''; });
});

async function loadPictures() {
  for (const name of samples) {
    const response = await fetch(`samples/${name}`);
    if (!response.ok) throw new Error(`samples/${name}: ${response.status}`);
    pictures.set(name, { bytes: new Uint8Array(await response.arrayBuffer()), added: false });
  }
  try {
    for (const { name, bytes } of await pictureStore.all()) pictures.set(name, { bytes, added: true, kept: true });
  } catch (error) {
    note(`Pictures you add are kept for this visit only: ${error.message}.`);
  }
  showAdded();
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
  velmo.cursor = null;
  velmo.status = status;
  tone(0);
  output.textContent = lines.join('\n');
  end.classList.add('shown');
  screen.fit();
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
  relistWanted = false;  // the new run scans drive C: as it is
  screen.fit();
  module = {
    arguments: commandLine(),
    print: line => lines.push(line),
    printErr: line => lines.push(line),
    preRun: [instance => {
      instance.FS.mkdir(folder);
      for (const [name, { bytes }] of pictures) instance.FS.writeFile(`${folder}/${name}`, bytes);
    }],
    onExit: status => finish(status, lines),
    onAbort: reason => finish(-1, lines.concat(`velmo stopped: ${reason}`)),
    velmoKeys: [],
    velmoWake: null,
    velmoShow: show,
    velmoTone: tone,
    velmoWaiting: (waiting, cursorRow, cursorColumn) => {
      velmo.waiting = waiting;
      velmo.cursor = waiting && cursorRow >= 0 ? { row: cursorRow, column: cursorColumn } : null;
      if (waiting) {
        velmo.keyWaits += 1;
        typeRelist();
      }
    },
  };
  Velmo(module);
  keys.focus();
}

// The program's end unwinds its stack with an exception that is no error.
window.addEventListener('unhandledrejection', event => {
  if (event.reason && event.reason.name === 'ExitStatus') event.preventDefault();
});
document.getElementById('restart').addEventListener('click', start);

// After the first visit the page's files come from the browser's cache when the server
// cannot be reached, and the page can be installed as an app.
if ('serviceWorker' in navigator) {
  navigator.serviceWorker.register('service-worker.js').catch(error => {
    note(`The page will need its server next time: ${error.message}.`);
  });
}

loadPictures().then(start, error => {
  output.textContent = `The samples could not be loaded: ${error.message}`;
  end.classList.add('shown');
});
