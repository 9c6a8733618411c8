// Loaded into the desktop game (LD_PRELOAD) by scripts/bench-web: every SDL_RenderPresent is noted
// with the monotonic clock and the calling thread's CPU clock, and the notes are written to the file
// named by HEXFILL_PRESENT_LOG when the game exits. The game itself is unchanged; the benchmark
// reads from the notes how many frames a stretch of time drew and what the main thread spent on them.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

typedef struct SDL_Renderer SDL_Renderer;

enum { MAX_NOTES = 1 << 20 };  // over four hours of frames at 60 a second

static struct {
    double wall;  // seconds, CLOCK_REALTIME (the same clock as the shell's EPOCHREALTIME)
    double cpu;   // seconds, CLOCK_THREAD_CPUTIME_ID of the presenting thread
} notes[MAX_NOTES];
static size_t count;

static double Seconds(clockid_t clock) {
    struct timespec t;
    clock_gettime(clock, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

void SDL_RenderPresent(SDL_Renderer* renderer) {
    static void (*real)(SDL_Renderer*) = NULL;
    if (!real) *(void**)&real = dlsym(RTLD_NEXT, "SDL_RenderPresent");
    real(renderer);
    if (count < MAX_NOTES) {
        notes[count].wall = Seconds(CLOCK_REALTIME);
        notes[count].cpu = Seconds(CLOCK_THREAD_CPUTIME_ID);
        ++count;
    }
}

__attribute__((destructor)) static void WriteNotes(void) {
    const char* file = getenv("HEXFILL_PRESENT_LOG");
    if (!file || !*file) return;
    FILE* out = fopen(file, "w");
    if (!out) return;
    for (size_t i = 0; i < count; ++i) fprintf(out, "%.6f %.9f\n", notes[i].wall, notes[i].cpu);
    fclose(out);
}
