/* Grabs a strip of a window again and again, as fast as the X server answers, and writes every
   picture that differs from the one before as a PPM file: what a player could see on screen,
   each picture as long as it stood there.

   usage: velmor-grab-frames WINDOW_ID X Y WIDTH HEIGHT QUIET_MS MAX_MS OUT_DIR

   It prints "ready" once the first picture is taken. It stops when the strip has changed and
   then stayed the same for QUIET_MS, or after MAX_MS in all. The files are OUT_DIR/frame-0000.ppm
   and on; OUT_DIR/frames.txt lists each with the millisecond it first showed, and the last line
   "grabs N" says how many pictures were taken in all. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

struct Frame {
    unsigned char* rgb;
    double atMs;
};

static double NowMs(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)now.tv_sec * 1000.0 + (double)now.tv_nsec / 1.0e6;
}

/* The shift that brings a colour mask's highest byte down to the lowest. */
static int ShiftOf(unsigned long mask) {
    int shift = 0;
    while (mask > 0xFFul) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

static unsigned char* Grab(Display* display, Window window, int x, int y, int width, int height) {
    XImage* image = XGetImage(display, window, x, y, (unsigned)width, (unsigned)height, AllPlanes, ZPixmap);
    if (image == NULL) return NULL;
    unsigned char* rgb = malloc((size_t)width * (size_t)height * 3);
    if (rgb == NULL) {
        XDestroyImage(image);
        return NULL;
    }
    const int redShift = ShiftOf(image->red_mask);
    const int greenShift = ShiftOf(image->green_mask);
    const int blueShift = ShiftOf(image->blue_mask);
    unsigned char* out = rgb;
    for (int row = 0; row < height; ++row) {
        for (int col = 0; col < width; ++col) {
            const unsigned long pixel = XGetPixel(image, col, row);
            *out++ = (unsigned char)((pixel & image->red_mask) >> redShift);
            *out++ = (unsigned char)((pixel & image->green_mask) >> greenShift);
            *out++ = (unsigned char)((pixel & image->blue_mask) >> blueShift);
        }
    }
    XDestroyImage(image);
    return rgb;
}

int main(int argc, char** argv) {
    if (argc != 9) {
        fprintf(stderr, "usage: velmor-grab-frames WINDOW_ID X Y WIDTH HEIGHT QUIET_MS MAX_MS OUT_DIR\n");
        return 2;
    }
    const Window window = (Window)strtoul(argv[1], NULL, 0);
    const int x = atoi(argv[2]);
    const int y = atoi(argv[3]);
    const int width = atoi(argv[4]);
    const int height = atoi(argv[5]);
    const double quiet = atof(argv[6]);
    const double duration = atof(argv[7]);
    const char* dir = argv[8];
    if (width <= 0 || height <= 0 || quiet <= 0 || duration <= 0) {
        fprintf(stderr, "velmor-grab-frames: the strip and the time must not be empty\n");
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "velmor-grab-frames: cannot open the display\n");
        return 1;
    }
    const size_t bytes = (size_t)width * (size_t)height * 3;
    size_t capacity = 256;
    size_t count = 0;
    struct Frame* frames = malloc(capacity * sizeof *frames);
    long grabs = 0;
    const double start = NowMs();
    unsigned char* last = NULL;
    int announced = 0;
    while (frames != NULL && NowMs() - start < duration &&
           !(count >= 2 && NowMs() - start - frames[count - 1].atMs >= quiet)) {
        unsigned char* rgb = Grab(display, window, x, y, width, height);
        if (rgb == NULL) {
            fprintf(stderr, "velmor-grab-frames: cannot read the window\n");
            return 1;
        }
        ++grabs;
        if (last != NULL && memcmp(last, rgb, bytes) == 0) {
            free(rgb);
        } else {
            if (count == capacity) {
                capacity *= 2;
                frames = realloc(frames, capacity * sizeof *frames);
                if (frames == NULL) break;
            }
            frames[count].rgb = rgb;
            frames[count].atMs = NowMs() - start;
            ++count;
            last = rgb;
        }
        if (!announced) {
            printf("ready\n");
            fflush(stdout);
            announced = 1;
        }
    }
    if (frames == NULL) {
        fprintf(stderr, "velmor-grab-frames: out of memory\n");
        return 1;
    }
    char path[4096];
    snprintf(path, sizeof path, "%s/frames.txt", dir);
    FILE* list = fopen(path, "w");
    if (list == NULL) {
        fprintf(stderr, "velmor-grab-frames: cannot write %s\n", path);
        return 1;
    }
    for (size_t i = 0; i < count; ++i) {
        snprintf(path, sizeof path, "%s/frame-%04zu.ppm", dir, i);
        FILE* file = fopen(path, "wb");
        if (file == NULL) {
            fprintf(stderr, "velmor-grab-frames: cannot write %s\n", path);
            return 1;
        }
        fprintf(file, "P6\n%d %d\n255\n", width, height);
        fwrite(frames[i].rgb, 1, bytes, file);
        fclose(file);
        fprintf(list, "frame-%04zu.ppm %.1f\n", i, frames[i].atMs);
        free(frames[i].rgb);
    }
    fprintf(list, "grabs %ld\n", grabs);
    fclose(list);
    free(frames);
    XCloseDisplay(display);
    return 0;
}
