/* A native Wayland window for the tests: an xdg-shell toplevel of one
 * colour (green), app id from the command line, that logs on stdout what
 * the compositor tells it of the pointer, one line each:
 *   configured | enter X Y | motion X Y | leave | button CODE STATE
 * (surface coordinates; Linux button codes, state 1 pressed).
 * Usage: native_window APP_ID WIDTH HEIGHT; WAYLAND_DISPLAY says where. */
#define _GNU_SOURCE
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include "xdg-shell-client-protocol.h"

/* The registry handler fills these in during main's roundtrip. The listeners are registered with
   NULL as user data, so the callbacks share state through these globals. Without a seat the window
   still shows, but no pointer lines are logged. */
static struct wl_compositor* compositor;
static struct wl_shm* shm;
static struct xdg_wm_base* wm_base;
static struct wl_seat* seat;
static struct wl_surface* surface;
/* The command line's size at first; toplevel_configure overwrites it when the compositor names
   one, and surface_configure reads it for the next buffer. */
static int width, height;

/* Flushes at once: stdout into a file or pipe is block-buffered, and whoever waits for a line
   would not see it while the program runs. "leave" and "configured" have no conversions, so their
   two numbers are ignored. */
static void say(const char* format, double a, double b) {
    printf(format, a, b);
    fflush(stdout);
}

static void pointer_enter(void* d, struct wl_pointer* p, uint32_t serial, struct wl_surface* s, wl_fixed_t x,
                          wl_fixed_t y) {
    /* Wayland's fixed-point numbers count 256ths: a raw 2688 is logged as 10.5. */
    say("enter %.1f %.1f\n", wl_fixed_to_double(x), wl_fixed_to_double(y));
}
static void pointer_leave(void* d, struct wl_pointer* p, uint32_t serial, struct wl_surface* s) {
    say("leave\n", 0, 0);
}
static void pointer_motion(void* d, struct wl_pointer* p, uint32_t time, wl_fixed_t x, wl_fixed_t y) {
    say("motion %.1f %.1f\n", wl_fixed_to_double(x), wl_fixed_to_double(y));
}
static void pointer_button(void* d, struct wl_pointer* p, uint32_t serial, uint32_t time, uint32_t button,
                           uint32_t state) {
    /* Prints and flushes by itself, since say() takes doubles and these are unsigned integers. */
    printf("button %u %u\n", button, state);
    fflush(stdout);
}
static void pointer_axis(void* d, struct wl_pointer* p, uint32_t time, uint32_t axis, wl_fixed_t value) {}
/* Version 1 of the seat: no frames, no axis sources. */
static const struct wl_pointer_listener pointer_listener = {
    .enter = pointer_enter, .leave = pointer_leave, .motion = pointer_motion, .button = pointer_button,
    .axis = pointer_axis};

/* This event can come more than once. The static pointer keeps a repeat from making a second
   wl_pointer, which would log the same input twice. */
static void seat_capabilities(void* d, struct wl_seat* s, uint32_t caps) {
    static struct wl_pointer* pointer;
    if ((caps & WL_SEAT_CAPABILITY_POINTER) && !pointer) {
        pointer = wl_seat_get_pointer(s);
        wl_pointer_add_listener(pointer, &pointer_listener, NULL);
    }
}
static void seat_name(void* d, struct wl_seat* s, const char* name) {}
static const struct wl_seat_listener seat_listener = {seat_capabilities, seat_name};

/* A compositor may take a client that leaves pings unanswered for hung. */
static void ping(void* d, struct xdg_wm_base* b, uint32_t serial) { xdg_wm_base_pong(b, serial); }
static const struct xdg_wm_base_listener wm_base_listener = {ping};

/* Binds what the window needs at fixed versions that match the listeners. A newer seat would send
   events whose handlers are null here, and libwayland aborts on a null handler. */
static void global(void* d, struct wl_registry* r, uint32_t name, const char* interface, uint32_t version) {
    if (!strcmp(interface, "wl_compositor"))
        compositor = wl_registry_bind(r, name, &wl_compositor_interface, 4);
    else if (!strcmp(interface, "wl_shm"))
        shm = wl_registry_bind(r, name, &wl_shm_interface, 1);
    else if (!strcmp(interface, "xdg_wm_base")) {
        wm_base = wl_registry_bind(r, name, &xdg_wm_base_interface, 1);
        xdg_wm_base_add_listener(wm_base, &wm_base_listener, NULL);
    } else if (!strcmp(interface, "wl_seat") && !seat) {
        seat = wl_registry_bind(r, name, &wl_seat_interface, 1);
        wl_seat_add_listener(seat, &seat_listener, NULL);
    }
}
static void global_remove(void* d, struct wl_registry* r, uint32_t name) {}
static const struct wl_registry_listener registry_listener = {global, global_remove};

static struct wl_buffer* green_buffer(int w, int h) {
    /* Four bytes a pixel: 400 by 300 needs 480000 bytes, with a stride of 1600. */
    int fd = memfd_create("native-window", MFD_CLOEXEC), size = w * h * 4;
    /* A new memfd is empty; writing to a mapping past the end of its file would raise SIGBUS. */
    if (fd < 0 || ftruncate(fd, size) != 0) exit(1);
    uint32_t* px = mmap(NULL, (size_t)size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    for (int i = 0; i < w * h; i++) px[i] = 0xff30a050u;
    munmap(px, (size_t)size);
    struct wl_shm_pool* pool = wl_shm_create_pool(shm, fd, size);
    struct wl_buffer* b = wl_shm_pool_create_buffer(pool, 0, w, h, w * 4, WL_SHM_FORMAT_XRGB8888);
    /* The buffer keeps the pool's memory alive, and libwayland holds its own duplicate of the
       descriptor for sending, so both can go now. */
    wl_shm_pool_destroy(pool);
    close(fd);
    return b;
}

/* Ends a configure sequence. The acknowledgement has to precede the commit that answers it; the
   new buffer then has whatever size toplevel_configure left. */
static void surface_configure(void* d, struct xdg_surface* xs, uint32_t serial) {
    xdg_surface_ack_configure(xs, serial);
    wl_surface_attach(surface, green_buffer(width, height), 0, 0);
    wl_surface_damage(surface, 0, 0, width, height);
    wl_surface_commit(surface);
    say("configured\n", 0, 0);
}
static const struct xdg_surface_listener surface_listener = {surface_configure};

/* Arrives before the surface's configure event, so the size is settled when the buffer is made.
   Zero means that the client may choose, and the present size stays. */
static void toplevel_configure(void* d, struct xdg_toplevel* t, int32_t w, int32_t h, struct wl_array* states) {
    if (w > 0 && h > 0) {
        width = w;
        height = h;
    }
}
static void toplevel_close(void* d, struct xdg_toplevel* t) { exit(0); }
/* Version 1 of the shell: no bounds, no capabilities. */
static const struct xdg_toplevel_listener toplevel_listener = {.configure = toplevel_configure,
                                                               .close = toplevel_close};

int main(int argc, char** argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: native_window APP_ID WIDTH HEIGHT\n");
        return 2;
    }
    width = atoi(argv[2]);
    height = atoi(argv[3]);
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "native_window: no Wayland display\n");
        return 1;
    }
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, NULL);
    /* The compositor announces its globals before it answers this sync, so one roundtrip is enough
       to fill in the pointers tested next. */
    wl_display_roundtrip(display);
    if (!compositor || !shm || !wm_base) {
        fprintf(stderr, "native_window: the compositor lacks wl_compositor, wl_shm or xdg_wm_base\n");
        return 1;
    }
    surface = wl_compositor_create_surface(compositor);
    struct xdg_surface* xs = xdg_wm_base_get_xdg_surface(wm_base, surface);
    xdg_surface_add_listener(xs, &surface_listener, NULL);
    struct xdg_toplevel* toplevel = xdg_surface_get_toplevel(xs);
    xdg_toplevel_add_listener(toplevel, &toplevel_listener, NULL);
    xdg_toplevel_set_app_id(toplevel, argv[1]);
    xdg_toplevel_set_title(toplevel, "native Wayland window");
    /* A commit without a buffer asks for the first configure event. xdg-shell makes it a protocol
       error to attach a buffer earlier, so drawing is left to surface_configure. */
    wl_surface_commit(surface);
    /* Runs the callbacks until the connection breaks; a close request leaves through exit() in
       toplevel_close instead. */
    while (wl_display_dispatch(display) != -1) {
    }
    return 0;
}
