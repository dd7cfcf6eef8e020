// The pictures of the program's commands. A command is known by what its
// caption says it does ("Backup Project", "Searc&h for Networks..."): the
// desktop's icon theme gives its picture when the theme has one, otherwise
// we draw our own. Different commands get different pictures, so a toolbar
// of pictures says which button does what.
#pragma once

#include <QIcon>
#include <QString>

class QImage;

// The picture of the command with this caption ("&", "..." and letter case
// do not matter).
QIcon CommandIcon(const QString& Caption);

// Our own drawing of that command, as CommandIcon uses it when the theme
// has none; Size is the side of the square in pixels.
QImage DrawnCommandPicture(const QString& Caption, int Size);

// The caption as CommandIcon reads it: no "&", no trailing "...", lower case.
QString CommandKey(const QString& Caption);
