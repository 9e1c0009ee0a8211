/* xdg_activation_v1 for the test seat's Weston, which has none of its own:
 * a token asked for is made at once ("test-token-N"), and each activate
 * request is told to the events FIFO as
 *     activate PID TOKEN
 * so that a test sees the token a program was started with come back. */
#include "test_activation.h"

#include "xdg-activation-v1-server-protocol.h"

#include <stdio.h>
#include <unistd.h>

static int events = -1;
static int tokens_made;

static void
destroy(struct wl_client *client, struct wl_resource *resource)
{
	(void) client;
	wl_resource_destroy(resource);
}

static void
token_ignore_serial(struct wl_client *client, struct wl_resource *resource, uint32_t serial, struct wl_resource *seat)
{
	(void) client, (void) resource, (void) serial, (void) seat;
}

static void
token_ignore_text(struct wl_client *client, struct wl_resource *resource, const char *text)
{
	(void) client, (void) resource, (void) text;
}

static void
token_ignore_surface(struct wl_client *client, struct wl_resource *resource, struct wl_resource *surface)
{
	(void) client, (void) resource, (void) surface;
}

static void
token_commit(struct wl_client *client, struct wl_resource *resource)
{
	char token[32];

	(void) client;
	snprintf(token, sizeof token, "test-token-%d", ++tokens_made);
	xdg_activation_token_v1_send_done(resource, token);
}

static const struct xdg_activation_token_v1_interface token_implementation = {
	token_ignore_serial, token_ignore_text, token_ignore_surface, token_commit, destroy,
};

static void
get_token(struct wl_client *client, struct wl_resource *resource, uint32_t id)
{
	struct wl_resource *token = wl_resource_create(client, &xdg_activation_token_v1_interface,
						       wl_resource_get_version(resource), id);

	if (!token) {
		wl_client_post_no_memory(client);
		return;
	}
	wl_resource_set_implementation(token, &token_implementation, NULL, NULL);
}

static void
activate(struct wl_client *client, struct wl_resource *resource, const char *token, struct wl_resource *surface)
{
	char line[320];
	pid_t pid = 0;
	int length;

	(void) resource, (void) surface;
	if (events < 0)
		return;
	wl_client_get_credentials(client, &pid, NULL, NULL);
	length = snprintf(line, sizeof line, "activate %d %s\n", (int) pid, token);
	if (length > 0 && write(events, line, (size_t) length) < 0) {
		/* no one reading: the news is dropped */
	}
}

static const struct xdg_activation_v1_interface activation_implementation = {destroy, get_token, activate};

static void
bind_activation(struct wl_client *client, void *data, uint32_t version, uint32_t id)
{
	struct wl_resource *resource = wl_resource_create(client, &xdg_activation_v1_interface, (int) version, id);

	(void) data;
	if (!resource) {
		wl_client_post_no_memory(client);
		return;
	}
	wl_resource_set_implementation(resource, &activation_implementation, NULL, NULL);
}

int
test_activation_init(struct wl_display *display, int events_fd)
{
	events = events_fd;
	return wl_global_create(display, &xdg_activation_v1_interface, 1, NULL, bind_activation) ? 0 : -1;
}
