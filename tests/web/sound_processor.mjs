// The page's sound processor (library_web.js's $webAudioProcessor, its own
// source) run here on requests written as audio.cpp writes them: the
// platform's rule that a request replaces the stream's sound, kept on the
// audio clock for requests taken up together or late, stops in their place,
// the program's lock, other rates. Each sound is a constant, so the output
// says which one plays at each frame.
//
// Usage: node sound_processor.mjs; prints a line per case and exits non-zero
// when any failed.
import fs from 'node:fs';
import path from 'node:path';
import vm from 'node:vm';
import {root} from './lib.mjs';

const RATE = 48000;
const PLAY = 1, STOP = 2;
const BLOCK = 1024;  // the Requests block's byte offset

// The processor's source as the page gets it.
function processorSource() {
  let library;
  vm.runInNewContext(fs.readFileSync(path.join(root, 'platform/web/library_web.js'), 'utf8'),
                     {mergeInto: (_, entries) => { library = entries; }, LibraryManager: {library: {}}});
  return library.$webAudioProcessor.toString();
}
const SOURCE = processorSource();

// A processor over memory of its own; write(requests) as the program does,
// run(quanta) renders channel 0.
function device() {
  const memory = {buffer: new SharedArrayBuffer(1 << 22)};
  const i32 = new Int32Array(memory.buffer), f32 = new Float32Array(memory.buffer),
        f64 = new Float64Array(memory.buffer);
  const messages = [];
  let Processor;
  const scope = vm.createContext({
    sampleRate: RATE, currentFrame: 0, Atomics, Math, Map, Int32Array, Float32Array, Float64Array,
    registerProcessor: (_, c) => { Processor = c; },
    AudioWorkletProcessor: class { constructor() { this.port = {postMessage: (m) => messages.push(m)}; } },
  });
  vm.runInContext(`(${SOURCE})()`, scope);
  const processor = new Processor({processorOptions: {memory, requests: BLOCK}});
  let free = 65536;  // where the next sound's samples go (bytes)
  const output = [];
  return {
    messages, output, i32,
    write(requests) {
      for (const r of requests) {
        const at = BLOCK / 4, k = i32[at + 1]++, w = at + 4 + k * 10;
        let samples = 0;
        if (r.kind === PLAY) {
          samples = free;
          f32.fill(r.value, free / 4, free / 4 + r.frames);
          free += r.frames * 4;
        }
        i32.set([r.kind, r.stream || 1, r.ticket || 0, samples, r.frames || 0, 1, r.rate || RATE, 0], w);
        f64[(w + 8) >> 1] = r.asked;
      }
    },
    run(quanta) {
      for (let q = 0; q < quanta; ++q) {
        const out = [new Float32Array(128), new Float32Array(128)];
        processor.process([], [out]);
        output.push(...out[0]);
        scope.currentFrame += 128;
      }
    },
  };
}

// The output as runs: [value, first frame, frames].
function runs(output) {
  const found = [];
  output.forEach((v, f) => {
    const last = found[found.length - 1];
    if (last && last[0] === v) ++last[2];
    else found.push([v, f, 1]);
  });
  return found;
}

const ms = (t) => t * RATE / 1000;
const play = (value, asked, lengthMs, more = {}) =>
  ({kind: PLAY, value, asked, frames: ms(lengthMs) / (RATE / (more.rate || RATE)), ...more});
const stop = (asked, more = {}) => ({kind: STOP, asked, ...more});

const cases = [
  {
    name: 'taken up together, the first plays until the second was asked, then the second whole',
    steps: [[play(0.25, 1000, 100), play(0.5, 1040, 100)], 100],
    heard: [[0.25, 0, ms(40)], [0.5, ms(40), ms(100)], [0, ms(140), null]],
  },
  {
    name: 'a stop taken up with the sound keeps its place',
    steps: [[play(0.25, 1000, 100), stop(1030)], 60],
    heard: [[0.25, 0, ms(30)], [0, ms(30), null]],
  },
  {
    name: 'a sound over before the next was asked plays whole; the silence after it makes up the delay',
    steps: [[play(0.25, 1000, 50), play(0.5, 1200, 20)], 60],
    heard: [[0.25, 0, ms(50)], [0.5, ms(50), ms(20)], [0, ms(70), null]],
  },
  {
    name: 'taken up on time, each starts at the quantum that takes it',
    steps: [[play(0.25, 1000, 100)], 10, [play(0.5, 1000 + 1280 / 48, 100)], 60],
    heard: [[0.25, 0, 1280], [0.5, 1280, ms(100)], [0, 1280 + ms(100), null]],
  },
  {
    name: 'taken up late, they keep their spacing from the sound that plays',
    steps: [[play(0.25, 1000, 100)], 1, [play(0.5, 1010, 100), play(0.75, 1030, 100)], 60],
    heard: [[0.25, 0, ms(10)], [0.5, ms(10), ms(20)], [0.75, ms(30), ms(100)], [0, ms(130), null]],
  },
  {
    name: 'a stop then a sound, taken up together: the silence between them makes up the delay',
    steps: [[play(0.25, 1000, 100), stop(1020), play(0.5, 1050, 10)], 60],
    heard: [[0.25, 0, ms(20)], [0.5, ms(20), ms(10)], [0, ms(30), null]],
  },
  {
    name: 'a sound at half the rate plays for its own length',
    steps: [[play(0.25, 1000, 100, {rate: RATE / 2})], 60],
    heard: [[0.25, 0, ms(100)], [0, ms(100), null]],
  },
  {
    name: 'streams do not replace each other',
    steps: [[play(0.25, 1000, 50, {stream: 1}), play(0.5, 1000, 20, {stream: 2})], 60],
    heard: [[0.75, 0, ms(20)], [0.25, ms(20), ms(30)], [0, ms(50), null]],
  },
  {
    name: 'while the program holds the lock nothing is taken; then all of it',
    steps: [['lock'], [play(0.25, 1000, 10)], 2, ['unlock'], 20],
    heard: [[0, 0, 256], [0.25, 256, ms(10)], [0, 256 + ms(10), null]],
  },
  {
    name: 'requests a second older than the newest are left out',
    steps: [[play(0.25, 1000, 100), play(0.5, 2500, 10)], 20],
    heard: [[0.5, 0, ms(10)], [0, ms(10), null]],
  },
];

let failed = 0;
for (const c of cases) {
  const d = device();
  try {
    for (const step of c.steps) {
      if (typeof step === 'number') d.run(step);
      else if (step[0] === 'lock') d.i32[BLOCK / 4] = 1;
      else if (step[0] === 'unlock') d.i32[BLOCK / 4] = 0;
      else d.write(step);
    }
    // Sums of constants: compared to within a float's rounding.
    const got = runs(d.output.map((v) => Math.round(v * 1000) / 1000));
    const want = c.heard.map(([v, f, n]) => [v, f, n === null ? d.output.length - f : n]);
    if (JSON.stringify(got) !== JSON.stringify(want))
      throw new Error(`heard ${JSON.stringify(got)}, not ${JSON.stringify(want)}`);
    console.log(`sound_processor/${c.name}: passed`);
  } catch (e) {
    ++failed;
    console.log(`sound_processor/${c.name}: FAILED: ${e.message}`);
  }
}

// The news: each sound started, in order, with its ticket; the last one's end.
{
  const d = device();
  d.write([play(0.25, 1000, 10, {ticket: 1}), play(0.5, 1005, 10, {ticket: 2})]);
  d.run(20);
  const news = JSON.stringify(d.messages.map((m) => m.started ? ['started', m.started[1]] : ['ended', m.ended[1]]));
  if (news !== JSON.stringify([['started', 1], ['started', 2], ['ended', 2]])) {
    ++failed;
    console.log(`sound_processor/news: FAILED: ${news}`);
  } else {
    console.log('sound_processor/news: passed');
  }
}
console.log(`${cases.length + 1 - failed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
