/* A seat for headless Weston that a test drives: real pointer and key events
 * through the compositor's own input path, read as lines from the FIFO that
 * SKELMIRA_TEST_INPUT names:
 *     motion X Y        the pointer to (X, Y) in the output's coordinates
 *     button CODE 0|1   a button (evdev code, 272 for the left) up or down
 *     key CODE 0|1      a key (evdev code) up or down
 *     close             asks the window with the keyboard focus to close, as a
 *                       window's close box would
 * Built against libweston-10. The input entry points it calls are exported by
 * libweston but declared only in a header Weston does not install, so they
 * are declared here, as Weston 10 defines them. */
#include <libweston/libweston.h>
#include <libweston-desktop/libweston-desktop.h>

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

void weston_seat_init(struct weston_seat *seat, struct weston_compositor *ec, const char *seat_name);
void weston_seat_init_pointer(struct weston_seat *seat);
int weston_seat_init_keyboard(struct weston_seat *seat, struct xkb_keymap *keymap);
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
};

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
	return 0;
}
