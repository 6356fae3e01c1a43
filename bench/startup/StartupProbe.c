/* Starts a windowed program on the X display and reports, on one line, the milliseconds from
 * its exec to the mapping of its first top-level window, the milliseconds from its exec to
 * the first paint of that whole window (what the user sees: every control with its text),
 * and its peak resident set in kilobytes. The program is left running for a moment after
 * the paint, then terminated.
 *   startup-probe PROGRAM [ARG...]
 *
 * The paint is seen through the X DAMAGE extension: every new top-level window is watched
 * from its creation on, and the window counts as painted once what was drawn into it since
 * its mapping covers all of it. A toolkit draws a window's first frame in one piece, so this
 * is the moment its first complete frame reached the screen.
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
#include <xcb/damage.h>
#include <xcb/xcb.h>

enum { TimeoutMs = 10000, SettleMs = 300 };

static double Milliseconds(const struct timespec* from, const struct timespec* to)
{
    return (double)(to->tv_sec - from->tv_sec) * 1e3 + (double)(to->tv_nsec - from->tv_nsec) / 1e6;
}

/* What has been drawn into the mapped window so far, as one bounding box. */
struct TCover {
    int Left, Top, Right, Bottom;
};

static void Extend(struct TCover* cover, const xcb_rectangle_t* area)
{
    if (cover->Right <= cover->Left) {
        cover->Left = area->x;
        cover->Top = area->y;
        cover->Right = area->x + area->width;
        cover->Bottom = area->y + area->height;
        return;
    }
    if (area->x < cover->Left)
        cover->Left = area->x;
    if (area->y < cover->Top)
        cover->Top = area->y;
    if (area->x + area->width > cover->Right)
        cover->Right = area->x + area->width;
    if (area->y + area->height > cover->Bottom)
        cover->Bottom = area->y + area->height;
}

/* Waits for the first top-level window (menus and tooltips are override-redirect) to be
 * mapped and then wholly painted, noting both times. 0 when either did not come in time. */
static int WaitForPaint(xcb_connection_t* connection, uint8_t damageNotify, struct timespec* mapped,
                        struct timespec* painted)
{
    struct pollfd fd = {xcb_get_file_descriptor(connection), POLLIN, 0};
    struct timespec start, now;
    xcb_window_t window = XCB_NONE;
    struct TCover cover = {0, 0, 0, 0};
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        xcb_generic_event_t* event;
        while ((event = xcb_poll_for_event(connection)) != NULL) {
            const uint8_t type = event->response_type & 0x7f;
            if (type == XCB_CREATE_NOTIFY && !((xcb_create_notify_event_t*)event)->override_redirect) {
                /* Watched from its creation, before the program can draw into it. */
                xcb_damage_create(connection, xcb_generate_id(connection), ((xcb_create_notify_event_t*)event)->window,
                                  XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
                xcb_flush(connection);
            } else if (type == XCB_MAP_NOTIFY && window == XCB_NONE &&
                       !((xcb_map_notify_event_t*)event)->override_redirect) {
                window = ((xcb_map_notify_event_t*)event)->window;
                clock_gettime(CLOCK_MONOTONIC, mapped);
            } else if (type == damageNotify && window != XCB_NONE &&
                       ((xcb_damage_notify_event_t*)event)->drawable == window) {
                const xcb_damage_notify_event_t* damage = (xcb_damage_notify_event_t*)event;
                Extend(&cover, &damage->area);
                if (cover.Left <= 0 && cover.Top <= 0 && cover.Right >= damage->geometry.width &&
                    cover.Bottom >= damage->geometry.height) {
                    clock_gettime(CLOCK_MONOTONIC, painted);
                    free(event);
                    return 1;
                }
            }
            free(event);
        }
        if (xcb_connection_has_error(connection))
            return 0;
        clock_gettime(CLOCK_MONOTONIC, &now);
        const int left = TimeoutMs - (int)Milliseconds(&start, &now);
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
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_damage_id);
    xcb_damage_query_version_reply_t* version =
        extension && extension->present
            ? xcb_damage_query_version_reply(connection, xcb_damage_query_version(connection, 1, 1), NULL)
            : NULL;
    if (!version) {
        fprintf(stderr, "startup-probe: the X server has no DAMAGE extension\n");
        return 2;
    }
    free(version);
    /* Watching the root window's children shows every new top-level window being created
       and mapped. */
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_void_cookie_t cookie = xcb_change_window_attributes_checked(connection, root, XCB_CW_EVENT_MASK, &mask);
    free(xcb_request_check(connection, cookie));

    struct timespec start, mapped, painted;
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
    const int ok = WaitForPaint(connection, extension->first_event + XCB_DAMAGE_NOTIFY, &mapped, &painted);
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
        fprintf(stderr, "startup-probe: %s mapped and painted no window\n", argv[1]);
        return 1;
    }
    printf("%.1f %.1f %ld\n", Milliseconds(&start, &mapped), Milliseconds(&start, &painted), usage.ru_maxrss);
    return 0;
}
