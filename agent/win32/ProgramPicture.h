// The program's picture, drawn with GDI: a dark disc with a green mast sending out waves. It is
// the notification window's picture and, small, the window's and the notification area's icon.
#pragma once

#include "platform/win32/WindowsApi.h"

namespace win32desktop {

// Draws the picture into the square of side size whose top left corner is (left, top).
void DrawProgramPicture(HDC context, int left, int top, int size);

// The picture as an icon of size x size pixels, transparent outside the disc; null when it cannot
// be made. The caller destroys it (DestroyIcon).
HICON CreateProgramIcon(int size);

}  // namespace win32desktop
