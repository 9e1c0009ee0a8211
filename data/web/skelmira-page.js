// Starts the program where the browser can run it, and says in the page,
// in words, why where it cannot; keeps the page for offline use.
(function () {
  var program = document.currentScript.dataset.program;
  function say(text) {
    var message = document.getElementById('skelmira-message');
    message.textContent = text;
    message.hidden = false;
  }
  if (location.protocol === 'file:') {
    say('Skelmira runs from a web server: browsers load no WebAssembly from a file. ' +
        'Serve this folder (./run web, or any static web host) and open its address.');
    return;
  }
  if (typeof WebAssembly !== 'object') {
    say('Skelmira needs WebAssembly, which this browser does not run.');
    return;
  }
  // An app's manifest, read only where the page is served (from a file the
  // browser refuses it, and says so on its console).
  var manifest = document.createElement('link');
  manifest.rel = 'manifest';
  manifest.href = 'skelmira.webmanifest';
  document.head.appendChild(manifest);
  if ('serviceWorker' in navigator)
    navigator.serviceWorker.register('skelmira-sw.js').catch(function () {
      // The page works as well without: it only will not open offline.
    });
  // The program's WebAssembly is fetched beside its script, not after it.
  var wasm = document.createElement('link');
  wasm.rel = 'preload';
  wasm.as = 'fetch';
  wasm.crossOrigin = 'anonymous';
  wasm.href = program.replace(/\.js$/, '.wasm');
  document.head.appendChild(wasm);
  var script = document.createElement('script');
  script.src = program;
  document.body.appendChild(script);
})();
