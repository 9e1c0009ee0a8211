/* The test seat's wp_fractional_scale_v1 (test_fractional.c). */
#pragma once

#include <wayland-server-core.h>

/* The global on display, where SKELMIRA_TEST_FRACTIONAL_SCALE asks for it. */
int test_fractional_init(struct wl_display *display);
