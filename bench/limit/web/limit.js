// The floor for Skelmira's page: the same 327 x 413 window drawn by hand on
// a canvas (the face, the captions in the same face, the bevels, a white
// 300 x 300 plot), and per click on the plot button the same visible work:
// 1000 points and the count's new caption, drawn at once.
(function () {
  var canvas = document.getElementById('limit'), g = canvas.getContext('2d');
  var font = '11px "MS Sans Serif", Arial, "Liberation Sans", sans-serif';
  var count = 0, state = 0x9E3779B97F4A7C15n;
  function next() { // a 64-bit step, reduced to 0..299 as Skelmira's
    state = (state * 6364136223846793005n + 1442695040888963407n) & 0xFFFFFFFFFFFFFFFFn;
    return Number((state >> 32n) % 300n);
  }
  function text(s, x, y, align) {
    g.fillStyle = '#000';
    g.font = font;
    g.textAlign = align || 'left';
    g.textBaseline = 'top';
    g.fillText(s, x, y);
  }
  function bevel(x, y, w, h, light, dark) {
    g.fillStyle = light;
    g.fillRect(x, y, w, 1);
    g.fillRect(x, y, 1, h);
    g.fillStyle = dark;
    g.fillRect(x, y + h - 1, w, 1);
    g.fillRect(x + w - 1, y, 1, h);
  }
  function button(x, y, caption) {
    g.fillStyle = '#c0c0c0';
    g.fillRect(x, y, 75, 17);
    bevel(x, y, 75, 17, '#fff', '#000');
    text(caption, x + 37, y + 2, 'center');
  }
  function countCaption() {
    g.fillStyle = '#c0c0c0';
    g.fillRect(200, 376, 115, 13);
    text(count ? 'Rand Count : ' + count : 'Rand Count: 0', 315, 376, 'right');
  }
  g.fillStyle = '#c0c0c0';
  g.fillRect(0, 0, 327, 413);
  text('Random Number Generator Distribution', 12, 8);
  text('[Plot of r(n), r(n+1)]', 315, 8, 'right');
  text('Public domain: free of copyright', 12, 24);
  button(12, 48, 'Clear');
  button(240, 48, '1000 x Rand');
  bevel(12, 68, 304, 304, '#fff', '#808080');
  bevel(13, 69, 302, 302, '#808080', '#fff');
  g.fillStyle = '#fff';
  g.fillRect(14, 70, 300, 300);
  text('[300 x 300 Grid]', 12, 376);
  countCaption();
  g.fillStyle = '#c0c0c0';
  g.fillRect(0, 394, 327, 19);
  text('Skelmira - a 64-bit generator, plotted in pairs', 2, 397);
  window.limitPainted = performance.now();
  canvas.addEventListener('pointerup', function (e) {
    var r = canvas.getBoundingClientRect(), x = e.clientX - r.left, y = e.clientY - r.top;
    if (x < 240 || x >= 315 || y < 48 || y >= 65)
      return;
    var image = g.getImageData(14, 70, 300, 300), d = image.data, a = next();
    for (var i = 0; i < 1000; ++i) {
      var b = next(), o = (b * 300 + a) * 4;
      d[o] = d[o + 1] = d[o + 2] = 0;
      a = b;
    }
    g.putImageData(image, 14, 70);
    count += 1000;
    countCaption();
  });
})();
