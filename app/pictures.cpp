/*
 * Draws every picture of the main window with QPainter at run time. Each drawing function paints
 * on a 16- or 32-unit logical grid. Render scales that grid onto a transparent square image of the
 * requested pixel size. The public functions render on first use and keep the results in one
 * static PictureCache, which a Qt post routine empties when the application object goes.
 */
#include "app/pictures.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>
#include <QtMath>
#include <array>
#include <initializer_list>
#include <map>
#include <utility>

namespace morvex {
namespace {

// One small flat palette for every picture.
constexpr QRgb kInk = 0xff34434d;
constexpr QRgb kPaper = 0xffffffff;
constexpr QRgb kPaperShade = 0xffdfe6eb;
constexpr QRgb kLine = 0xff8a9ba7;
constexpr QRgb kBlue = 0xff2f80d1;
constexpr QRgb kBlueDark = 0xff1c5a99;
constexpr QRgb kBlueLight = 0xffa5d0f3;
constexpr QRgb kGreen = 0xff2e9d4e;
constexpr QRgb kGreenDark = 0xff1d6e35;
constexpr QRgb kRed = 0xffd9463c;
constexpr QRgb kRedDark = 0xff9e2b23;
constexpr QRgb kAmber = 0xfff2b33f;
constexpr QRgb kAmberDark = 0xffae7212;
constexpr QRgb kAmberLight = 0xfffad88c;
constexpr QRgb kSteel = 0xff5f717d;

// Logical side of the command pictures; their icons also carry a rendering at twice this side.
constexpr int kCommandSide = 16;
constexpr int kGroupSide = 32;

using Drawing = void (*)(QPainter&);

// Geometry below is in logical pixels. Filled rectangles sit on whole pixels; one-pixel
// outlines run half a pixel inside a shape's edges so that they cover whole pixels at 1x.

QPainterPath Polygon(std::initializer_list<QPointF> points) {
  QPainterPath path;
  path.addPolygon(QPolygonF(points));
  // closeSubpath adds the edge from the last point back to the first, so a pen outline includes
  // that side too.
  path.closeSubpath();
  return path;
}

QPainterPath Circle(QPointF centre, qreal radius) {
  QPainterPath path;
  path.addEllipse(centre, radius, radius);
  return path;
}

QPainterPath Arc(QPointF centre, qreal radius, qreal startDegrees, qreal sweepDegrees) {
  const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
  QPainterPath path;
  // arcMoveTo starts the path on the circle at startDegrees, so the path holds the arc alone, with
  // no line from the origin.
  path.arcMoveTo(box, startDegrees);
  path.arcTo(box, startDegrees, sweepDegrees);
  return path;
}

void Fill(QPainter& p, qreal x, qreal y, qreal w, qreal h, QRgb color) {
  p.fillRect(QRectF(x, y, w, h), QColor(color));
}

void FillPath(QPainter& p, const QPainterPath& path, QRgb color) {
  p.fillPath(path, QColor(color));
}

void FillAndOutline(QPainter& p, const QPainterPath& path, QRgb fill, QRgb line) {
  // A one-pixel pen with flat caps and mitre joins keeps the corners of a polygon outline sharp.
  p.setPen(QPen(QColor(line), 1.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
  p.setBrush(QColor(fill));
  p.drawPath(path);
}

void Box(QPainter& p, QRectF edges, QRgb fill, QRgb line, qreal radius = 0) {
  QPainterPath path;
  // The half-pixel inset keeps the outline within `edges`: QRectF(2,2,12,12) is outlined along 2.5
  // to 13.5, which covers pixels 2 to 13.
  path.addRoundedRect(edges.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
  FillAndOutline(p, path, fill, line);
}

void Disc(QPainter& p, QRectF edges, QRgb fill, QRgb line) {
  QPainterPath path;
  path.addEllipse(edges.adjusted(0.5, 0.5, -0.5, -0.5));
  FillAndOutline(p, path, fill, line);
}

void Stroke(QPainter& p, const QPainterPath& path, QRgb color, qreal width,
            Qt::PenCapStyle cap = Qt::RoundCap) {
  p.setPen(QPen(QColor(color), width, Qt::SolidLine, cap, Qt::RoundJoin));
  // With no brush, an open path such as an arc is only stroked and never filled as a closed
  // region.
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
}

// --- Command pictures, 16 x 16 ---

// A sheet of paper with a folded corner, left of centre so that a badge fits beside it.
void Page(QPainter& p) {
  // The sheet spans x 1 to 11, and the badge is drawn over its lower right afterwards.
  FillAndOutline(p, Polygon({{1.5, 1.5}, {7.5, 1.5}, {10.5, 4.5}, {10.5, 14.5}, {1.5, 14.5}}),
                 kPaper, kInk);
  FillAndOutline(p, Polygon({{7.5, 1.5}, {7.5, 4.5}, {10.5, 4.5}}), kPaperShade, kInk);
}

// A round badge in the lower right corner, with a plus or a minus.
void Badge(QPainter& p, QRgb fill, QRgb line, bool plus) {
  Disc(p, QRectF(6, 6, 10, 10), fill, line);
  // A 6x2 bar centred on the disc's centre (11,11) is the minus; the plus adds a 2x6 bar across
  // it.
  Fill(p, 8, 10, 6, 2, kPaper);
  if (plus) Fill(p, 10, 8, 2, 6, kPaper);
}

void DrawAddFiles(QPainter& p) {
  Page(p);
  FillPath(p, Polygon({{3, 3}, {3, 9}, {7, 6}}), kBlue);
  Badge(p, kGreen, kGreenDark, true);
}

void DrawRemoveFromList(QPainter& p) {
  Page(p);
  Fill(p, 3, 4, 4, 1, kLine);
  Fill(p, 3, 6, 6, 1, kLine);
  Fill(p, 3, 8, 3, 1, kLine);
  Fill(p, 3, 10, 2, 1, kLine);
  Badge(p, kRed, kRedDark, false);
}

void DrawSaveScript(QPainter& p) {
  FillAndOutline(p, Polygon({{1.5, 1.5}, {12.5, 1.5}, {14.5, 3.5}, {14.5, 14.5}, {1.5, 14.5}}),
                 kBlue, kBlueDark);
  Fill(p, 4, 2, 7, 4, kPaperShade);
  Fill(p, 8, 3, 2, 2, kSteel);
  Fill(p, 3, 7, 10, 7, kPaper);
  // At 1x a diagonal stroke smears, so the prompt's ">" is set pixel by pixel there.
  if (p.worldTransform().m11() < 1.5) {
    // Five pixels step right twice and back, making a chevron from (4,8) to (4,12) with its point
    // at (6,10).
    for (const auto& [x, y] : {std::pair{4, 8}, {5, 9}, {6, 10}, {5, 11}, {4, 12}}) {
      Fill(p, x, y, 1, 1, kInk);
    }
  } else {
    QPainterPath prompt;
    prompt.moveTo(4.5, 8.5);
    prompt.lineTo(6.5, 10.5);
    prompt.lineTo(4.5, 12.5);
    Stroke(p, prompt, kInk, 1, Qt::SquareCap);
  }
  Fill(p, 8, 12, 3, 1, kInk);
}

void DrawConvert(QPainter& p) {
  FillAndOutline(p, Polygon({{3.5, 1.5}, {14.5, 8}, {3.5, 14.5}}), kGreen, kGreenDark);
}

void DrawAbort(QPainter& p) {
  Box(p, QRectF(2, 2, 12, 12), kRed, kRedDark, 2);
}

void DrawPause(QPainter& p) {
  Box(p, QRectF(2.5, 1.5, 4, 13), kAmber, kAmberDark);
  Box(p, QRectF(9.5, 1.5, 4, 13), kAmber, kAmberDark);
}

QPainterPath Gear(QPointF centre, qreal bodyRadius, qreal toothReach, qreal toothWidth,
                  qreal holeRadius) {
  // The gear is a body circle united with eight teeth at 45-degree steps; the hole is cut out
  // last.
  QPainterPath gear = Circle(centre, bodyRadius);
  for (int i = 0; i < 8; ++i) {
    QPainterPath tooth;
    // The tooth is built about the origin, running from the centre up to toothReach. The transform
    // rotates it first and then moves it onto the centre, so every tooth points outward from the
    // gear's centre.
    tooth.addRect(-toothWidth / 2, -toothReach, toothWidth, toothReach);
    QTransform turn;
    turn.translate(centre.x(), centre.y());
    turn.rotate(45.0 * i);
    gear = gear.united(turn.map(tooth));
  }
  return gear.subtracted(Circle(centre, holeRadius));
}

void DrawSettings(QPainter& p) {
  // Body radius 5 at (8,8) with teeth reaching 7.5, so each tooth sticks 2.5 past the body. The
  // tips span 0.5 to 15.5, inside the 16-unit square.
  FillPath(p, Gear({8, 8}, 5, 7.5, 3, 2), kSteel);
}

void DrawAbout(QPainter& p) {
  // A 2x2 dot over a 2x5 stem, both spanning x 7 to 9, which centres them on the disc's centre
  // line at x 8.
  Disc(p, QRectF(1, 1, 14, 14), kBlue, kBlueDark);
  Fill(p, 7, 4, 2, 2, kPaper);
  Fill(p, 7, 7, 2, 5, kPaper);
}

void DrawExit(QPainter& p) {
  Box(p, QRectF(1, 1, 9, 14), kAmber, kAmberDark);
  Fill(p, 3, 8, 1, 1, kAmberDark);
  Fill(p, 6, 7, 5, 2, kRed);
  // The red bar and the triangle form one arrow pointing right out of the amber box, with its tip
  // at (15,8).
  FillPath(p, Polygon({{10, 3}, {15, 8}, {10, 13}}), kRed);
}

// The two letters "ff" as pixel strokes, so they need no font.
void DoubleF(QPainter& p, qreal x, qreal y, QRgb color) {
  // Both letters use one pattern, the second moved 3 right: a stem 6 high at left+1, a 2-wide hook
  // on top and a 3-wide crossbar at y+2.
  for (const qreal left : {x, x + 3}) {
    Fill(p, left + 1, y + 1, 1, 6, color);
    Fill(p, left + 2, y, 2, 1, color);
    Fill(p, left, y + 2, 3, 1, color);
  }
}

void DrawConverterVersion(QPainter& p) {
  // A five-sided shape with its point at (1,8); a white hole near the point and "ff" are set on
  // it.
  FillAndOutline(p, Polygon({{1, 8}, {5.5, 2.5}, {14.5, 2.5}, {14.5, 13.5}, {5.5, 13.5}}), kSteel,
                 kInk);
  FillPath(p, Circle({5, 8}, 1.2), kPaper);
  DoubleF(p, 7, 5, kPaper);
}

// CommandPicture indexes this table by slot, so its order must match the slot list in the header.
// Reordering it changes which picture each command shows.
constexpr std::array<Drawing, kCommandPictureCount> kCommandDrawings = {
    DrawAddFiles, DrawRemoveFromList, DrawSaveScript, DrawConvert,          DrawAbort,
    DrawSettings, DrawAbout,          DrawExit,       DrawConverterVersion, DrawPause};

// --- Group-box pictures, 32 x 32 ---

void DrawVideoCodec(QPainter& p) {
  Box(p, QRectF(2, 6, 28, 20), kInk, kInk, 2);
  // Light 2x2 holes run along the top and bottom of the dark strip, at x 5, 9, 13, 17, 21 and 25.
  for (int x = 5; x <= 25; x += 4) {
    Fill(p, x, 8, 2, 2, kPaperShade);
    Fill(p, x, 22, 2, 2, kPaperShade);
  }
  // Each of the two panes is a light 10x8 rectangle with a blue jagged shape along its bottom
  // edge.
  for (const qreal left : {5.0, 17.0}) {
    Fill(p, left, 12, 10, 8, kBlueLight);
    FillPath(
        p, Polygon({{left, 20}, {left + 4, 15}, {left + 7, 18}, {left + 10, 16}, {left + 10, 20}}),
        kBlue);
  }
}

void DrawAudioCodec(QPainter& p) {
  FillPath(p, Polygon({{5, 12}, {10, 12}, {17, 6}, {17, 26}, {10, 20}, {5, 20}}), kInk);
  // Both arcs are centred at (16,16) and open to the right: radius 6 over 90 degrees, and radius
  // 11 over 100 degrees.
  Stroke(p, Arc({16, 16}, 6, -45, 90), kBlue, 2.5);
  Stroke(p, Arc({16, 16}, 11, -50, 100), kBlue, 2.5);
}

void DrawSizeBitrate(QPainter& p) {
  const QPointF centre(16, 21);
  // Three 4-wide arcs of radius 12 about (16,21) sweep clockwise to make a half-circle dial: green
  // from 180 to 118 degrees, amber from 118 to 62, and red from 62 to 0.
  Stroke(p, Arc(centre, 12, 180, -62), kGreen, 4, Qt::FlatCap);
  Stroke(p, Arc(centre, 12, 118, -56), kAmber, 4, Qt::FlatCap);
  Stroke(p, Arc(centre, 12, 62, -62), kRed, 4, Qt::FlatCap);
  QPainterPath needle;
  needle.moveTo(centre);
  // The needle is 8 long at 40 degrees above the horizontal and ends near (22.1, 15.9). The sine
  // is subtracted because screen y grows downward.
  needle.lineTo(centre.x() + 8 * qCos(qDegreesToRadians(40.0)),
                centre.y() - 8 * qSin(qDegreesToRadians(40.0)));
  Stroke(p, needle, kInk, 2);
  // The hub disc spans 13 to 19 by 18 to 24, which centres it on (16,21) over the needle's root.
  Disc(p, QRectF(13, 18, 6, 6), kInk, kInk);
  Fill(p, 3, 25, 26, 2, kInk);
}

void DrawContainer(QPainter& p) {
  Box(p, QRectF(5, 12, 22, 16), kAmber, kAmberDark);
  Box(p, QRectF(3, 7, 26, 6), kAmberLight, kAmberDark);
  Fill(p, 14, 8, 4, 4, kPaper);
  Fill(p, 14, 13, 4, 5, kAmberLight);
  Box(p, QRectF(19, 20, 6, 5), kPaper, kAmberDark);
}

void DrawOutputFolder(QPainter& p) {
  FillAndOutline(
      p, Polygon({{3.5, 6.5}, {12.5, 6.5}, {15.5, 9.5}, {28.5, 9.5}, {28.5, 26.5}, {3.5, 26.5}}),
      kAmber, kAmberDark);
  // The front panel is drawn over the back's lower part, from y 12 down.
  Box(p, QRectF(3, 12, 26, 15), kAmberLight, kAmberDark);
  Fill(p, 9, 18, 8, 3, kGreen);
  FillPath(p, Polygon({{16, 14}, {23, 19.5}, {16, 25}}), kGreen);
}

void DrawEndAction(QPainter& p) {
  const QPointF centre(15.5, 17.5);
  // Starting at 60 degrees and sweeping 300 clockwise ends the arc at 120 degrees. That leaves a
  // 60-degree gap at the top, where the bar stands.
  Stroke(p, Arc(centre, 10, 60, -300), kRed, 3.5);
  QPainterPath bar;
  bar.moveTo(15.5, 5);
  bar.lineTo(15.5, 15);
  Stroke(p, bar, kRed, 3.5);
}

// GroupPicturePixmap indexes this table by the GroupPicture value, so its order must follow the
// enum's.
constexpr std::array<Drawing, 6> kGroupDrawings = {DrawVideoCodec,   DrawAudioCodec,
                                                   DrawSizeBitrate,  DrawContainer,
                                                   DrawOutputFolder, DrawEndAction};

// --- Application icon ---

// The mark: a film frame on a blue tile with a conversion arrow leaving it. Small sizes get
// a simpler drawing on a 16-pixel grid; larger ones a finer one on a 32-pixel grid.
void DrawSmallMark(QPainter& p) {
  Box(p, QRectF(0, 0, 16, 16), kBlue, kBlueDark, 3);
  Fill(p, 2, 4, 6, 8, kPaper);
  FillPath(p, Polygon({{3.5, 6}, {3.5, 10}, {6.5, 8}}), kBlue);
  FillPath(p, Polygon({{8, 6}, {10, 6}, {10, 3}, {15, 8}, {10, 13}, {10, 10}, {8, 10}}), kAmber);
}

void DrawLargeMark(QPainter& p) {
  // The tile's rim stays a pixel or three wide at any size instead of growing with the icon.
  const qreal scale = p.worldTransform().m11();
  // rim is a whole number of device pixels, at least one, converted back to logical units. At 64
  // pixels (scale 2), 0.8 rounds to 1 pixel, which is 0.5 units. At 256 pixels (scale 8), 3.2
  // rounds to 3 pixels, which is 0.375 units.
  const qreal rim = qMax(1, qRound(scale * 0.4)) / scale;
  QPainterPath tile;
  // The inset is half the rim, so the pen's full width stays inside the 1 to 31 square.
  tile.addRoundedRect(QRectF(1, 1, 30, 30).adjusted(rim / 2, rim / 2, -rim / 2, -rim / 2), 7, 7);
  p.setPen(QPen(QColor(kBlueDark), rim));
  p.setBrush(QColor(kBlue));
  p.drawPath(tile);

  QPainterPath frame;
  frame.addRoundedRect(QRectF(4, 8, 17, 16), 1.5, 1.5);
  FillPath(p, frame, kPaper);
  // Holes at x 6, 10, 14 and 18 along the top and bottom of the white frame.
  for (int x = 6; x <= 18; x += 4) {
    Fill(p, x, 10, 2, 2, kBlue);
    Fill(p, x, 20, 2, 2, kBlue);
  }
  Fill(p, 6, 13, 13, 6, kBlueLight);
  FillPath(p, Polygon({{10, 13.5}, {10, 18.5}, {14, 16}}), kBlue);

  // The arrow is drawn twice: first a larger blue one, then a smaller amber one inside it. The
  // blue shows as a border where the arrow overlaps the frame.
  FillPath(
      p,
      Polygon({{16.5, 12}, {20.5, 12}, {20.5, 7}, {29.5, 16}, {20.5, 25}, {20.5, 20}, {16.5, 20}}),
      kBlue);
  FillPath(
      p,
      Polygon({{18, 13.5}, {22, 13.5}, {22, 10.5}, {27.5, 16}, {22, 21.5}, {22, 18.5}, {18, 18.5}}),
      kAmber);
}

QImage Render(Drawing draw, int logicalSide, int pixelSide) {
  // Premultiplied ARGB, filled transparent, so whatever the drawing leaves untouched stays
  // see-through.
  QImage image(pixelSide, pixelSide, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // Maps the logical grid onto the image. A 16-unit drawing rendered into 32 pixels gets scale 2,
  // which the drawings read back through worldTransform().m11().
  const qreal scale = qreal(pixelSide) / logicalSide;
  painter.scale(scale, scale);
  draw(painter);
  return image;
}

// Rendered pictures live until the application object goes, because pixmaps must not
// outlive it; a later application object renders them afresh.
struct PictureCache {
  std::array<QIcon, kCommandPictureCount> commands;
  std::map<std::pair<int, int>, QPixmap> groups;  // (picture, ratio in hundredths)
  QIcon application;
  bool cleanupRegistered = false;
};

PictureCache& Cache() {
  static PictureCache cache;
  if (!cache.cleanupRegistered) {
    cache.cleanupRegistered = true;
    // When the application object is destroyed, the post routine swaps in a fresh, empty cache.
    // The fresh cache's flag is false, so the first use under a later application object registers
    // the routine again.
    qAddPostRoutine([] { Cache() = PictureCache(); });
  }
  return cache;
}

}  // namespace

QIcon CommandPicture(int slot) {
  if (slot < 0 || slot >= kCommandPictureCount) return QIcon();
  QIcon& icon = Cache().commands[static_cast<std::size_t>(slot)];
  // A null icon means the slot is not rendered yet. It then gets 16- and 32-pixel images of the
  // same drawing.
  if (icon.isNull()) {
    const Drawing draw = kCommandDrawings[static_cast<std::size_t>(slot)];
    for (const int side : {kCommandSide, 2 * kCommandSide}) {
      icon.addPixmap(QPixmap::fromImage(Render(draw, kCommandSide, side)));
    }
  }
  return icon;
}

QPixmap GroupPicturePixmap(GroupPicture which, qreal devicePixelRatio) {
  const int index = static_cast<int>(which);
  if (index < 0 || index >= static_cast<int>(kGroupDrawings.size())) return QPixmap();
  // A ratio of zero or below is treated as 1.
  const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
  // The key holds the ratio in hundredths: SizeBitrate at ratio 1.5 is stored under (2, 150).
  QPixmap& pixmap = Cache().groups[{index, qRound(ratio * 100)}];
  if (pixmap.isNull()) {
    pixmap = QPixmap::fromImage(Render(kGroupDrawings[static_cast<std::size_t>(index)], kGroupSide,
                                       qCeil(kGroupSide * ratio)));
    pixmap.setDevicePixelRatio(ratio);
  }
  return pixmap;
}

QIcon ApplicationIcon() {
  QIcon& icon = Cache().application;
  if (icon.isNull()) {
    // Sides below 32 use the 16-unit small mark, so 16 and 24 are drawn at scales 1 and 1.5. Sides
    // of 32 and up use the 32-unit large mark, at scales 1 to 8.
    for (const int side : {16, 24, 32, 48, 64, 128, 256}) {
      const bool small = side < 32;
      icon.addPixmap(
          QPixmap::fromImage(Render(small ? DrawSmallMark : DrawLargeMark, small ? 16 : 32, side)));
    }
  }
  return icon;
}

}  // namespace morvex
