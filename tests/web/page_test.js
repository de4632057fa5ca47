// The browser page in headless Chromium: page_test.js FOLDER GRAPH_PIXELS SCREENSHOT.
// Serves FOLDER (make web's build-web) on 127.0.0.1 with python3's http.server, drives Debian's
// chromium (or the one CHROMIUM names) through puppeteer-core, and checks the program's run in
// the page: the intro, the prompt, the graphs as Sixel pictures equal to what GRAPH_PIXELS (the
// native build's drawing of a graph) draws, the keys back, the zoom, the end and the new start,
// Ctrl-C, Ctrl-\, Ctrl-Z, paste and a resize, then 20 restarts, after each of which the page is
// as the first run found it; then the page with the graph in words and the screen reader mode,
// as Chromium's accessibility tree gives it to a screen reader. The graph of sin(x) in the page
// is saved as SCREENSHOT, its words beside it (-words.png).
'use strict';

const { spawn, execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const [folder, graphPixels, screenshot] = process.argv.slice(2);
if (!folder || !graphPixels || !screenshot) {
  console.error('usage: page_test.js FOLDER GRAPH_PIXELS SCREENSHOT');
  process.exit(2);
}
const helpText = fs.readFileSync(path.join(__dirname, '..', '..', 'help.txt'), 'latin1');

// The page and the program answer within this; a slow machine gets plenty.
const waitMs = 20000;

let failures = 0;
function check(condition, what) {
  if (condition) {
    console.log('ok: ' + what);
  } else {
    failures += 1;
    console.log('FAILED: ' + what);
  }
}

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(dir, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch (error) {
        // not in this folder
      }
    }
  }
  throw new Error('chromium not found on PATH; name it in CHROMIUM');
}

// python3 -m http.server on a free port of 127.0.0.1; resolves to the server and its address.
function serve(dir) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1',
                                     '--directory', dir, '0'],
                         { stdio: ['ignore', 'pipe', 'pipe'] });
    let said = '';
    server.stdout.on('data', (chunk) => {
      said += chunk;
      const port = /port (\d+)/.exec(said);
      if (port) resolve({ server, origin: 'http://127.0.0.1:' + port[1] });
    });
    server.stderr.resume();
    server.on('exit', (code) => reject(new Error('http.server ended with ' + code + ': ' + said)));
  });
}

// A graph as the native build draws it: { width, height, pixels } with one colour index a pixel.
function drawnGraph(formula, zoom) {
  const text = execFileSync(graphPixels, [formula, String(zoom)], { encoding: 'latin1',
                                                                   maxBuffer: 1 << 24 });
  const lines = text.trim().split('\n');
  const [width, height] = lines[0].split(' ').map(Number);
  return { width, height, pixels: lines.slice(1).join('') };
}

// The screen of the terminal as text, a line a row, and the kind of buffer shown.
function screenText(page) {
  return page.evaluate(() => {
    const term = window.krivkaPage.term;
    const buffer = term.buffer.active;
    const rows = [];
    for (let y = 0; y < term.rows; ++y) {
      const line = buffer.getLine(buffer.viewportY + y);
      rows.push(line ? line.translateToString(true) : '');
    }
    return { kind: buffer.type, text: rows.join('\n') };
  });
}

// The cursor's cell, from 0, and the text of its row.
function cursorOf(page) {
  return page.evaluate(() => {
    const buffer = window.krivkaPage.term.buffer.active;
    const line = buffer.getLine(buffer.viewportY + buffer.cursorY);
    return { x: buffer.cursorX, y: buffer.cursorY, row: line ? line.translateToString(true) : '' };
  });
}

async function waitForScreen(page, test, what) {
  const start = Date.now();
  for (;;) {
    const screen = await screenText(page);
    if (test(screen)) return screen;
    if (Date.now() - start > waitMs) {
      console.log('the screen, waiting for ' + what + ':\n' + screen.text);
      throw new Error('timed out waiting for ' + what);
    }
    await new Promise((resolve) => setTimeout(resolve, 10));
  }
}

const prompt = 'f(x):=';
const atPrompt = (screen) => screen.kind === 'normal' && screen.text.includes(prompt);

// Waits for the picture at the top-left cell of the graph's screen and compares its pixels with
// the graph, enlarged by the picture's whole factor, by palette colour. Sixel carries colours
// in percent, so each colour is compared as it comes back from its percentages.
async function pictureMatches(page, graph) {
  await page.waitForFunction(() => {
    const page = window.krivkaPage;
    return page.term.buffer.active.type === 'alternate' &&
           page.images.getImageAtBufferCell(0, 0) !== undefined;
  }, { timeout: waitMs, polling: 5 });
  return page.evaluate((graph) => {
    const palette = [[0, 0, 0], [0, 0, 170], [0, 170, 0], [0, 170, 170], [170, 0, 0],
                     [170, 0, 170], [170, 85, 0], [170, 170, 170], [85, 85, 85], [85, 85, 255],
                     [85, 255, 85], [85, 255, 255], [255, 85, 85], [255, 85, 255],
                     [255, 255, 85], [255, 255, 255]];
    const shown = new Map();
    palette.forEach((rgb, index) => {
      const back = rgb.map((c) => Math.round(Math.floor((c * 100 + 127) / 255) * 255 / 100));
      shown.set(back.join(','), index);
    });
    const canvas = window.krivkaPage.images.getImageAtBufferCell(0, 0);
    const factor = canvas.width / graph.width;
    const result = { width: canvas.width, height: canvas.height, wrong: 0, unknown: 0,
                     first: '' };
    if (!Number.isInteger(factor) || factor < 1 || canvas.height !== graph.height * factor) {
      result.first = 'not a whole enlargement of ' + graph.width + 'x' + graph.height;
      return result;
    }
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    for (let y = 0; y < canvas.height; ++y) {
      for (let x = 0; x < canvas.width; ++x) {
        const at = (y * canvas.width + x) * 4;
        const index = data[at + 3] === 255
          ? shown.get(data[at] + ',' + data[at + 1] + ',' + data[at + 2]) : undefined;
        const expected = parseInt(
          graph.pixels[Math.floor(y / factor) * graph.width + Math.floor(x / factor)], 16);
        if (index === undefined) result.unknown += 1;
        if (index !== expected) {
          result.wrong += 1;
          if (!result.first) {
            result.first = 'at ' + x + ',' + y + ': ' + Array.from(data.slice(at, at + 4)) +
                           ' for colour ' + expected;
          }
        }
      }
    }
    return result;
  }, graph);
}

function describe(match) {
  return match.width + 'x' + match.height + ', ' + match.wrong + ' pixels differ, ' +
         match.unknown + ' in no palette colour' + (match.first ? ' (first ' + match.first + ')' : '');
}

async function typeLine(page, text) {
  if (text) await page.keyboard.type(text);
  await page.keyboard.press('Enter');
}

async function ended(page) {
  await page.waitForFunction(() => document.getElementById('again').hidden === false,
                             { timeout: waitMs });
  return page.evaluate(() => document.getElementById('status').textContent);
}

async function run(page, origin) {
  const loaded = page.goto(origin + '/', { waitUntil: 'load' });
  await loaded;
  // The intro: its title and the help text below it, then the prompt.
  const intro = await waitForScreen(page, atPrompt, 'the prompt');
  const toPromptMs = await page.evaluate(() => performance.now());
  const helpLine = helpText.split('\n').find((line) => line.trim().length > 8).trim();
  check(intro.text.includes('Zadejte predpis pro funkci f(x).'), 'the intro\'s instructions shown');
  check(intro.text.includes(helpLine), 'help.txt on the intro screen ("' + helpLine + '")');

  // sin(x): the graph as a Sixel picture, equal to the graph drawn natively.
  await page.keyboard.type('sin(x)');
  const enterAt = await page.evaluate(() => performance.now());
  await page.keyboard.press('Enter');
  const sine = await pictureMatches(page, drawnGraph('sin(x)', 16));
  const toPictureMs = (await page.evaluate(() => performance.now())) - enterAt;
  check(sine.wrong === 0, 'sin(x) shown as its graph: ' + describe(sine));
  await page.screenshot({ path: screenshot });

  // A resize shows the graph again at the window's new size.
  await page.setViewport({ width: 1400, height: 1060 });
  await page.waitForFunction(() => window.krivkaPage.images.getImageAtBufferCell(0, 0) &&
                                   window.krivkaPage.images.getImageAtBufferCell(0, 0).width >= 1280,
                             { timeout: waitMs }).catch(() => {});
  const larger = await pictureMatches(page, drawnGraph('sin(x)', 16));
  check(larger.wrong === 0 && larger.width === 1280, 'after a resize shown twice as large: ' +
        describe(larger));
  await page.setViewport({ width: 1024, height: 768 });

  // Any key goes back to the prompt; the line editor's history has the formula.
  await page.keyboard.press('Space');
  await waitForScreen(page, atPrompt, 'the prompt after the graph');
  await page.keyboard.press('ArrowUp');
  const recalled = await waitForScreen(page, (s) => s.text.includes(prompt + 'sin(x)'),
                                       'the formula recalled');
  check(recalled.text.includes(prompt + 'sin(x)'), 'Up recalls sin(x)');
  await page.keyboard.press('End');
  for (let i = 0; i < 6; ++i) await page.keyboard.press('Backspace');

  // z and 50: the next graph has the labels of zoom 50, not those of 16.
  await typeLine(page, 'z');
  const asked = await waitForScreen(page, (s) => s.text.includes('Zadejte priblizeni z (1-200)'),
                                    'the zoom prompt');
  check(asked.text.includes('Standardni hodnota: '), 'the zoom prompt shown');
  await typeLine(page, '50');
  await waitForScreen(page, atPrompt, 'the prompt after the zoom');
  await typeLine(page, 'x^2/4-1');
  const zoomed = await pictureMatches(page, drawnGraph('x^2/4-1', 50));
  check(zoomed.wrong === 0, 'x^2/4-1 at zoom 50 shown as its graph: ' + describe(zoomed));
  const atSixteen = drawnGraph('x^2/4-1', 16);
  const unzoomed = await pictureMatches(page, atSixteen);
  check(unzoomed.wrong > 0, 'and not as the graph at zoom 16');

  // Paste works as typing.
  await page.keyboard.press('Space');
  await waitForScreen(page, atPrompt, 'the prompt after the zoomed graph');
  await page.evaluate((text) => {
    const data = new DataTransfer();
    data.setData('text/plain', text);
    const area = window.krivkaPage.term.textarea;
    area.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true,
                                                     cancelable: true }));
  }, 'cos(x)');
  const pasted = await waitForScreen(page, (s) => s.text.includes(prompt + 'cos(x)'), 'the paste');
  check(pasted.text.includes(prompt + 'cos(x)'), 'a paste typed into the prompt');
  await page.keyboard.press('Enter');
  const cosine = await pictureMatches(page, drawnGraph('cos(x)', 50));
  check(cosine.wrong === 0, 'the pasted cos(x) shown as its graph: ' + describe(cosine));
  await page.keyboard.press('Space');
  await waitForScreen(page, atPrompt, 'the prompt after the pasted graph');

  // Enter alone ends the program; the page says so and how to start again.
  await page.keyboard.press('Enter');
  const endSaid = await ended(page);
  check(/krivka has ended\..*start it again/.test(endSaid), 'the end said: ' + endSaid);
  // xterm.js draws what it is given a moment later.
  const endScreen = await waitForScreen(page, (s) => s.text.includes('krivka has ended.'),
                                        'the end in the terminal').catch(() => ({ text: '' }));
  check(endScreen.text.includes('krivka has ended.'), 'the end said in the terminal too');

  // Started again without a reload: the button gives a new run with a fresh zoom.
  await page.click('#again');
  await waitForScreen(page, atPrompt, 'the prompt of the second run');
  check(await page.evaluate(() => window.krivkaPage.runs()) === 2, 'a second run in the page');
  // Ctrl-Z does nothing: the line goes on as typed.
  await page.keyboard.type('sin');
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyZ');
  await page.keyboard.up('Control');
  await typeLine(page, '(x)');
  const again = await pictureMatches(page, drawnGraph('sin(x)', 16));
  check(again.wrong === 0, 'after Ctrl-Z sin(x), at zoom 16 again: ' + describe(again));
  await page.keyboard.press('Space');
  await waitForScreen(page, atPrompt, 'the prompt in the second run');

  // Narrower while typing: xterm.js re-wraps its lines, and the program draws its screen anew at
  // the new width, as the next start at that width draws it (below), with all that was typed on
  // the prompt's line and the cursor at its end.
  await page.keyboard.type('sin');
  await waitForScreen(page, (s) => s.text.split('\n').includes(prompt + 'sin'), 'sin typed');
  const wideColumns = await page.evaluate(() => window.krivkaPage.term.cols);
  await page.setViewport({ width: 560, height: 768 });
  await page.waitForFunction((wide) => window.krivkaPage.term.cols < wide, { timeout: waitMs },
                             wideColumns);
  await page.keyboard.type('(x)*x');
  const typedRow = prompt + 'sin(x)*x';
  const narrowed = await waitForScreen(page, (s) => s.text.split('\n').includes(typedRow) &&
                                       s.text.startsWith('krivka '), 'the screen drawn anew');
  const narrowedCursor = await cursorOf(page);
  check(narrowedCursor.row === typedRow, 'narrower while typing, the prompt\'s line holds all ' +
        'that was typed: "' + narrowedCursor.row + '"');

  // Ctrl-C ends the program as on a terminal.
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyU');
  await page.keyboard.up('Control');
  await page.keyboard.type('tan');
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyC');
  await page.keyboard.up('Control');
  const interrupted = await ended(page);
  check(/ended by Ctrl-C/.test(interrupted), 'Ctrl-C said: ' + interrupted);

  // Enter in the terminal starts it once more, at the narrower width: its screen with the same
  // typing is the one drawn anew above.
  await page.keyboard.press('Enter');
  await waitForScreen(page, atPrompt, 'the prompt of the third run');
  check(await page.evaluate(() => window.krivkaPage.runs()) === 3, 'Enter starts a third run');
  await page.keyboard.type('sin(x)*x');
  const started = await waitForScreen(page, (s) => s.text.split('\n').includes(typedRow),
                                      'sin(x)*x typed at the start');
  const startedCursor = await cursorOf(page);
  check(narrowed.text === started.text && narrowedCursor.x === startedCursor.x &&
        narrowedCursor.y === startedCursor.y,
        'the screen drawn anew is the one a start at that width draws' +
        (narrowed.text === started.text ? '' : ':\n' + narrowed.text + '\nand at the start:\n' +
         started.text));
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyU');
  await page.keyboard.up('Control');
  await page.setViewport({ width: 1024, height: 768 });

  // Ctrl-\ ends it too, as its quit signal does on a terminal.
  await page.keyboard.down('Control');
  await page.keyboard.press('Backslash');
  await page.keyboard.up('Control');
  const quit = await ended(page);
  check(/ended by Ctrl-\\/.test(quit), 'Ctrl-\\ said: ' + quit);

  // The address with ?probe runs krivka --probe: xterm.js replies to the probes, and the report
  // stands in the terminal.
  await page.goto(origin + '/?probe', { waitUntil: 'load' });
  const probed = await ended(page);
  const report = await waitForScreen(page, (s) => s.text.includes('krivka has ended.'),
                                     'the report of --probe');
  check(/krivka has ended\./.test(probed), 'the probe ends as a run does: ' + probed);
  const answered = report.text.includes('probe device attributes: \\e[c -> \\e[?');
  check(answered, 'the report holds the device attributes\' reply' +
        (answered ? '' : ':\n' + report.text));
  check(/^display: sixel, as the terminal takes Sixel pictures/m.test(report.text),
        'the report says the display and why');
  return { toPromptMs, toPictureMs };
}

// Restarts: the page after each of 20 restarts is as the first run found it. Each run shows a
// graph, goes back to the prompt, ends with Enter and is started again with Enter; after the
// garbage is collected the page holds the same elements (outside the terminal's rows, which
// hold the screen's text), the same count of DOM nodes, attached or not, and of event listeners,
// and one program's memory, that of the run in progress.
async function restarts(page, origin) {
  // Each program's WebAssembly memory (not that of the image addon's Sixel decoder), followed
  // without keeping it alive.
  await page.evaluateOnNewDocument(() => {
    window.krivkaMemories = [];
    const follow = (result) => {
      const exports = (result.instance || result).exports || {};
      for (const value of Object.values(exports)) {
        if (value instanceof WebAssembly.Memory) window.krivkaMemories.push(new WeakRef(value));
      }
      return result;
    };
    for (const name of ['instantiate', 'instantiateStreaming']) {
      const original = WebAssembly[name];
      WebAssembly[name] = function (...args) {
        const made = original.apply(this, args);
        return new Error().stack.includes('/krivka.js') ? made.then(follow) : made;
      };
    }
  });
  await page.goto(origin + '/', { waitUntil: 'load' });
  const session = await page.target().createCDPSession();
  const afterAGraph = async () => {
    await waitForScreen(page, atPrompt, 'the prompt');
    await typeLine(page, 'sin(x)');
    await pictureMatches(page, drawnGraph('sin(x)', 16));
    await page.keyboard.press('Space');
    await waitForScreen(page, atPrompt, 'the prompt after the graph');
    // xterm.js draws its rows at the next frames.
    await page.evaluate(() => new Promise((resolve) => {
      requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(resolve, 100)));
    }));
    await session.send('HeapProfiler.collectGarbage');
    const counters = await session.send('Memory.getDOMCounters');
    const heap = await session.send('Runtime.getHeapUsage');
    const inPage = await page.evaluate(() => {
      const elements = [];
      for (const element of document.getElementsByTagName('*')) {
        // Each terminal's renderer has a number of its own in a class name.
        const name = String(element.className).replace(/-owner-\d+/, '-owner');
        if (!element.closest('.xterm-rows')) elements.push(element.tagName + '.' + name);
      }
      const memories = new Set(window.krivkaMemories.map((m) => m.deref()).filter((m) => m));
      return { elements: elements.join(' '), memories: memories.size };
    });
    return { nodes: counters.nodes, listeners: counters.jsEventListeners, heap: heap.usedSize,
             ...inPage };
  };
  const first = await afterAGraph();
  const seen = [];
  let last = first;
  let same = true;
  let memories = true;
  for (let restart = 1; restart <= 20; ++restart) {
    await page.keyboard.press('Enter');
    await ended(page);
    await page.keyboard.press('Enter');
    const now = await afterAGraph();
    last = now;
    seen.push(now.nodes + '/' + now.listeners + '/' + now.memories);
    same = same && now.nodes === first.nodes && now.listeners === first.listeners &&
           now.elements === first.elements;
    memories = memories && now.memories === 1 && first.memories === 1;
  }
  check(await page.evaluate(() => window.krivkaPage.runs()) === 21, '20 restarts in the page');
  check(same, 'after each of 20 restarts the page\'s elements, its ' + first.nodes +
        ' DOM nodes and its ' + first.listeners + ' listeners as the first run found them' +
        ' (nodes/listeners/memories: ' + seen.join(' ') + ')');
  check(memories, 'one program\'s memory kept, that of the run in progress');
  console.log('JS heap after the first run and after 20 restarts: ' +
              Math.round(first.heap / 1024) + ' and ' + Math.round(last.heap / 1024) + ' KiB');
}

// Every name in the accessibility tree, a line each.
function namesOf(node, names = []) {
  if (!node) return names;
  if (node.name) names.push(node.name);
  for (const child of node.children || []) namesOf(child, names);
  return names;
}

// The page loaded with ?display=describe: the graph told in words on the normal screen, and in
// the accessibility tree once the screen reader mode is on; the controls switch both.
async function runInWords(page, origin) {
  await page.goto(origin + '/?display=describe', { waitUntil: 'load' });
  await waitForScreen(page, atPrompt, 'the prompt of the page in words');
  check(await page.$eval('#words', (box) => box.checked), 'the words control shows the choice');
  check(await page.evaluate(() => window.krivkaPage.term.options.screenReaderMode) === true,
        'the screen reader mode on with the words');
  await typeLine(page, 'sin(x)');
  const zeros = 'Nuly (13): od x = -18.85 do 18.85 po 3.14.';
  const told = await waitForScreen(page, (s) => s.text.includes(zeros), 'the words of sin(x)');
  check(told.kind === 'normal', 'the words on the normal screen');
  await page.screenshot({ path: screenshot.replace(/\.png$/, '') + '-words.png' });
  check(told.text.includes('Okno: x od -20.00 do 20.00, y od -15.00 do 15.00.'),
        'the window named first');
  // xterm.js fills its accessibility tree a moment after it draws.
  let names = [];
  for (const start = Date.now(); Date.now() - start < waitMs;) {
    names = namesOf(await page.accessibility.snapshot({ interestingOnly: false }));
    if (names.some((name) => name.includes(zeros))) break;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  check(names.some((name) => name.includes(zeros)),
        'the accessibility tree holds the words: ' + zeros);
  check(names.some((name) => name.includes('Maxima (6): od x = -17.28 do 14.14 po 6.28')),
        'and the maxima');
  // Switched off from the page, the terminal leaves the tree.
  await page.click('#reader');
  check(await page.evaluate(() => window.krivkaPage.term.options.screenReaderMode) === false,
        'the control switches the screen reader mode off');
  await new Promise((resolve) => setTimeout(resolve, 200));
  const after = namesOf(await page.accessibility.snapshot({ interestingOnly: false }));
  check(!after.some((name) => name.includes(zeros)), 'without it the words leave the tree');
  await page.click('#reader');
  // The key closes the graph; the next prompt follows without the help again.
  await page.evaluate(() => window.krivkaPage.term.focus());
  await page.keyboard.press('Space');
  const next = await waitForScreen(page, (s) => s.text.lastIndexOf(prompt) > s.text.indexOf(zeros),
                                   'the prompt after the words');
  check(next.text.split(helpText.split('\n')[0].trim()).length <= 2,
        'the help not written again after the graph');
  await page.keyboard.press('Enter');
  await ended(page);
  // Unticked, the page is loaded again with its pictures.
  await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.click('#words')]);
  check(!(await page.$eval('#words', (box) => box.checked)), 'the words control unticked');
  check(!new URL(page.url()).searchParams.has('display'), 'and the page without the words');
}

async function main() {
  const { server, origin } = await serve(folder);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'krivka-chromium-'));
  const flags = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                 '--disable-background-networking', '--disable-component-update',
                 '--disable-sync', '--user-data-dir=' + profile, '--window-size=1024,768'];
  // Chromium's sandbox refuses to run as root.
  if (process.getuid?.() === 0) flags.push('--no-sandbox');
  let browser = null;
  try {
    browser = await puppeteer.launch({ executablePath: findChromium(), headless: false,
                                       args: flags });
    const page = await browser.newPage();
    await page.setViewport({ width: 1024, height: 768 });
    const problems = [];
    const elsewhere = [];
    page.on('console', (message) => {
      if (message.type() === 'error') problems.push(message.text());
    });
    page.on('pageerror', (error) => problems.push(String(error)));
    page.on('requestfailed', (request) => problems.push('failed: ' + request.url()));
    page.on('request', (request) => {
      if (!request.url().startsWith(origin + '/')) elsewhere.push(request.url());
    });
    const times = await run(page, origin);
    await restarts(page, origin);
    await runInWords(page, origin);
    check(problems.length === 0, 'no console error' +
          (problems.length ? ': ' + problems.join('; ') : ''));
    check(elsewhere.length === 0, 'nothing loaded from outside the folder' +
          (elsewhere.length ? ': ' + elsewhere.join(' ') : ''));
    console.log('page load to the prompt: ' + Math.round(times.toPromptMs) + ' ms');
    console.log('Enter to the picture of sin(x): ' + Math.round(times.toPictureMs) + ' ms');
  } catch (error) {
    failures += 1;
    console.log('FAILED: ' + (error && error.stack ? error.stack : error));
  } finally {
    if (browser) await browser.close();
    server.kill();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  console.log(failures === 0 ? 'the page passed' : failures + ' checks failed');
  process.exit(failures === 0 ? 0 : 1);
}

main();
