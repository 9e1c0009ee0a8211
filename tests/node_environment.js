// Under node, the program's environment is node's (TZ, TMPDIR and what the
// runner sets), where Emscripten would give it a browser's stand-in.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  Object.assign(ENV, process.env);
});
