#pragma once

#include <QIcon>
#include <QPixmap>

// The pictures of the main window, drawn in code so that they stay crisp at every scale.
// Call them only while a QGuiApplication exists: they render and cache pixmaps on first use.
namespace morvex {

// The ten command pictures shared by menu and tool bar, by slot:
// 0 add files, 1 remove from list, 2 save script, 3 convert (run), 4 abort,
// 5 settings, 6 about, 7 exit, 8 converter version, 9 pause.
inline constexpr int kCommandPictureCount = 10;

// 16x16 logical, with a 32x32 rendering for high DPI; an empty icon for an unknown slot.
QIcon CommandPicture(int slot);

// The decorative pictures of the six group boxes of the main window.
enum class GroupPicture { VideoCodec, AudioCodec, SizeBitrate, Container, OutputFolder, EndAction };

// 32x32 logical, rendered for the given device pixel ratio.
QPixmap GroupPicturePixmap(GroupPicture which, qreal devicePixelRatio = 1.0);

// The program's own mark, 16 to 256 pixels.
QIcon ApplicationIcon();

}  // namespace morvex
