/* A frame-hook library for the tests. Built in several forms:
 *   HOOK_NO_PROCESS       exports no "Process";
 *   HOOK_NO_CONFIGURE     exports no "Configure";
 *   HOOK_CONFIGURE_FAILS  "Configure" refuses every argument list.
 * The full form adds its first argument to every luma sample, or doubles it
 * when that argument is "double"; hook_release_count counts "Release" calls. */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

typedef struct {
    uint8_t* data[4];
    int linesize[4];
} HookPicture;

typedef struct {
    int add;
    int twice;
} HookState;

int hook_release_count = 0;

#ifndef HOOK_NO_CONFIGURE
int Configure(void** ctx, int argc, char* argv[])
{
#ifdef HOOK_CONFIGURE_FAILS
    (void)ctx;
    (void)argc;
    (void)argv;
    return -1;
#else
    HookState* state = calloc(1, sizeof(HookState));
    if (!state)
        return -1;
    if (argc > 1) {
        if (strcmp(argv[1], "double") == 0)
            state->twice = 1;
        else
            state->add = atoi(argv[1]);
    }
    *ctx = state;
    return 0;
#endif
}
#endif

#ifndef HOOK_NO_PROCESS
void Process(void* ctx, HookPicture* picture, int pix_fmt, int width, int height, int64_t pts)
{
    HookState* state = ctx;
    (void)pix_fmt;
    (void)pts;
    if (!state)
        return;
    for (int y = 0; y < height; ++y) {
        uint8_t* row = picture->data[0] + y * picture->linesize[0];
        for (int x = 0; x < width; ++x)
            row[x] = (uint8_t)(state->twice ? row[x] * 2 : row[x] + state->add);
    }
}
#endif

void Release(void* ctx)
{
    free(ctx);
    ++hook_release_count;
}
