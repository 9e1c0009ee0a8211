/* The test seat's xdg_activation_v1 (test_activation.c). */
#pragma once

#include <wayland-server-core.h>

/* The global on display; activate requests told to events_fd (-1: none). */
int test_activation_init(struct wl_display *display, int events_fd);
