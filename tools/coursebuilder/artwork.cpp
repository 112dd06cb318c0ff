#include "artwork.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

#include <cmath>
#include <numbers>

namespace {

bool isSvg(const QString &source)
{
    return source.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive);
}

// Draws the source into target so that it covers it (cover = true) or fits inside it.
bool drawSource(QPainter &painter, const QString &source, const QRectF &target, bool cover, QString *error)
{
    QSizeF size;
    QSvgRenderer svg;
    QImage image;
    if (isSvg(source)) {
        if (!svg.load(source)) {
            *error = source + QStringLiteral(": not a valid SVG");
            return false;
        }
        size = svg.viewBoxF().size();
        if (size.isEmpty())
            size = svg.defaultSize();
    } else {
        QImageReader reader(source);
        image = reader.read();
        if (image.isNull()) {
            *error = source + QStringLiteral(": ") + reader.errorString();
            return false;
        }
        size = image.size();
    }
    if (size.isEmpty())
        size = target.size();
    const double scale = cover ? std::max(target.width() / size.width(), target.height() / size.height())
                               : std::min(target.width() / size.width(), target.height() / size.height());
    const QSizeF scaled = size * scale;
    const QRectF placed(target.center().x() - scaled.width() / 2, target.center().y() - scaled.height() / 2,
                        scaled.width(), scaled.height());
    painter.save();
    painter.setClipRect(target);
    if (isSvg(source))
        svg.render(&painter, placed);
    else
        painter.drawImage(placed, image);
    painter.restore();
    return true;
}

QColor hue(int number, int count, int saturation, int value)
{
    return QColor::fromHsv((number * 360 / count + 15) % 360, saturation, value);
}

QPainterPath star(const QPointF &centre, double outer, double inner, int points)
{
    QPainterPath path;
    for (int i = 0; i < points * 2; ++i) {
        const double angle = -std::numbers::pi / 2 + i * std::numbers::pi / points;
        const double r = i % 2 ? inner : outer;
        const QPointF p(centre.x() + r * std::cos(angle), centre.y() + r * std::sin(angle));
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    path.closeSubpath();
    return path;
}

// A rounded tile in its own colour with a white shape on it; the shape and the colour both
// change with the number, so the 15 icons stay apart.
void drawIconPlaceholder(QPainter &painter, int number)
{
    const double s = Artwork::kIconSize;
    painter.setPen(Qt::NoPen);
    painter.setBrush(hue(number, 15, 170, 215));
    painter.drawRoundedRect(QRectF(2, 2, s - 4, s - 4), 12, 12);
    painter.setBrush(Qt::white);
    const QPointF c(s / 2, s / 2);
    const int shape = (number - 1) % 5;
    const double r = s * 0.28;
    switch (shape) {
    case 0:
        painter.drawEllipse(c, r, r);
        break;
    case 1:
        painter.drawPolygon(QPolygonF({QPointF(c.x(), c.y() - r), QPointF(c.x() + r, c.y() + r * 0.8),
                                       QPointF(c.x() - r, c.y() + r * 0.8)}));
        break;
    case 2:
        painter.drawRect(QRectF(c.x() - r * 0.85, c.y() - r * 0.85, r * 1.7, r * 1.7));
        break;
    case 3:
        painter.drawPath(star(c, r * 1.1, r * 0.45, 5));
        break;
    default:
        painter.drawPolygon(QPolygonF({QPointF(c.x(), c.y() - r * 1.1), QPointF(c.x() + r, c.y()),
                                       QPointF(c.x(), c.y() + r * 1.1), QPointF(c.x() - r, c.y())}));
        break;
    }
    // A ring of dots, one to three, tells apart the icons that share a shape.
    const int dots = (number - 1) / 5 + 1;
    for (int i = 0; i < dots; ++i)
        painter.drawEllipse(QPointF(s / 2 + (i - (dots - 1) / 2.0) * 9, s - 9), 3, 3);
}

// A calm landscape: sky gradient, sun, two ranges of hills and a lake, in a palette that
// turns with the number.
void drawPicturePlaceholder(QPainter &painter, int number)
{
    const double w = Artwork::kPictureWidth;
    const double h = Artwork::kPictureHeight;
    QLinearGradient sky(0, 0, 0, h * 0.6);
    sky.setColorAt(0, hue(number, 25, 90, 250));
    sky.setColorAt(1, hue(number + 3, 25, 40, 255));
    painter.fillRect(QRectF(0, 0, w, h), sky);

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 236, 150));
    const double sunX = w * (0.2 + 0.6 * ((number * 7) % 25) / 24.0);
    painter.drawEllipse(QPointF(sunX, h * 0.22), 45, 45);

    for (int range = 0; range < 2; ++range) {
        QPainterPath hills;
        const double base = h * (0.55 + 0.12 * range);
        hills.moveTo(0, h);
        for (int x = 0; x <= int(w); x += 10) {
            const double y = base -
                             60 * std::sin((x / w) * std::numbers::pi * (2 + range) + number * 0.7 + range) -
                             25 * std::sin((x / w) * std::numbers::pi * 7 + number);
            hills.lineTo(x, y);
        }
        hills.lineTo(w, h);
        hills.closeSubpath();
        painter.setBrush(hue(number + 8 + range * 2, 25, 120 + 40 * range, 170 - 40 * range));
        painter.drawPath(hills);
    }
    painter.setBrush(hue(number, 25, 110, 200));
    painter.drawEllipse(QRectF(w * 0.3, h * 0.82, w * 0.45, h * 0.12));
}

QByteArray encode(const QImage &image, const char *format, int quality, QString *error)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (quality >= 0)
        writer.setQuality(quality);
    if (!writer.write(image)) {
        *error = QStringLiteral("cannot write %1: %2").arg(QString::fromLatin1(format), writer.errorString());
        return {};
    }
    return bytes;
}

} // namespace

namespace Artwork {

QByteArray icon(const QString &source, int number, QString *error)
{
    QImage image(kIconSize, kIconSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        if (source.isEmpty())
            drawIconPlaceholder(painter, number);
        else if (!drawSource(painter, source, QRectF(0, 0, kIconSize, kIconSize), false, error))
            return {};
    }
    return encode(image, "ico", -1, error);
}

QByteArray picture(const QString &source, int number, QString *error)
{
    QImage image(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        if (source.isEmpty())
            drawPicturePlaceholder(painter, number);
        else if (!drawSource(painter, source, QRectF(0, 0, kPictureWidth, kPictureHeight), true, error))
            return {};
    }
    return encode(image, "jpeg", kJpegQuality, error);
}

} // namespace Artwork
