/*
 * Loads the program's pictures from the compiled-in resource tree under ":/program/", registering
 * that resource on the first lookup. FramePictures fetches the eight border pieces through
 * ProgramImage by their "Frame." names, and WithoutColor keys one colour out of a picture through
 * a mask.
 */
#include "ProgramImages.h"

#include <QBitmap>

// Outside any namespace, as the resource macro requires.
static void RegisterProgramPictures()
{
    Q_INIT_RESOURCE(ProgramPictures);
}

QPixmap ProgramImage(const QString& name)
{
    // The function-local static runs the registration exactly once, before the first lookup,
    // however many times this is called.
    static const bool registered = (RegisterProgramPictures(), true);
    Q_UNUSED(registered);
    // An empty name or one with a slash gives a null pixmap, so a name can only reach files
    // directly under ":/program/".
    if (name.isEmpty() || name.contains(u'/'))
        return {};
    return QPixmap(QStringLiteral(":/program/") + name + QStringLiteral(".png"), "PNG");
}

std::array<QPixmap, 8> FramePictures()
{
    const char* const pieces[] = {"TopLeft",    "TopCenter",  "TopRight",     "CenterLeft",
                                  "CenterRight", "BottomLeft", "BottomCenter", "BottomRight"};
    std::array<QPixmap, 8> pictures;
    for (size_t i = 0; i < pictures.size(); ++i)
        pictures[i] = ProgramImage(QStringLiteral("Frame.") + QLatin1String(pieces[i]));
    return pictures;
}

QPixmap WithoutColor(const QPixmap& picture, const QColor& transparent)
{
    if (picture.isNull())
        return picture;
    QPixmap keyed = picture;
    keyed.setMask(picture.createMaskFromColor(transparent, Qt::MaskInColor));
    return keyed;
}
