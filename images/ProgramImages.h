// Pictures of the program's own windows, drawn at build time.
//
// Names: "MainBackground" (1024 x 600); for each picture button ButtonTara, ButtonConfig,
// ButtonDiagnosi, ButtonVisualizza, ButtonCarica, ButtonSalva, ButtonRiprogramma, ButtonTermina
// the 128 x 128 states "<Button>.Selected", "<Button>.NotSelected", "<Button>.Focused";
// "ImageVix" (74 x 74); "ImageREG" (120 x 60); "ImageServiceOff", "ImageServiceOn",
// "ImageServiceOnAlrt", "ImageServiceOnPswdAlrt", "ImageServiceOnPswd" (48 x 48); the live
// indicators "ImagePetrolFuel", "ImageGasFuel", "ImageSwitch", "ImageError", "ImageNotError"
// (32 x 32) and the tank level bars "ImageRiserva", "ImageUnQuarto", "ImageDueQuarti",
// "ImageTreQuarti", "ImageQuattroQuarti" (14 x 28); the configuration window's page buttons
// "PageButton.Selected", "PageButton.NotSelected", "PageButton.Focused" (132 x 34), its
// operating-point balls "ImageRedBall", "ImageGreenBall" (16 x 16) and OBD link pictures
// "ImageObdOk", "ImageObdKo", "ImageObdInfo", "ImageObdError" (32 x 32); the eight
// border pictures of the framed panels "Frame.TopLeft", "Frame.TopCenter", "Frame.TopRight",
// "Frame.CenterLeft", "Frame.CenterRight", "Frame.BottomLeft", "Frame.BottomCenter",
// "Frame.BottomRight" (14 x 14).
#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

#include <array>

// A picture of the program's own windows, drawn at build time; a null pixmap for an unknown name.
QPixmap ProgramImage(const QString& name);

// The eight "Frame." pictures in the order top-left, top-centre, top-right, centre-left,
// centre-right, bottom-left, bottom-centre, bottom-right.
std::array<QPixmap, 8> FramePictures();

// The picture with every pixel of the given colour made transparent (a window's "transparent
// colour"); a null picture stays null.
QPixmap WithoutColor(const QPixmap& picture, const QColor& transparent);
