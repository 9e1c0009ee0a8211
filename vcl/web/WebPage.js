// The page's side of the web backend, before the program runs: the queue
// DOM events wait in until the message loop takes them, the loop's wake-up,
// and each window's canvas. The C++ side (WebPlatform.cpp, WebWindow.cpp)
// reaches it as Module.skelmira.
Module['skelmira'] = {
  queue: [], // [kind, window, x, y, key, shift, repeat], as WebPlatform reads them
  wake: null, // resolves the loop's wait: something arrived
  windows: {}, // id: {frame, canvas, context}
  frames: {}, // the seam's window (its address): the frame that holds its canvas
  scale: 1, // devicePixelRatio, as the windows were last told
  // The CSS font for a layout's face: its family, then the faces that have
  // Arial's metrics, as the Linux backends ask fontconfig.
  font: function (family, pixels) {
    return pixels + 'px "' + family + '", Arial, "Liberation Sans", sans-serif';
  },
  // A context to measure text in that font.
  measure: function (family, pixels) {
    if (!this.measuring)
      this.measuring = document.createElement('canvas').getContext('2d');
    // A font is parsed each time it is set: only when it changes.
    var font = this.font(family, pixels);
    if (this.measuringFont != font) {
      this.measuring.font = font;
      this.measuringFont = font;
    }
    return this.measuring;
  },
  // Tells kind (a change of resolution) each time devicePixelRatio changes:
  // a zoom, or the window moved to another screen. A media query says so
  // where the browser tells it, a resize where it does not (an emulated
  // screen), both compared with the last.
  watchScale: function (kind) {
    var page = this;
    page.scale = window.devicePixelRatio || 1;
    var changed = function () {
      if ((window.devicePixelRatio || 1) == page.scale)
        return;
      page.scale = window.devicePixelRatio || 1;
      page.push([kind, 0, 0, 0, 0, 0, 0]);
      watch();
    };
    var watch = function () {
      matchMedia('(resolution: ' + page.scale + 'dppx)').addEventListener('change', changed, {once: true});
    };
    watch();
    window.addEventListener('resize', changed);
  },
  waits: 0, // how often the loop has begun to wait: never again while idle
  push: function (event) {
    this.queue.push(event);
    if (this.wake) {
      var wake = this.wake;
      this.wake = null;
      wake(1);
    }
  },
};
