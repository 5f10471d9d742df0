// Pictures of the resource library (PNG data resources), such as the splash and About pictures.
#pragma once

#include <QPixmap>

// The picture of data resource id of the bound resource library; a null pixmap when it has none.
QPixmap ResourcePicture(int id);
