// Build tool: draws the demo variant's pictures (application icon, About and splash pictures,
// panel border and exit button of the service dialog) and writes them as PNG bytes into a C++
// table with a lookup function.
//
// PictureTable --output <file.cpp> [--png-folder <folder>]
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QStringList>
#include <QtMath>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Resource types as the platform layer numbers them.
constexpr int RtRcData = 10;
constexpr int RtGroupIcon = 14;

const QColor Navy(0x17, 0x33, 0x5c);
const QColor Steel(0x3d, 0x6a, 0x9e);
const QColor Teal(0x2f, 0xa4, 0xa9);
const QColor Amber(0xf2, 0xa2, 0x2c);
const QColor Frost(0xe8, 0xf1, 0xfa);

struct TPicture
{
    int Type;
    int Id;
    QImage Image;
};

[[noreturn]] void Fail(const QString& message)
{
    std::fprintf(stderr, "PictureTable: %s\n", qPrintable(message));
    std::exit(1);
}

QImage Canvas(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The variant's emblem: a gauge with its scale, a needle and a gas flame under the hub.
void DrawEmblem(QPainter& painter, const QRectF& box)
{
    const qreal size = qMin(box.width(), box.height());
    const QPointF centre = box.center();
    const qreal radius = size / 2;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    QRadialGradient rim(centre, radius);
    rim.setColorAt(0.82, Frost);
    rim.setColorAt(1.0, Steel);
    painter.setPen(Qt::NoPen);
    painter.setBrush(rim);
    painter.drawEllipse(centre, radius, radius);

    QRadialGradient face(centre - QPointF(radius * 0.2, radius * 0.3), radius);
    face.setColorAt(0.0, Steel.darker(110));
    face.setColorAt(1.0, Navy.darker(130));
    painter.setBrush(face);
    painter.drawEllipse(centre, radius * 0.84, radius * 0.84);

    // Scale: 240 degrees, from the low end at 210 degrees clockwise to -30.
    const QRectF arcBox(centre.x() - radius * 0.66, centre.y() - radius * 0.66, radius * 1.32, radius * 1.32);
    QPen arcPen(Teal, qMax<qreal>(1.5, radius * 0.1), Qt::SolidLine, Qt::FlatCap);
    painter.setPen(arcPen);
    painter.setBrush(Qt::NoBrush);
    painter.drawArc(arcBox, 210 * 16, -170 * 16);
    arcPen.setColor(Amber);
    painter.setPen(arcPen);
    painter.drawArc(arcBox, 40 * 16, -70 * 16);

    painter.setPen(QPen(Frost, qMax<qreal>(1.0, radius * 0.035), Qt::SolidLine, Qt::RoundCap));
    for (int tick = 0; tick <= 8; ++tick) {
        const qreal angle = qDegreesToRadians(210.0 - tick * 30.0);
        const QPointF direction(qCos(angle), -qSin(angle));
        painter.drawLine(centre + direction * radius * 0.5, centre + direction * radius * 0.58);
    }

    // Flame under the hub.
    const qreal flame = radius * 0.28;
    const QPointF base(centre.x(), centre.y() + radius * 0.62);
    QPainterPath outer;
    outer.moveTo(base);
    outer.cubicTo(base + QPointF(-flame, -flame * 0.2), base + QPointF(-flame * 0.4, -flame * 1.1),
                  base + QPointF(0, -flame * 1.6));
    outer.cubicTo(base + QPointF(flame * 0.4, -flame * 1.1), base + QPointF(flame, -flame * 0.2), base);
    QLinearGradient fire(base, base - QPointF(0, flame * 1.6));
    fire.setColorAt(0.0, Teal);
    fire.setColorAt(1.0, QColor(0x7f, 0xd8, 0xf0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fire);
    painter.drawPath(outer);

    // Needle and hub.
    const qreal needleAngle = qDegreesToRadians(210.0 - 0.62 * 240.0);
    const QPointF tip = centre + QPointF(qCos(needleAngle), -qSin(needleAngle)) * radius * 0.62;
    painter.setPen(QPen(Amber, qMax<qreal>(1.5, radius * 0.07), Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(centre, tip);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Frost);
    painter.drawEllipse(centre, radius * 0.1, radius * 0.1);
    painter.restore();
}

// Horizontal bars of falling length: the variant's motif beside the emblem.
void DrawBars(QPainter& painter, const QRectF& box, int count)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const qreal pitch = box.height() / count;
    for (int i = 0; i < count; ++i) {
        const qreal length = box.width() * (1.0 - 0.16 * i);
        QColor colour = i == 0 ? Amber : Frost;
        colour.setAlphaF(i == 0 ? 0.95 : 0.75 - 0.12 * i);
        painter.setBrush(colour);
        painter.drawRoundedRect(QRectF(box.left(), box.top() + i * pitch, length, pitch * 0.45), pitch * 0.2,
                                pitch * 0.2);
    }
    painter.restore();
}

QImage Backdrop(int width, int height, qreal corner)
{
    QImage image = Canvas(width, height);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, width, height);
    sky.setColorAt(0.0, Navy);
    sky.setColorAt(0.7, Steel);
    sky.setColorAt(1.0, Teal);
    painter.setPen(QPen(Frost, 1.5));
    painter.setBrush(sky);
    painter.drawRoundedRect(QRectF(0.75, 0.75, width - 1.5, height - 1.5), corner, corner);
    return image;
}

QImage AppIcon()
{
    QImage image = Backdrop(64, 64, 12);
    QPainter painter(&image);
    DrawEmblem(painter, QRectF(6, 6, 52, 52));
    return image;
}

QImage Banner(int width, int height)
{
    QImage image = Backdrop(width, height, height * 0.06);
    QPainter painter(&image);
    const qreal emblem = height * 0.72;
    const QRectF emblemBox(height * 0.14, (height - emblem) / 2, emblem, emblem);
    DrawEmblem(painter, emblemBox);
    const qreal left = emblemBox.right() + height * 0.12;
    DrawBars(painter, QRectF(left, height * 0.3, width - left - height * 0.12, height * 0.4), 4);
    return image;
}

// The panel frame: one rounded frame cut into a 3 x 3 grid of tiles; the eight outer tiles are
// the border pictures, the middle stays the panel's own colour.
std::vector<QImage> FrameTiles(int tile)
{
    const int side = tile * 3;
    QImage frame = Canvas(side, side);
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath band;
    band.addRoundedRect(QRectF(0.5, 0.5, side - 1, side - 1), tile * 0.85, tile * 0.85);
    const qreal inner = tile * 0.7;
    band.addRoundedRect(QRectF(inner, inner, side - 2 * inner, side - 2 * inner), tile * 0.25, tile * 0.25);
    band.setFillRule(Qt::OddEvenFill);
    QLinearGradient metal(0, 0, side, side);
    metal.setColorAt(0.0, Frost);
    metal.setColorAt(0.5, Steel);
    metal.setColorAt(1.0, Navy);
    painter.setPen(QPen(Navy, 1));
    painter.setBrush(metal);
    painter.drawPath(band);
    painter.setPen(QPen(Teal, 1.2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(inner - 2, inner - 2, side - 2 * inner + 4, side - 2 * inner + 4), tile * 0.3,
                            tile * 0.3);
    painter.end();
    std::vector<QImage> tiles;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            tiles.push_back(frame.copy(column * tile, row * tile, tile, tile));
    return tiles; // row by row, top-left first
}

QImage ExitButton(bool selected)
{
    const int width = 120;
    const int height = 36;
    QImage image = Canvas(width, height);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, height);
    fill.setColorAt(0.0, selected ? Teal.lighter(125) : Steel);
    fill.setColorAt(1.0, selected ? Teal.darker(130) : Navy);
    painter.setPen(QPen(selected ? Amber : Frost, selected ? 2.0 : 1.2));
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(1, 1, width - 2, height - 2), 8, 8);

    // Exit glyph at the right end: a door and an arrow leaving it; the caption goes on the left.
    const QRectF door(width - 34, 8, 12, 20);
    painter.setPen(QPen(Frost, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(door);
    const qreal y = door.center().y();
    painter.setPen(QPen(selected ? Amber : Frost, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawLine(QPointF(door.center().x(), y), QPointF(width - 10, y));
    painter.drawPolyline(QPolygonF({QPointF(width - 15, y - 5), QPointF(width - 10, y), QPointF(width - 15, y + 5)}));
    return image;
}

std::vector<TPicture> Pictures()
{
    std::vector<TPicture> pictures;
    pictures.push_back({RtGroupIcon, 10, AppIcon()});
    pictures.push_back({RtRcData, 11, Banner(360, 200)});
    pictures.push_back({RtRcData, 12, Banner(480, 280)});
    const std::vector<QImage> tiles = FrameTiles(14);
    // Ids 20..27: bottom-left, bottom-centre, bottom-right, centre-left, centre-right, top-left,
    // top-centre, top-right; tiles are numbered row by row from the top left.
    const int tileOfId[] = {6, 7, 8, 3, 5, 0, 1, 2};
    for (int i = 0; i < 8; ++i)
        pictures.push_back({RtRcData, 20 + i, tiles[tileOfId[i]]});
    pictures.push_back({RtRcData, 122, ExitButton(false)});
    pictures.push_back({RtRcData, 123, ExitButton(true)});
    return pictures;
}

QByteArray Png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        Fail(QStringLiteral("a picture cannot be encoded"));
    return bytes;
}

QString Generate(const std::vector<TPicture>& pictures, const QString& pngFolder)
{
    QString data;
    QString entries;
    for (const TPicture& picture : pictures) {
        const QByteArray png = Png(picture.Image);
        if (!pngFolder.isEmpty()) {
            QFile file(QDir(pngFolder).filePath(QStringLiteral("picture%1.png").arg(picture.Id)));
            if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size())
                Fail(file.fileName() + QStringLiteral(": cannot be written"));
        }
        data += QStringLiteral("const unsigned char Picture%1[] = {").arg(picture.Id);
        for (qsizetype i = 0; i < png.size(); ++i) {
            if (i % 20 == 0)
                data += QStringLiteral("\n   ");
            data += QStringLiteral(" %1,").arg(static_cast<unsigned char>(png[i]));
        }
        data += QStringLiteral("\n};\n\n");
        entries += QStringLiteral("    {%1, %2, Picture%2, sizeof(Picture%2)},\n").arg(picture.Type).arg(picture.Id);
    }
    return QStringLiteral(
               "// Generated by PictureTable; do not edit.\n"
               "namespace {\n\n%1"
               "struct TPictureEntry\n{\n    int Type;\n    int Id;\n    const unsigned char* Data;\n    int Size;\n};\n\n"
               "const TPictureEntry Entries[] = {\n%2};\n\n"
               "} // namespace\n\n"
               "const unsigned char* PictureResource(int type, int id, int* size)\n"
               "{\n"
               "    for (const TPictureEntry& entry : Entries) {\n"
               "        if (entry.Type == type && entry.Id == id) {\n"
               "            *size = entry.Size;\n"
               "            return entry.Data;\n"
               "        }\n"
               "    }\n"
               "    return nullptr;\n"
               "}\n")
        .arg(data, entries);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    QString output;
    QString pngFolder;
    for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == u"--output")
            output = arguments[i + 1];
        else if (arguments[i] == u"--png-folder")
            pngFolder = arguments[i + 1];
        else
            Fail(QStringLiteral("unknown argument ") + arguments[i]);
    }
    if (output.isEmpty())
        Fail(QStringLiteral("usage: --output <file.cpp> [--png-folder <folder>]"));
    const QByteArray code = Generate(Pictures(), pngFolder).toUtf8();
    QFile file(output);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(code) != code.size())
        Fail(output + QStringLiteral(": cannot be written"));
    return 0;
}
