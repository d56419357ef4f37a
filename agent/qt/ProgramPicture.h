// The agent's own picture: a green signal mast on a dark disc, drawn rather than loaded so that
// the program carries no image files. The window icon and the notice's picture both use it.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace qtdesktop {

// The picture at size x size device-independent pixels.
QPixmap DrawProgramPicture(int size);

// The program's icon in the sizes desktops ask for.
QIcon ProgramIcon();

}  // namespace qtdesktop
