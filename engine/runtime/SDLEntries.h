#pragma once
// Entry points bound by name from SDL 1.2 (libSDL-1.2.so.0), in binding order.
// F(name) is a function export, V(name) a data export; one name per line,
// alphabetical. SDL_LockMutex and SDL_UnlockMutex are macros for SDL_mutexP
// and SDL_mutexV; SDL_putenv is a macro too (use setenv).

#define SDL_ENTRIES(F, V)                                                                          \
    F(SDL_AddTimer)                                                                                \
    F(SDL_AudioDriverName)                                                                         \
    F(SDL_ClearError)                                                                              \
    F(SDL_CloseAudio)                                                                              \
    F(SDL_CondBroadcast)                                                                           \
    F(SDL_CondSignal)                                                                              \
    F(SDL_CondWait)                                                                                \
    F(SDL_CondWaitTimeout)                                                                         \
    F(SDL_CreateCond)                                                                              \
    F(SDL_CreateMutex)                                                                             \
    F(SDL_CreateThread)                                                                            \
    F(SDL_CreateYUVOverlay)                                                                        \
    F(SDL_Delay)                                                                                   \
    F(SDL_DestroyCond)                                                                             \
    F(SDL_DestroyMutex)                                                                            \
    F(SDL_DisplayYUVOverlay)                                                                       \
    F(SDL_EventState)                                                                              \
    F(SDL_FillRect)                                                                                \
    F(SDL_Flip)                                                                                    \
    F(SDL_FreeYUVOverlay)                                                                          \
    F(SDL_GetAudioStatus)                                                                          \
    F(SDL_GetError)                                                                                \
    F(SDL_GetThreadID)                                                                             \
    F(SDL_GetTicks)                                                                                \
    F(SDL_GetVideoInfo)                                                                            \
    F(SDL_GetVideoSurface)                                                                         \
    F(SDL_Init)                                                                                    \
    F(SDL_InitSubSystem)                                                                           \
    F(SDL_LockAudio)                                                                               \
    F(SDL_LockYUVOverlay)                                                                          \
    F(SDL_MapRGB)                                                                                  \
    F(SDL_MixAudio)                                                                                \
    F(SDL_OpenAudio)                                                                               \
    F(SDL_PauseAudio)                                                                              \
    F(SDL_PeepEvents)                                                                              \
    F(SDL_PollEvent)                                                                               \
    F(SDL_PushEvent)                                                                               \
    F(SDL_Quit)                                                                                    \
    F(SDL_QuitSubSystem)                                                                           \
    F(SDL_RemoveTimer)                                                                             \
    F(SDL_SetVideoMode)                                                                            \
    F(SDL_ShowCursor)                                                                              \
    F(SDL_ThreadID)                                                                                \
    F(SDL_UnlockAudio)                                                                             \
    F(SDL_UnlockYUVOverlay)                                                                        \
    F(SDL_UpdateRect)                                                                              \
    F(SDL_VideoDriverName)                                                                         \
    F(SDL_WM_SetCaption)                                                                           \
    F(SDL_WaitEvent)                                                                               \
    F(SDL_WaitThread)                                                                              \
    F(SDL_WasInit)                                                                                 \
    F(SDL_mutexP)                                                                                  \
    F(SDL_mutexV)
