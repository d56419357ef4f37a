// The one way our code reaches the Windows API: the Win32 host (platform/win32) and the Win32
// desktop (agent/win32) include this header, and no other file includes <windows.h>
// (scripts/check-layers.sh enforces it).
//
// <windows.h> defines function-like names as macros that pick the ANSI or the wide form
// (MessageBox -> MessageBoxA/W). Our own names that match them (STATUS's MessageBox seam, the
// agent's Shell_NotifyIcon declaration) would be renamed behind our back, so those macros are
// removed here; the backends call the explicit ANSI forms (MessageBoxA, CreateFileA), since every
// text of the Kelo system is in the ANSI code page.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// Needs <windows.h> before it.
#include <shellapi.h>

// Names of our code (now or as the agent's declarations grow) that <windows.h> takes as macros.
#undef CopyFile
#undef CreateFile
#undef DeleteFile
#undef GetCurrentTime
#undef GetObject
#undef MessageBox
#undef MoveFile
#undef PostMessage
#undef SendMessage
#undef Shell_NotifyIcon
