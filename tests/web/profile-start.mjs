// Where the page's start goes, from Chromium traces of navigation to the first painted frame, each
// in a fresh profile. Prints, as medians over the rounds and in ms since navigation, when each
// step began and how long it took: the HTML, each script's download and run, the WebAssembly's
// download, compile and instantiation, main() to the first present, and the paint that shows it.
// Then the main thread's busy time in each phase (before main(), main() to the first present, the
// first present to the paint) by file and by function (self time, JS and WebAssembly; a build
// linked with --profiling-funcs names the WebAssembly functions).
// Tracing slows the page down: read the figures as shares, and measure.mjs for the real times.
// Usage: KESTORA_WEB=build-web/site node tests/web/profile-start.mjs [rounds] [functions shown]
// (KESTORA_WEB=build-web/one-frame profiles make bench's one-frame reference the same way.)
import { launchBrowser, serveSite, siteDir } from './harness.mjs';

const ROUNDS = Number(process.argv[2] || 7);
const SHOWN = Number(process.argv[3] || 15);
const CATEGORIES = ['devtools.timeline', 'v8.execute', 'blink.user_timing', 'loading', 'v8.wasm',
  'disabled-by-default-v8.cpu_profiler'];

const median = (values) => [...values].sort((a, b) => a - b)[values.length >> 1];
const fileOf = (url) => (url || '').split('/').pop() || '(page)';

// The main thread's CPU profile in the trace as samples { at, stack } (the stack's innermost
// frame first), `at` in trace microseconds.
function cpuSamples(events, pid) {
  const nodes = new Map();
  const samples = [];
  let at = null;
  for (const event of events) {
    if (event.pid !== pid) continue;
    if (event.name === 'Profile') at = event.args.data.startTime;
    if (event.name !== 'ProfileChunk' || at === null) continue;
    const { cpuProfile = {}, timeDeltas = [] } = event.args.data;
    for (const node of cpuProfile.nodes || []) nodes.set(node.id, node);
    (cpuProfile.samples || []).forEach((id, i) => {
      at += timeDeltas[i];
      samples.push({ at, id });
    });
  }
  const stackOf = (id) => {
    const stack = [];
    for (let node = nodes.get(id); node; node = nodes.get(node.parent)) {
      const { functionName, url } = node.callFrame;
      stack.push(`${functionName || '(anonymous)'} ${fileOf(url)}`.trim());
    }
    return stack;
  };
  return samples.map(({ at: time, id }) => ({ at: time, stack: stackOf(id) }));
}

// One round: the steps' { start, ms } and the self time of each function before the paint.
async function traceRound(browser, base) {
  const context = await browser.newContext();
  const page = await context.newPage();
  await browser.startTracing(page, { categories: CATEGORIES });
  await page.goto(base);
  const painted = () => (window.kestora ? window.kestora.firstFrameMs : window.firstFrameMs);
  await page.waitForFunction(painted);
  const firstFrameMs = await page.evaluate(painted);
  const { traceEvents: events } = JSON.parse(await browser.stopTracing());
  await context.close();

  const navigation = events.find((e) => e.name === 'navigationStart'
    && (e.args.data?.documentLoaderURL || '').startsWith(base));
  const { pid } = navigation;
  const t0 = navigation.ts;
  const ms = (ts) => (ts - t0) / 1000;
  const mine = events.filter((e) => e.pid === pid);
  const steps = {};
  const step = (name, start, duration) => {
    if (!(name in steps)) steps[name] = { start: ms(start), ms: duration / 1000 };
  };
  const requests = new Map();
  for (const e of mine) {
    const data = e.args?.data || {};
    if (e.name === 'ResourceSendRequest') requests.set(data.requestId, { url: data.url, sent: e.ts });
    if (e.name === 'ResourceFinish' && requests.has(data.requestId)) {
      const { url, sent } = requests.get(data.requestId);
      step(`download ${fileOf(url)}`, sent, e.ts - sent);
    }
    if (e.name === 'EvaluateScript' && data.url) step(`run ${fileOf(data.url)}`, e.ts, e.dur);
    if (e.name === 'wasm.StartStreamingCompilation') steps.compileStart = e.ts;
    if (e.name === 'wasm.FinishStreaming' && steps.compileStart !== undefined) {
      step('wasm compile (streaming)', steps.compileStart, e.ts + e.dur - steps.compileStart);
    }
    if (e.name === 'wasm.SyncInstantiate') step('wasm instantiate', e.ts, e.dur);
  }
  delete steps.compileStart;

  const paintAt = t0 + firstFrameMs * 1000;
  // WebAssembly functions are compiled on the main thread when first called.
  const lazy = mine.filter((e) => e.name === 'wasm.CompileLazy' && e.ts <= paintAt);
  lazyCompiles.push({ count: lazy.length, ms: lazy.reduce((sum, e) => sum + e.dur, 0) / 1000 });
  const samples = cpuSamples(events, pid).filter((s) => s.at >= t0 && s.at <= paintAt);
  const firstIn = (name) => samples.find((s) => s.stack.some((f) => f.startsWith(`${name} `)));
  const main = firstIn('callMain');
  const present = firstIn('kestoraPresent') || firstIn('present_frame');
  if (main && present) step('main() to the first present', main.at, present.at - main.at);
  if (present) step('first present to its paint', present.at, paintAt - present.at);
  // Self time by function, and by file in each phase: before main(), main() to the first
  // present, the first present to the paint.
  const self = new Map();
  const phases = new Map();
  samples.forEach((s, i) => {
    const next = samples[i + 1];
    if (!next) return;
    const [fn] = s.stack;
    if (fn.startsWith('(idle)')) return;
    const took = (next.at - s.at) / 1000;
    let phase = 'before main()';
    if (main && s.at >= main.at) phase = 'main() to the first present';
    if (present && s.at >= present.at) phase = 'first present to the paint';
    const inPhase = `${phase}: ${fn}`;
    self.set(inPhase, (self.get(inPhase) || 0) + took);
    const key = `${phase}: ${fn.slice(fn.lastIndexOf(' ') + 1)}`;
    phases.set(key, (phases.get(key) || 0) + took);
  });
  return { steps, self, phases, firstFrameMs };
}

const lazyCompiles = [];
const site = await serveSite(siteDir);
const browser = await launchBrowser();
await traceRound(browser, site.base);  // warms the caches, not counted
lazyCompiles.length = 0;
const rounds = [];
for (let i = 0; i < ROUNDS; ++i) rounds.push(await traceRound(browser, site.base));
await browser.close();
site.server.close();

console.log(`traced first painted frame, median of ${ROUNDS}:`
  + ` ${median(rounds.map((r) => r.firstFrameMs)).toFixed(1)} ms since navigation`);
console.log('   start      ms  step');
const names = [...new Set(rounds.flatMap((r) => Object.keys(r.steps)))];
const rows = names.map((name) => {
  const seen = rounds.map((r) => r.steps[name]).filter(Boolean);
  return [median(seen.map((s) => s.start)), median(seen.map((s) => s.ms)), name];
});
for (const [start, took, name] of rows.sort((a, b) => a[0] - b[0])) {
  console.log(`${start.toFixed(1).padStart(8)} ${took.toFixed(1).padStart(7)}  ${name}`);
}
// The sums of `key` over the rounds' maps `field`, largest first.
function summed(field) {
  const totals = new Map();
  for (const r of rounds) for (const [key, t] of r[field]) totals.set(key, (totals.get(key) || 0) + t);
  return [...totals].sort((a, b) => b[1] - a[1]);
}
console.log(`WebAssembly functions compiled at their first call before the paint: median`
  + ` ${median(lazyCompiles.map((l) => l.count))}, taking`
  + ` ${median(lazyCompiles.map((l) => l.ms)).toFixed(1)} ms`);
console.log('main thread before the paint, self time by phase and file (mean ms per round;'
  + ' "(page)" is the browser\'s own work: parsing, layout, paint, compiling):');
for (const [key, t] of summed('phases').sort((a, b) => a[0].localeCompare(b[0]))) {
  console.log(`${(t / ROUNDS).toFixed(2).padStart(8)}  ${key}`);
}
for (const phase of ['before main()', 'main() to the first present', 'first present to the paint']) {
  console.log(`${phase}, by function:`);
  const inPhase = summed('self').filter(([key]) => key.startsWith(`${phase}: `)).slice(0, SHOWN);
  for (const [key, t] of inPhase) {
    console.log(`${(t / ROUNDS).toFixed(2).padStart(8)}  ${key.slice(phase.length + 2, 110)}`);
  }
}
