// The page around krivka: an xterm.js terminal that fills the window, and the console the
// program talks to (platform/terminal/terminal_browser.cpp): the keys typed, the output, the size.
'use strict';

(function () {
  // ?display=describe tells every graph in words (KRIVKA_DISPLAY=describe), and ?reader=on
  // (the default with describe) lets a screen reader read the terminal.
  const query = new URLSearchParams(window.location.search);
  const display = query.get('display');
  const reader = query.has('reader') ? query.get('reader') === 'on' : display === 'describe';
  const options = {
    screenReaderMode: reader,
    // As a terminal's output processing turns the program's line ends into CR LF.
    convertEol: true,
    cursorBlink: true,
    fontFamily: 'monospace',
    fontSize: 15,
    // The PC's 16 colours, in which the program writes its texts and draws its graphs; a Sixel
    // picture's background is colour 0 of this palette.
    theme: {
      background: '#000000', foreground: '#aaaaaa', cursor: '#aaaaaa',
      black: '#000000', blue: '#0000aa', green: '#00aa00', cyan: '#00aaaa',
      red: '#aa0000', magenta: '#aa00aa', yellow: '#aa5500', white: '#aaaaaa',
      brightBlack: '#555555', brightBlue: '#5555ff', brightGreen: '#55ff55',
      brightCyan: '#55ffff', brightRed: '#ff5555', brightMagenta: '#ff55ff',
      brightYellow: '#ffff55', brightWhite: '#ffffff',
    },
  };
  const terminalElement = document.getElementById('terminal');
  let term = null;
  let fit = null;
  let images = null;

  // A terminal of its own for each run, as the first run found it: what the last one kept (its
  // elements, its listeners, the edits of its text area, which the browser keeps for an undo)
  // goes with it.
  function openTerminal() {
    if (term) term.dispose();
    term = new Terminal(options);
    fit = new FitAddon.FitAddon();
    images = new ImageAddon.ImageAddon({ sixelSupport: true, iipSupport: false });
    term.loadAddon(fit);
    term.loadAddon(images);
    term.open(terminalElement);
    fit.fit();
    term.onData((data) => {
      if (running) {
        running.type(data);
      } else if (data === '\r') {
        start();
      }
    });
    term.onResize(() => {
      if (running) running.noteResize();
    });
  }
  new ResizeObserver(() => {
    if (fit) fit.fit();
  }).observe(terminalElement);

  // The words are chosen as the program starts: the page is loaded again with them. The screen
  // reader mode is switched at once.
  const wordsBox = document.getElementById('words');
  const readerBox = document.getElementById('reader');
  wordsBox.checked = display === 'describe';
  readerBox.checked = reader;
  wordsBox.addEventListener('change', () => {
    const next = new URLSearchParams(window.location.search);
    if (wordsBox.checked) next.set('display', 'describe');
    else next.delete('display');
    next.set('reader', readerBox.checked || wordsBox.checked ? 'on' : 'off');
    window.location.search = next.toString();
  });
  readerBox.addEventListener('change', () => {
    options.screenReaderMode = readerBox.checked;
    if (term) term.options.screenReaderMode = readerBox.checked;
  });

  const statusLine = document.getElementById('status');
  const againButton = document.getElementById('again');
  const encoder = new TextEncoder();

  // The console of one run of the program, on that run's terminal.
  function makeConsole(terminal) {
    const typed = [];  // Uint8Arrays not yet read
    let wake = null;
    let resized = false;

    function take(capacity) {
      const parts = [];
      let length = 0;
      while (typed.length > 0 && length < capacity) {
        let part = typed[0];
        if (length + part.length > capacity) {
          typed[0] = part.subarray(capacity - length);
          part = part.subarray(0, capacity - length);
        } else {
          typed.shift();
        }
        parts.push(part);
        length += part.length;
      }
      const bytes = new Uint8Array(length);
      let at = 0;
      for (const part of parts) {
        bytes.set(part, at);
        at += part.length;
      }
      return bytes;
    }

    return {
      type(text) {
        typed.push(encoder.encode(text));
        if (wake) wake();
      },
      noteResize() {
        resized = true;
        // A program waiting for a key without limit learns of the new size at its next read.
        if (wake) wake();
      },
      read(capacity, timeoutMs) {
        if (typed.length > 0 || timeoutMs === 0) return Promise.resolve(take(capacity));
        return new Promise((resolve) => {
          let timer = null;
          wake = () => {
            wake = null;
            if (timer !== null) clearTimeout(timer);
            resolve(take(capacity));
          };
          if (timeoutMs > 0) timer = setTimeout(wake, timeoutMs);
        });
      },
      write(bytes) {
        terminal.write(bytes);
      },
      // Columns, rows and the pixels they take, as a terminal's window size says them.
      size() {
        const screen = terminal.element.querySelector('.xterm-screen');
        const box = screen ? screen.getBoundingClientRect() : { width: 0, height: 0 };
        return [terminal.cols, terminal.rows, Math.floor(box.width), Math.floor(box.height)];
      },
      takeResize() {
        const was = resized;
        resized = false;
        return was;
      },
      // What the program asks of its environment: the display the page was loaded with.
      setting(name) {
        return name === 'KRIVKA_DISPLAY' && display === 'describe' ? display : null;
      },
    };
  }

  let running = null;  // the console of the program while it runs
  let runs = 0;
  // The page's address with ?probe runs krivka --probe first: the report of what the terminal
  // answered and which display was chosen, to paste where the graph is not what was expected.
  const probeFirst = new URLSearchParams(window.location.search).has('probe');

  function ended(code) {
    running = null;
    let how = 'krivka has ended.';
    if (code === 130) how = 'krivka was ended by Ctrl-C.';
    else if (code === 131) how = 'krivka was ended by Ctrl-\\.';
    else if (code !== 0) how = 'krivka has ended with exit code ' + code + '.';
    const again = 'Press Enter or "Start krivka again" to start it again.';
    statusLine.textContent = how + ' ' + again;
    term.write('\r\n' + how + '\r\n' + again + '\r\n');
    againButton.hidden = false;
    document.dispatchEvent(new CustomEvent('krivka-ended', { detail: { code } }));
  }

  function failed(error) {
    running = null;
    const how = 'krivka stopped with an error: ' + error;
    statusLine.textContent = how;
    term.write('\r\n' + how + '\r\n');
    againButton.hidden = false;
  }

  function start() {
    againButton.hidden = true;
    statusLine.textContent = 'krivka is running.';
    openTerminal();
    term.focus();
    const krivkaConsole = makeConsole(term);
    running = krivkaConsole;
    runs += 1;
    createKrivka({
      arguments: probeFirst && runs === 1 ? ['--probe'] : [],
      krivkaConsole,
      print: (text) => term.write(text + '\n'),
      printErr: (text) => term.write(text + '\n'),
      onExit: ended,
      onAbort: failed,
    }).catch(failed);
  }

  againButton.addEventListener('click', start);

  // The program's exit from a read that waited for a key ends the promise that read was on;
  // emscripten's runtime lets that end be reported as an error, which it is not.
  window.addEventListener('unhandledrejection', (event) => {
    if (event.reason && event.reason.name === 'ExitStatus') event.preventDefault();
  });

  // For whoever drives the page, such as its tests.
  window.krivkaPage = {
    get term() { return term; },
    get images() { return images; },
    runs: () => runs,
  };
  start();
})();
