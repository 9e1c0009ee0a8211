// The canvas, the page's events on it, and painting: the layer's pixels
// into the heap, text drawn by the browser and blended into them, and the
// painted parts put on the canvas.
#include "WebWindow.h"

#include <emscripten.h>

#include <string>

namespace {

// What the page's events on a canvas are in the core's terms.
const int eventNumbers[] = {
    static_cast<int>(TEvent::Kind::MouseDown), static_cast<int>(TEvent::Kind::MouseUp),
    static_cast<int>(TEvent::Kind::MouseMove), static_cast<int>(TEvent::Kind::KeyDown),
    static_cast<int>(TEvent::Kind::KeyUp),     static_cast<int>(TEvent::Kind::Activate),
    static_cast<int>(TEvent::Kind::Deactivate), static_cast<int>(TKey::Tab),
    static_cast<int>(TKey::Space),             static_cast<int>(TKey::Enter),
    static_cast<int>(TKey::Escape),            static_cast<int>(TKey::Other),
    static_cast<int>(TEvent::Kind::LookChanged),
};

// A window of the page for window id (native, the seam's window, by which
// an accessibility bridge finds it): a frame that holds its canvas and what
// a bridge puts over it, hidden until shown; its events into the queue.
EM_JS(void, CreateCanvas, (int id, const void* native, const int* numbers), {
    var n = HEAP32.subarray(numbers >> 2, (numbers >> 2) + 13);
    var kinds = {down: n[0], up: n[1], move: n[2], keyDown: n[3], keyUp: n[4], activate: n[5], deactivate: n[6],
                 repaint: n[12]};
    var keys = {'Tab': n[7], ' ': n[8], 'Enter': n[9], 'Escape': n[10]};
    var other = n[11];
    var page = Module.skelmira;
    var frame = document.createElement('div');
    frame.className = 'skelmira-window';
    frame.tabIndex = -1;
    var canvas = document.createElement('canvas');
    // A picture of the controls: what a screen reader reads is a bridge's.
    canvas.setAttribute('aria-hidden', 'true');
    frame.appendChild(canvas);
    var at = function(e) {
        var r = canvas.getBoundingClientRect();
        return [Math.floor((e.clientX - r.left) * canvas.width / r.width),
                Math.floor((e.clientY - r.top) * canvas.height / r.height)];
    };
    var pointer = function(kind) {
        return function(e) {
            if (e.type != 'pointermove' && e.button != 0)
                return;
            if (e.type == 'pointerdown') {
                canvas.setPointerCapture(e.pointerId);
                if (!frame.contains(document.activeElement))
                    frame.focus();
            }
            var p = at(e);
            page.push([kind, id, p[0], p[1], 0, 0, 0]);
            e.preventDefault();
        };
    };
    // A canvas the browser dropped (memory short, a lost GPU) comes back
    // empty: the whole window is painted again.
    canvas.addEventListener('contextrestored', function() { page.push([kinds.repaint, id, 0, 0, 0, 0, 0]); });
    canvas.addEventListener('pointerdown', pointer(kinds.down));
    canvas.addEventListener('pointerup', pointer(kinds.up));
    canvas.addEventListener('pointermove', pointer(kinds.move));
    var key = function(kind) {
        return function(e) {
            var k = keys.hasOwnProperty(e.key) ? keys[e.key] : other;
            page.push([kind, id, 0, 0, k, e.shiftKey ? 1 : 0, e.repeat ? 1 : 0]);
            // The layer's keys are its own: Tab moves its focus, not the page's.
            if (k != other)
                e.preventDefault();
        };
    };
    frame.addEventListener('keydown', key(kinds.keyDown));
    frame.addEventListener('keyup', key(kinds.keyUp));
    // The window has the focus while anything in it has.
    frame.addEventListener('focusin', function(e) {
        if (!frame.contains(e.relatedTarget))
            page.push([kinds.activate, id, 0, 0, 0, 0, 0]);
    });
    frame.addEventListener('focusout', function(e) {
        if (!frame.contains(e.relatedTarget))
            page.push([kinds.deactivate, id, 0, 0, 0, 0, 0]);
    });
    document.body.appendChild(frame);
    page.windows[id] = {frame: frame, canvas: canvas, context: canvas.getContext('2d')};
    page.frames[native] = frame;
});

EM_JS(void, DestroyCanvas, (int id, const void* native), {
    var page = Module.skelmira;
    var win = page.windows[id];
    if (win) {
        win.frame.remove();
        delete page.windows[id];
        delete page.frames[native];
    }
});

// Device pixels in the backing store, CSS pixels on the page.
EM_JS(void, PlaceCanvas, (int id, int left, int top, int width, int height, double scale), {
    var win = Module.skelmira.windows[id];
    if (win.canvas.width != width || win.canvas.height != height) {
        win.canvas.width = width;
        win.canvas.height = height;
    }
    win.frame.style.left = (left / scale) + 'px';
    win.frame.style.top = (top / scale) + 'px';
    win.frame.style.width = win.canvas.style.width = (width / scale) + 'px';
    win.frame.style.height = win.canvas.style.height = (height / scale) + 'px';
});

// Shown, the window takes the focus, unless something in it has it already.
EM_JS(void, ShowCanvas, (int id, int shown), {
    var frame = Module.skelmira.windows[id].frame;
    frame.style.display = shown ? 'block' : 'none';
    if (shown && !frame.contains(document.activeElement))
        frame.focus();
});

EM_JS(void, SetPageTitle, (const char* title), { document.title = UTF8ToString(title); });

// The frame's words (0x00RRGGBB) in (x, y, w, h) onto the canvas.
EM_JS(void, PutPixels, (int id, const std::uint32_t* frame, int stride, int x, int y, int w, int h), {
    var context = Module.skelmira.windows[id].context;
    var image = context.createImageData(w, h);
    var rgba = image.data, words = HEAPU32, at = frame >> 2;
    for (var row = 0, o = 0; row < h; ++row) {
        var i = at + (y + row) * stride + x;
        for (var col = 0; col < w; ++col, o += 4) {
            var p = words[i + col];
            rgba[o] = p >>> 16 & 255;
            rgba[o + 1] = p >>> 8 & 255;
            rgba[o + 2] = p & 255;
            rgba[o + 3] = 255;
        }
    }
    context.putImageData(image, x, y);
});

// Text drawn by the browser in the layout's face, its coverage blended into
// the frame within the clip, its baseline at the face's ascent below y.
EM_JS(void, BlendText, (std::uint32_t* frame, int stride, int clipLeft, int clipTop, int clipRight, int clipBottom,
                        int x, int y, const char* family, int pixels, int color, const char* text, int length), {
    var page = Module.skelmira, words = UTF8ToString(text, length), face = UTF8ToString(family);
    var metrics = page.measure(face, pixels).measureText(words);
    var ascent = Math.round(metrics.fontBoundingBoxAscent);
    var w = Math.ceil(metrics.width) + 2, h = Math.round(metrics.fontBoundingBoxAscent + metrics.fontBoundingBoxDescent);
    var l = Math.max(x, clipLeft), t = Math.max(y, clipTop), r = Math.min(x + w, clipRight), b = Math.min(y + h, clipBottom);
    if (l >= r || t >= b)
        return;
    if (!page.ink)
        page.ink = document.createElement('canvas').getContext('2d', {willReadFrequently: true});
    var ink = page.ink;
    // Grown, never shrunk: a canvas made anew forgets its font.
    if (ink.canvas.width < w || ink.canvas.height < h) {
        ink.canvas.width = Math.max(w, ink.canvas.width);
        ink.canvas.height = Math.max(h, ink.canvas.height);
        page.inkFont = null;
    }
    var font = page.font(face, pixels);
    if (page.inkFont != font) {
        ink.font = font;
        ink.fillStyle = '#000';
        page.inkFont = font;
    }
    ink.clearRect(0, 0, w, h);
    ink.fillText(words, 0, ascent);
    var cover = ink.getImageData(l - x, t - y, r - l, b - t).data;
    var cr = color >>> 16 & 255, cg = color >>> 8 & 255, cb = color & 255, heap = HEAPU32, at = frame >> 2;
    for (var row = 0, o = 3; row < b - t; ++row) {
        var i = at + (t + row) * stride + l;
        for (var col = 0; col < r - l; ++col, o += 4) {
            var a = cover[o];
            if (!a)
                continue;
            var d = heap[i + col], dr = d >>> 16 & 255, dg = d >>> 8 & 255, db = d & 255;
            heap[i + col] = (dr + ((cr - dr) * a + 127) / 255 | 0) << 16 | (dg + ((cg - dg) * a + 127) / 255 | 0) << 8 |
                            (db + ((cb - db) * a + 127) / 255 | 0);
        }
    }
});

class WebPainter : public TPixelPainter {
public:
    using TPixelPainter::TPixelPainter;

protected:
    void DoText(int x, int y, std::string_view text, const TFont& font) override
    {
        const TRect& c = Clip();
        BlendText(Buffer().Bits, Buffer().Width, c.Left, c.Top, c.Right, c.Bottom, x, y, font.Name.c_str(),
                  font.PixelSize(), static_cast<int>(font.Color), text.data(), static_cast<int>(text.size()));
    }
};

} // namespace

WebWindow::WebWindow(WebPlatform& platform, const TWindowDescription& description)
    : TNativeWindow(description), platform_(platform), id_(platform.Add(this))
{
    CreateCanvas(id_, this, eventNumbers);
    Place();
    CaptionChanged();
}

WebWindow::~WebWindow()
{
    platform_.Remove(id_);
    DestroyCanvas(id_, this);
}

void WebWindow::Show()
{
    ShowCanvas(id_, 1);
}

void WebWindow::Hide()
{
    ShowCanvas(id_, 0);
}

void WebWindow::CaptionChanged()
{
    // The page is the main window's: its title is the window's caption.
    if (Description().Role == TWindowRole::Main)
        SetPageTitle(Description().Caption.c_str());
}

void WebWindow::BoundsChanged()
{
    Place();
}

void WebWindow::Place()
{
    const TRect& b = Description().Bounds;
    if (b.Width() != width_ || b.Height() != height_) {
        width_ = b.Width();
        height_ = b.Height();
        frame_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), Description().Color);
    }
    PlaceCanvas(id_, b.Left, b.Top, width_, height_, platform_.Scale());
}

TPainter& WebWindow::BeginPaint()
{
    TPixelBuffer buffer{frame_.data(), width_, height_};
    if (!painter_)
        painter_ = std::make_unique<WebPainter>(platform_, buffer);
    painter_->SetBuffer(buffer);
    return *painter_;
}

void WebWindow::Present(const TRect& r)
{
    TRect shown = r.Intersect({0, 0, width_, height_});
    if (!shown.IsEmpty())
        PutPixels(id_, frame_.data(), width_, shown.Left, shown.Top, shown.Width(), shown.Height());
}
