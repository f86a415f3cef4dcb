/* xpress: a press injected through XTest, timed to the first changed
 * pixels read back from the X server (not from the program's own account
 * of its frames). bench/window.sh builds and runs it.
 *
 *   xpress WINDOW X Y [LEFT TOP WIDTH HEIGHT]
 *
 * Moves the pointer to (X, Y) of the window, lets it rest, reads the region
 * (window pixels; default the whole window), presses button 1 and reads the
 * region again and again until it differs. Prints the milliseconds from the
 * press's injection to the read that saw the change, and the longest gap
 * between two reads (the figure's resolution); "n/a" after two seconds. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static XImage* grab(Display* d, Window w, int x, int y, unsigned width, unsigned height) {
    return XGetImage(d, w, x, y, width, height, AllPlanes, ZPixmap);
}

static int same(const XImage* a, const XImage* b) {
    return a->bytes_per_line == b->bytes_per_line && a->height == b->height &&
           memcmp(a->data, b->data, (size_t)a->bytes_per_line * a->height) == 0;
}

int main(int argc, char** argv) {
    if (argc != 4 && argc != 8) {
        fprintf(stderr, "usage: xpress WINDOW X Y [LEFT TOP WIDTH HEIGHT]\n");
        return 2;
    }
    Display* d = XOpenDisplay(NULL);
    if (d == NULL) {
        fprintf(stderr, "xpress: no display\n");
        return 2;
    }
    const Window w = (Window)strtoul(argv[1], NULL, 0);
    XWindowAttributes wa;
    if (!XGetWindowAttributes(d, w, &wa)) return 2;
    int left = 0, top = 0;
    unsigned width = (unsigned)wa.width, height = (unsigned)wa.height;
    if (argc == 8) {
        left = atoi(argv[4]);
        top = atoi(argv[5]);
        width = (unsigned)atoi(argv[6]);
        height = (unsigned)atoi(argv[7]);
    }
    int sx = 0, sy = 0;
    Window child;
    XTranslateCoordinates(d, w, DefaultRootWindow(d), atoi(argv[2]), atoi(argv[3]), &sx, &sy, &child);
    XTestFakeMotionEvent(d, -1, sx, sy, CurrentTime);
    XSync(d, False);
    usleep(300000);
    XImage* before = grab(d, w, left, top, width, height);
    if (before == NULL) return 2;
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XFlush(d);
    const double pressed = now_ms();
    double last = pressed, gap = 0, seen = -1;
    while (now_ms() - pressed < 2000) {
        XImage* img = grab(d, w, left, top, width, height);
        const double at = now_ms();
        if (at - last > gap) gap = at - last;
        last = at;
        if (img == NULL) break;
        const int changed = !same(before, img);
        XDestroyImage(img);
        if (changed) {
            seen = at - pressed;
            break;
        }
    }
    const double held = now_ms() - pressed;
    if (held < 100) usleep((useconds_t)((100 - held) * 1000));
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XSync(d, False);
    XDestroyImage(before);
    XCloseDisplay(d);
    if (seen < 0)
        printf("n/a %.1f\n", gap);
    else
        printf("%.1f %.1f\n", seen, gap);
    return 0;
}
