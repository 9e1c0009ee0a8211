/* A seat for headless Weston that a test drives: real pointer and key events
 * through the compositor's own input path, read as lines from the FIFO that
 * SKELMIRA_TEST_INPUT names:
 *     motion X Y        the pointer to (X, Y) in the output's coordinates
 *     button CODE 0|1   a button (evdev code, 272 for the left) up or down
 *     key CODE 0|1      a key (evdev code) up or down
 *     close             asks the window with the keyboard focus to close, as a
 *                       window's close box would
 *     unplug            the seat's mouse and keyboard go (a USB replug, a KVM)
 *     plug              and come back
 *     scale N           the output's scale becomes N, the same screen shown
 *                       anew (clients see its output go and a new one come)
 * With SKELMIRA_TEST_EVENTS naming another FIFO, it writes there a line
 *     commit PID SECONDS NANOSECONDS
 * each time a client's surface takes a new picture, and
 *     frame SECONDS NANOSECONDS
 * each time the output has been drawn, for the benchmarks, and
 *     activate PID TOKEN
 * for each xdg_activation_v1 request (test_activation.c), and
 *     surface PID BUFFER_WIDTH BUFFER_HEIGHT WIDTH HEIGHT
 * with each commit: the picture's size, and the surface's on the output.
 * Built against libweston-10. The input entry points it calls are exported by
 * libweston but declared only in a header Weston does not install, so they
 * are declared here, as Weston 10 defines them. */
#include <libweston/libweston.h>
#include <libweston-desktop/libweston-desktop.h>

#include "test_activation.h"
#include "test_fractional.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

void weston_seat_init(struct weston_seat *seat, struct weston_compositor *ec, const char *seat_name);
void weston_seat_init_pointer(struct weston_seat *seat);
int weston_seat_init_keyboard(struct weston_seat *seat, struct xkb_keymap *keymap);
void weston_seat_release_pointer(struct weston_seat *seat);
void weston_seat_release_keyboard(struct weston_seat *seat);
void weston_output_disable(struct weston_output *output);
int weston_output_enable(struct weston_output *output);
void weston_output_set_scale(struct weston_output *output, int32_t scale);
void notify_motion_absolute(struct weston_seat *seat, const struct timespec *time, double x, double y);
void notify_button(struct weston_seat *seat, const struct timespec *time, int32_t button,
		   enum wl_pointer_button_state state);
void notify_pointer_frame(struct weston_seat *seat);
void notify_key(struct weston_seat *seat, const struct timespec *time, uint32_t key,
		enum wl_keyboard_key_state state, enum weston_key_state_update update_state);
int wet_module_init(struct weston_compositor *compositor, int *argc, char *argv[]);

struct test_input {
	struct weston_seat seat;
	int fd;
	char line[256];
	size_t used;
	int events; /* -1: none asked for */
	struct wl_listener surface_created;
	struct wl_listener output_drawn;
	struct wl_listener output_created;
	int watching_output;
};

static void drawn(struct wl_listener *listener, void *data);

/* The first output's drawing is watched; one output is all the tests have. */
static void
watch_output(struct test_input *input, struct weston_output *output)
{
	if (input->watching_output)
		return;
	input->watching_output = 1;
	input->output_drawn.notify = drawn;
	wl_signal_add(&output->frame_signal, &input->output_drawn);
}

static void
output_created(struct wl_listener *listener, void *data)
{
	struct test_input *input = wl_container_of(listener, input, output_created);

	watch_output(input, data);
}

struct watched_surface {
	struct test_input *input;
	struct wl_listener commit;
	struct wl_listener destroy;
};

static void
committed(struct wl_listener *listener, void *data)
{
	struct watched_surface *watched = wl_container_of(listener, watched, commit);
	struct weston_surface *surface = data;
	struct timespec now;
	pid_t pid = 0;
	char line[96];
	int length;

	if (!surface->buffer_ref.buffer || !surface->resource)
		return;
	clock_gettime(CLOCK_MONOTONIC, &now);
	wl_client_get_credentials(wl_resource_get_client(surface->resource), &pid, NULL, NULL);
	length = snprintf(line, sizeof line, "commit %d %lld %ld\n", (int) pid, (long long) now.tv_sec, now.tv_nsec);
	if (write(watched->input->events, line, (size_t) length) < 0) {
		/* no one reading: the news is dropped */
	}
	length = snprintf(line, sizeof line, "surface %d %d %d %d %d\n", (int) pid, surface->buffer_ref.buffer->width,
			  surface->buffer_ref.buffer->height, surface->width, surface->height);
	if (write(watched->input->events, line, (size_t) length) < 0) {
		/* no one reading: the news is dropped */
	}
}

static void
drawn(struct wl_listener *listener, void *data)
{
	struct test_input *input = wl_container_of(listener, input, output_drawn);
	struct timespec now;
	char line[64];
	int length;

	(void) data;
	clock_gettime(CLOCK_MONOTONIC, &now);
	length = snprintf(line, sizeof line, "frame %lld %ld\n", (long long) now.tv_sec, now.tv_nsec);
	if (write(input->events, line, (size_t) length) < 0) {
		/* no one reading: the news is dropped */
	}
}

static void
surface_gone(struct wl_listener *listener, void *data)
{
	struct watched_surface *watched = wl_container_of(listener, watched, destroy);

	(void) data;
	wl_list_remove(&watched->commit.link);
	wl_list_remove(&watched->destroy.link);
	free(watched);
}

static void
surface_created(struct wl_listener *listener, void *data)
{
	struct test_input *input = wl_container_of(listener, input, surface_created);
	struct weston_surface *surface = data;
	struct watched_surface *watched = calloc(1, sizeof *watched);

	if (!watched)
		return;
	watched->input = input;
	watched->commit.notify = committed;
	watched->destroy.notify = surface_gone;
	wl_signal_add(&surface->commit_signal, &watched->commit);
	wl_signal_add(&surface->destroy_signal, &watched->destroy);
}

static void
run(struct test_input *input, const char *line)
{
	struct timespec now;
	double x, y;
	int code, down;

	clock_gettime(CLOCK_MONOTONIC, &now);
	if (sscanf(line, "motion %lf %lf", &x, &y) == 2) {
		notify_motion_absolute(&input->seat, &now, x, y);
		notify_pointer_frame(&input->seat);
	} else if (sscanf(line, "button %d %d", &code, &down) == 2) {
		notify_button(&input->seat, &now, code,
			      down ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
		notify_pointer_frame(&input->seat);
	} else if (strcmp(line, "close") == 0) {
		struct weston_keyboard *keyboard = weston_seat_get_keyboard(&input->seat);
		struct weston_desktop_surface *window =
			keyboard && keyboard->focus ? weston_surface_get_desktop_surface(keyboard->focus) : NULL;
		if (window)
			weston_desktop_surface_close(window);
	} else if (strcmp(line, "unplug") == 0) {
		weston_seat_release_pointer(&input->seat);
		weston_seat_release_keyboard(&input->seat);
	} else if (sscanf(line, "scale %d", &code) == 1) {
		struct weston_output *output, *next;
		wl_list_for_each_safe(output, next, &input->seat.compositor->output_list, link) {
			int old = output->scale;
			weston_output_disable(output);
			/* The same screen at another scale: as many layout pixels, each
			 * of code x code device pixels. set_scale is meant for a new
			 * output: as one. */
			output->current_mode->width = output->current_mode->width / old * code;
			output->current_mode->height = output->current_mode->height / old * code;
			output->scale = 0;
			weston_output_set_scale(output, code);
			if (weston_output_enable(output) < 0)
				fprintf(stderr, "test seat: the output did not come back at scale %d\n", code);
			break;
		}
	} else if (strcmp(line, "plug") == 0) {
		weston_seat_init_pointer(&input->seat);
		weston_seat_init_keyboard(&input->seat, NULL);
	} else if (sscanf(line, "key %d %d", &code, &down) == 2) {
		notify_key(&input->seat, &now, code,
			   down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED,
			   STATE_UPDATE_AUTOMATIC);
	}
}

static int
readable(int fd, uint32_t mask, void *data)
{
	struct test_input *input = data;
	ssize_t n = read(fd, input->line + input->used, sizeof input->line - 1 - input->used);
	char *end;

	(void) mask;
	if (n <= 0)
		return 0;
	input->used += (size_t) n;
	input->line[input->used] = '\0';
	while ((end = strchr(input->line, '\n'))) {
		*end = '\0';
		run(input, input->line);
		input->used -= (size_t) (end + 1 - input->line);
		memmove(input->line, end + 1, input->used + 1);
	}
	if (input->used == sizeof input->line - 1)
		input->used = 0; /* a line too long: dropped */
	return 0;
}

WL_EXPORT int
wet_module_init(struct weston_compositor *compositor, int *argc, char *argv[])
{
	const char *path = getenv("SKELMIRA_TEST_INPUT");
	struct test_input *input;

	(void) argc;
	(void) argv;
	if (!path)
		return -1;
	input = calloc(1, sizeof *input);
	if (!input)
		return -1;
	/* Read and write, so that the FIFO never reads as ended between writers. */
	input->fd = open(path, O_RDWR | O_NONBLOCK | O_CLOEXEC);
	if (input->fd < 0) {
		free(input);
		return -1;
	}
	weston_seat_init(&input->seat, compositor, "test-seat");
	weston_seat_init_pointer(&input->seat);
	weston_seat_init_keyboard(&input->seat, NULL);
	wl_event_loop_add_fd(wl_display_get_event_loop(compositor->wl_display), input->fd, WL_EVENT_READABLE,
			     readable, input);
	input->events = -1;
	if (getenv("SKELMIRA_TEST_EVENTS")) {
		input->events = open(getenv("SKELMIRA_TEST_EVENTS"), O_RDWR | O_NONBLOCK | O_CLOEXEC);
		if (input->events >= 0) {
			struct weston_output *output;

			input->surface_created.notify = surface_created;
			wl_signal_add(&compositor->create_surface_signal, &input->surface_created);
			wl_list_for_each(output, &compositor->output_list, link)
				watch_output(input, output);
			input->output_created.notify = output_created;
			wl_signal_add(&compositor->output_created_signal, &input->output_created);
		}
	}
	if (test_fractional_init(compositor->wl_display) < 0)
		return -1;
	return test_activation_init(compositor->wl_display, input->events);
}
