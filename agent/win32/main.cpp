// verrin.exe: the agent on the Windows desktop. The window's load handler runs the start-up; the
// program then waits for window messages until the agent's shutdown ends it.
#include "agent/Window.h"
#include "agent/win32/Win32Desktop.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  win32desktop::Win32Desktop desktop;
  Agent::Window window(desktop);
  return window.Start() ? desktop.RunEventLoop() : 0;
}
