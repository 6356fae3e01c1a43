/* Starts a windowed program on the X display and reports, on one line, the milliseconds from
 * its exec to the mapping of its first top-level window and its peak resident set in
 * kilobytes. The program is left running for a moment after the mapping so that its first
 * paint counts too, then terminated.
 *   startup-probe PROGRAM [ARG...]
 */
#define _GNU_SOURCE
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <xcb/xcb.h>

enum { MapTimeoutMs = 10000, SettleMs = 300 };

static double Milliseconds(const struct timespec* from, const struct timespec* to)
{
    return (double)(to->tv_sec - from->tv_sec) * 1e3 + (double)(to->tv_nsec - from->tv_nsec) / 1e6;
}

/* Waits for a MapNotify of a window that a window manager would manage (menus and tooltips
 * are override-redirect); 0 when none came in time. */
static int WaitForMap(xcb_connection_t* connection)
{
    struct pollfd fd = {xcb_get_file_descriptor(connection), POLLIN, 0};
    struct timespec start, now;
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        xcb_generic_event_t* event;
        while ((event = xcb_poll_for_event(connection)) != NULL) {
            const int mapped =
                (event->response_type & 0x7f) == XCB_MAP_NOTIFY && !((xcb_map_notify_event_t*)event)->override_redirect;
            free(event);
            if (mapped)
                return 1;
        }
        if (xcb_connection_has_error(connection))
            return 0;
        clock_gettime(CLOCK_MONOTONIC, &now);
        const int left = MapTimeoutMs - (int)Milliseconds(&start, &now);
        if (left <= 0 || poll(&fd, 1, left) < 0)
            return 0;
    }
}

int main(int argc, char* argv[])
{
    if (argc < 2) {
        fprintf(stderr, "usage: startup-probe PROGRAM [ARG...]\n");
        return 2;
    }
    xcb_connection_t* connection = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(connection)) {
        fprintf(stderr, "startup-probe: no X display\n");
        return 2;
    }
    /* Watching the root window's children shows every new top-level window being mapped. */
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_void_cookie_t cookie = xcb_change_window_attributes_checked(connection, root, XCB_CW_EVENT_MASK, &mask);
    free(xcb_request_check(connection, cookie));

    struct timespec start, mapped;
    clock_gettime(CLOCK_MONOTONIC, &start);
    const pid_t child = fork();
    if (child < 0) {
        perror("startup-probe: fork");
        return 2;
    }
    if (child == 0) {
        execvp(argv[1], argv + 1);
        perror("startup-probe: exec");
        _exit(127);
    }
    const int ok = WaitForMap(connection);
    clock_gettime(CLOCK_MONOTONIC, &mapped);
    if (ok)
        usleep(SettleMs * 1000);
    kill(child, SIGTERM);
    int status;
    struct rusage usage;
    if (wait4(child, &status, 0, &usage) < 0) {
        perror("startup-probe: wait");
        return 2;
    }
    xcb_disconnect(connection);
    if (!ok) {
        fprintf(stderr, "startup-probe: %s mapped no window\n", argv[1]);
        return 1;
    }
    printf("%.1f %ld\n", Milliseconds(&start, &mapped), usage.ru_maxrss);
    return 0;
}
