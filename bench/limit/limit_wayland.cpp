// The floor for Skelmira's window on Wayland: a bare wl_shm client with the
// same 327 x 413 window, the same captions (fontconfig and FreeType), a white
// 300 x 300 plot in the same bevels, and per click on the plot button the
// same visible work: 1000 points and the count's new caption, in one frame.
// No component layer: one xdg-shell toplevel, two buffers, the seat's pointer.
#include "FreeTypeFonts.h"
#include "Skelmira.h"
#include "xdg-shell-client-protocol.h"

#include <wayland-client.h>

#include <cstring>
#include <linux/input-event-codes.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr int W = 327, H = 413;

struct Limit {
    wl_display* display = nullptr;
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    xdg_wm_base* base = nullptr;
    wl_seat* seat = nullptr;
    wl_pointer* pointer = nullptr;
    wl_surface* surface = nullptr;
    xdg_surface* xdgSurface = nullptr;
    wl_buffer* buffers[2] = {};
    std::uint32_t* bits[2] = {};
    int current = 0;
    bool configured = false, running = true;
    int px = 0, py = 0;
    std::uint32_t frame[W * H];
    TFreeTypeFonts fonts;
    TSkelmira generator{0};
    long long count = 0;

    void Fill(int x, int y, int w, int h, std::uint32_t c)
    {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i)
                frame[j * W + i] = c;
    }
    void Edge(int x, int y, int w, int h, std::uint32_t tl, std::uint32_t br)
    {
        Fill(x, y, w, 1, tl);
        Fill(x, y, 1, h, tl);
        Fill(x, y + h - 1, w, 1, br);
        Fill(x + w - 1, y, 1, h, br);
    }
    void Text(int x, int y, const std::string& text, int align)
    {
        TFont font;
        font.Color = 0;
        int width = fonts.TextWidth(font, text);
        x -= align == 1 ? width / 2 : align == 2 ? width : 0;
        TPixelBuffer target{frame, W, H};
        fonts.Draw(target, {0, 0, W, H}, x, y, font, text, 0);
    }
    void Button(int x, const char* caption)
    {
        Fill(x, 48, 75, 17, 0xC0C0C0);
        Edge(x, 48, 75, 17, 0xFFFFFF, 0);
        Edge(x + 1, 49, 73, 15, 0xDFDFDF, 0x808080);
        Text(x + 37, 50, caption, 1);
    }
    void DrawAll()
    {
        Fill(0, 0, W, H, 0xC0C0C0);
        Text(12, 8, "Random Number Generator Distribution", 0);
        Text(315, 8, "[Plot of r(n), r(n+1)]", 2);
        Text(12, 24, "Public domain: free of copyright", 0);
        Button(12, "Clear");
        Button(240, "1000 x Rand");
        Edge(12, 68, 304, 304, 0xFFFFFF, 0x808080);
        Edge(13, 69, 302, 302, 0x808080, 0xFFFFFF);
        Fill(14, 70, 300, 300, 0xFFFFFF);
        Text(12, 376, "[300 x 300 Grid]", 0);
        Text(312, 376, "Rand Count: 0", 2);
        Edge(0, 394, W, 19, 0x808080, 0xFFFFFF);
        Text(3, 397, "Skelmira - a 64-bit generator, plotted in pairs", 0);
    }
    void Plot()
    {
        int x = generator.Next(300);
        for (int i = 0; i < 1000; ++i) {
            int y = generator.Next(300);
            frame[(70 + y) * W + 14 + x] = 0;
            x = y;
        }
        count += 1000;
        Fill(200, 376, 115, 13, 0xC0C0C0);
        Text(312, 376, "Rand Count : " + std::to_string(count), 2);
    }
    void Show(int x, int y, int w, int h)
    {
        current ^= 1;
        std::memcpy(bits[current], frame, sizeof frame);
        wl_surface_attach(surface, buffers[current], 0, 0);
        wl_surface_damage_buffer(surface, x, y, w, h);
        wl_surface_commit(surface);
    }
};

Limit& Self(void* data)
{
    return *static_cast<Limit*>(data);
}

const wl_pointer_listener pointerListener = {
    [](void* data, wl_pointer*, uint32_t, wl_surface*, wl_fixed_t x, wl_fixed_t y) {
        Self(data).px = wl_fixed_to_int(x), Self(data).py = wl_fixed_to_int(y);
    },
    [](void*, wl_pointer*, uint32_t, wl_surface*) {},
    [](void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
        Self(data).px = wl_fixed_to_int(x), Self(data).py = wl_fixed_to_int(y);
    },
    [](void* data, wl_pointer*, uint32_t, uint32_t, uint32_t button, uint32_t state) {
        Limit& l = Self(data);
        if (button == BTN_LEFT && state == WL_POINTER_BUTTON_STATE_RELEASED && l.px >= 240 && l.px < 315
            && l.py >= 48 && l.py < 65) {
            l.Plot();
            l.Show(14, 70, 301, 320);
        }
    },
    [](void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {},
    [](void*, wl_pointer*) {},
    [](void*, wl_pointer*, uint32_t) {},
    [](void*, wl_pointer*, uint32_t, uint32_t) {},
    [](void*, wl_pointer*, uint32_t, int32_t) {},
    [](void*, wl_pointer*, uint32_t, int32_t) {},
};

const wl_seat_listener seatListener = {
    [](void* data, wl_seat* seat, uint32_t caps) {
        Limit& l = Self(data);
        if ((caps & WL_SEAT_CAPABILITY_POINTER) && !l.pointer) {
            l.pointer = wl_seat_get_pointer(seat);
            wl_pointer_add_listener(l.pointer, &pointerListener, data);
        }
    },
    [](void*, wl_seat*, const char*) {},
};

const xdg_wm_base_listener baseListener = {
    [](void*, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); },
};

const wl_registry_listener registryListener = {
    [](void* data, wl_registry* r, uint32_t name, const char* interface, uint32_t) {
        Limit& l = Self(data);
        if (!std::strcmp(interface, "wl_compositor"))
            l.compositor = static_cast<wl_compositor*>(wl_registry_bind(r, name, &wl_compositor_interface, 4));
        else if (!std::strcmp(interface, "wl_shm"))
            l.shm = static_cast<wl_shm*>(wl_registry_bind(r, name, &wl_shm_interface, 1));
        else if (!std::strcmp(interface, "xdg_wm_base")) {
            l.base = static_cast<xdg_wm_base*>(wl_registry_bind(r, name, &xdg_wm_base_interface, 1));
            xdg_wm_base_add_listener(l.base, &baseListener, data);
        } else if (!std::strcmp(interface, "wl_seat") && !l.seat) {
            l.seat = static_cast<wl_seat*>(wl_registry_bind(r, name, &wl_seat_interface, 5));
            wl_seat_add_listener(l.seat, &seatListener, data);
        }
    },
    [](void*, wl_registry*, uint32_t) {},
};

const xdg_surface_listener surfaceListener = {
    [](void* data, xdg_surface* s, uint32_t serial) {
        Limit& l = Self(data);
        xdg_surface_ack_configure(s, serial);
        if (!l.configured) {
            l.configured = true;
            l.DrawAll();
            l.Show(0, 0, W, H);
        } else
            wl_surface_commit(l.surface);
    },
};

const xdg_toplevel_listener toplevelListener = {
    [](void*, xdg_toplevel*, int32_t, int32_t, wl_array*) {},
    [](void* data, xdg_toplevel*) { Self(data).running = false; },
    [](void*, xdg_toplevel*, int32_t, int32_t) {},
    [](void*, xdg_toplevel*, wl_array*) {},
};

} // namespace

int main()
{
    static Limit l;
    l.display = wl_display_connect(nullptr);
    if (!l.display)
        return 1;
    wl_registry_add_listener(wl_display_get_registry(l.display), &registryListener, &l);
    wl_display_roundtrip(l.display);
    int fd = memfd_create("limit", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, W * H * 4 * 2) != 0)
        return 1;
    auto* pool = static_cast<std::uint32_t*>(mmap(nullptr, W * H * 4 * 2, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    wl_shm_pool* shmPool = wl_shm_create_pool(l.shm, fd, W * H * 4 * 2);
    for (int i = 0; i < 2; ++i) {
        l.buffers[i] = wl_shm_pool_create_buffer(shmPool, W * H * 4 * i, W, H, W * 4, WL_SHM_FORMAT_XRGB8888);
        l.bits[i] = pool + W * H * i;
    }
    l.surface = wl_compositor_create_surface(l.compositor);
    l.xdgSurface = xdg_wm_base_get_xdg_surface(l.base, l.surface);
    xdg_surface_add_listener(l.xdgSurface, &surfaceListener, &l);
    xdg_toplevel* toplevel = xdg_surface_get_toplevel(l.xdgSurface);
    xdg_toplevel_add_listener(toplevel, &toplevelListener, &l);
    xdg_toplevel_set_title(toplevel, "Limit");
    xdg_toplevel_set_min_size(toplevel, W, H);
    xdg_toplevel_set_max_size(toplevel, W, H);
    wl_surface_commit(l.surface);
    while (l.running && wl_display_dispatch(l.display) >= 0) {
    }
    return 0;
}
