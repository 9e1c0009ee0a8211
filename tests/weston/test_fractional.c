/* wp_fractional_scale_v1 for the test seat's Weston, which has none of its
 * own: every surface is told the one preferred scale a test gives in
 * SKELMIRA_TEST_FRACTIONAL_SCALE (in 120ths: 180 is 1.5); without it the
 * global is not offered. Weston's own wp_viewporter shows the buffers. */
#include "test_fractional.h"

#include "fractional-scale-v1-server-protocol.h"

#include <stdlib.h>

static uint32_t preferred;

static void
destroy(struct wl_client *client, struct wl_resource *resource)
{
	(void) client;
	wl_resource_destroy(resource);
}

static const struct wp_fractional_scale_v1_interface scale_implementation = {destroy};

static void
get_fractional_scale(struct wl_client *client, struct wl_resource *resource, uint32_t id,
		     struct wl_resource *surface)
{
	struct wl_resource *scale = wl_resource_create(client, &wp_fractional_scale_v1_interface,
						       wl_resource_get_version(resource), id);

	(void) surface;
	if (!scale) {
		wl_client_post_no_memory(client);
		return;
	}
	wl_resource_set_implementation(scale, &scale_implementation, NULL, NULL);
	wp_fractional_scale_v1_send_preferred_scale(scale, preferred);
}

static const struct wp_fractional_scale_manager_v1_interface manager_implementation = {destroy,
										      get_fractional_scale};

static void
bind_manager(struct wl_client *client, void *data, uint32_t version, uint32_t id)
{
	struct wl_resource *resource = wl_resource_create(client, &wp_fractional_scale_manager_v1_interface,
							  (int) version, id);

	(void) data;
	if (!resource) {
		wl_client_post_no_memory(client);
		return;
	}
	wl_resource_set_implementation(resource, &manager_implementation, NULL, NULL);
}

int
test_fractional_init(struct wl_display *display)
{
	const char *scale = getenv("SKELMIRA_TEST_FRACTIONAL_SCALE");

	if (!scale || !*scale)
		return 0;
	preferred = (uint32_t) strtoul(scale, NULL, 10);
	return wl_global_create(display, &wp_fractional_scale_manager_v1_interface, 1, NULL, bind_manager) ? 0 : -1;
}
