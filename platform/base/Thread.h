// Threads as kernel objects: CreateThread, the thread's exit code, and the current thread's id.
// A thread handle is signalled when the thread function has returned.
#pragma once

#include "platform/base/WinTypes.h"

typedef DWORD (*LPTHREAD_START_ROUTINE)(LPVOID parameter);
constexpr DWORD CREATE_SUSPENDED = 0x00000004;

// `stackSize` is ignored. With CREATE_SUSPENDED the thread waits for ResumeThread.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, SIZE_T stackSize, LPTHREAD_START_ROUTINE start,
                    LPVOID parameter, DWORD creationFlags, LPDWORD threadId);
// Starts a thread created suspended; returns the previous suspend count (1, then 0), or
// (DWORD)-1 for a handle that is not a thread.
DWORD ResumeThread(HANDLE thread);
// STILL_ACTIVE while the thread runs, then the value its function returned.
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);
// The kernel's id of the calling thread (the process id for the main thread).
DWORD GetCurrentThreadId();
