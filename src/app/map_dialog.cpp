/*
 * Shows waypoints on a map that can be zoomed and panned, beside a list that puts the flagged ones
 * first. MapView keeps the drawing in map coordinates and draws it through a centre and a scale in
 * pixels per map unit; wheel, keys, dragging and Highlight change these two and ask for a repaint.
 * Until the user moves the map, or a chosen point has to be brought into view, each resize fits
 * the whole view again. MapDialog builds the drawing and the list from the same points, and a
 * selected row reaches the map as an index into them.
 */
#include "map_dialog.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace zentrip {
namespace {

constexpr double kZoomStep = 1.25;
constexpr double kWheelZoomPerEighthDegree = 1.0015;  // 1.2 a notch of 15 degrees
constexpr double kPanShare = 0.1;                     // of the map's size, an arrow key
constexpr double kMostPixelsADegree = 20000;          // about 5 m a pixel
constexpr double kHoverPixels = 6;
constexpr double kHighlightRadius = 9;
constexpr int kVisibleMargin = 16;  // a chosen point nearer the edge is brought to the middle
constexpr int kItemPoint = Qt::UserRole;

QColor Colour(const char* hex) {
    return QColor(QString::fromLatin1(hex));
}
QString Text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// Puts all rings into one path so that the odd-even rule works across them: a ring inside another,
// such as a lake, becomes a hole. Empty rings are skipped because front() needs an element.
QPainterPath LandPath(const map::MapDrawing& drawing) {
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    for (const std::vector<map::MapPosition>& ring : drawing.land) {
        if (ring.empty()) continue;
        path.moveTo(ring.front().x, ring.front().y);
        for (const map::MapPosition& p : ring) path.lineTo(p.x, p.y);
        path.closeSubpath();
    }
    return path;
}

QPainterPath GraticulePath(const map::MapDrawing& drawing) {
    QPainterPath path;
    for (const map::MapLine& line : drawing.graticule) {
        path.moveTo(line.from.x, line.from.y);
        path.lineTo(line.to.x, line.to.y);
    }
    return path;
}

}  // namespace

// land_ and graticule_ are built from drawing_, since the parameter has been moved from by then.
// Members are initialised in the order of their declaration, so drawing_ must be declared before
// both.
MapView::MapView(map::MapDrawing drawing, QWidget* parent)
    : QWidget(parent),
      drawing_(std::move(drawing)),
      land_(LandPath(drawing_)),
      graticule_(GraticulePath(drawing_)) {
    setObjectName(QStringLiteral("MapView"));
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(240, 160);
    setAccessibleName(QStringLiteral("Map of the waypoints"));
    setAccessibleDescription(
        QStringLiteral("The wheel or + and - zoom; dragging or the arrow keys pan."));
    ShowWholeView();
}

QPointF MapView::ScreenOf(map::MapPosition at) const {
    // The centre falls on the middle of the widget. In a widget 800 pixels wide with centre_.x 10
    // and scale 4, map x 15 lands at (15 - 10) * 4 + 400 = 420.
    return {(at.x - centre_.x) * scale_ + width() / 2.0,
            (at.y - centre_.y) * scale_ + height() / 2.0};
}

map::MapPosition MapView::MapOf(QPointF screen) const {
    // The exact inverse of ScreenOf; it divides by the scale, which must therefore not be zero.
    return {(screen.x() - width() / 2.0) / scale_ + centre_.x,
            (screen.y() - height() / 2.0) / scale_ + centre_.y};
}

void MapView::ShowWholeView() {
    const map::MapRect& view = drawing_.view;
    centre_ = {view.left + view.width / 2, view.top + view.height / 2};
    // The smaller ratio makes both sides fit. A view of 100 by 80 in a widget of 800 by 400 gives
    // min(8, 5) = 5, with room to spare left and right.
    scale_ = std::min(width() / view.width, height() / view.height);
    update();
}

void MapView::Zoom(double factor, QPointF screen) {
    // Must be taken with the old scale and centre. Example across 800 pixels, with centre 0, scale
    // 2 and the pointer at 600: the fixed x is 200 / 2 = 100. A factor of 1.25 makes the scale 2.5
    // and the centre 100 - 200 / 2.5 = 20, and (100 - 20) * 2.5 + 400 is 600 again.
    const map::MapPosition fixed = MapOf(screen);
    // The farthest zoom out shows 720 by 360 map units whole: 1440 by 540 pixels give min(2, 1.5)
    // = 1.5. It depends on the widget's size, so it is worked out at each zoom.
    const double least = std::min(width() / 720.0, height() / 360.0);
    scale_ = std::clamp(scale_ * factor, least, kMostPixelsADegree);
    // The same map position under `screen` again.
    centre_ = {fixed.x - (screen.x() - width() / 2.0) / scale_,
               fixed.y - (screen.y() - height() / 2.0) / scale_};
    update();
}

void MapView::ZoomIn() {
    Zoom(kZoomStep, rect().center());
}
void MapView::ZoomOut() {
    Zoom(1 / kZoomStep, rect().center());
}

void MapView::Pan(QPointF pixels) {
    // The centre moves against the drag, so the map follows the pointer. At scale 5, a drag of 50
    // pixels to the right lowers centre_.x by 10.
    centre_ = {centre_.x - pixels.x() / scale_, centre_.y - pixels.y() / scale_};
    update();
}

// `point` is compared with each dot's own point number, not with its place in the dots. A point
// without a dot is remembered but moves nothing. The scale stays as it is, and a dot well inside
// the widget leaves the map where it was.
void MapView::Highlight(std::size_t point) {
    highlighted_ = point;
    const auto dot = std::find_if(drawing_.dots.begin(), drawing_.dots.end(),
                                  [point](const map::MapDot& d) { return d.point == point; });
    if (dot != drawing_.dots.end() &&
        !rect()
             .adjusted(kVisibleMargin, kVisibleMargin, -kVisibleMargin, -kVisibleMargin)
             .contains(ScreenOf(dot->at).toPoint())) {
        centre_ = dot->at;
        // Keeps a later resize from fitting the whole view again and losing the chosen point.
        userMoved_ = true;
    }
    update();
}

const map::MapDot* MapView::DotAt(QPointF screen) const {
    const map::MapDot* nearest = nullptr;
    // Compares squared distances, so no root is needed: 3 pixels across and 4 down give 25, within
    // the limit of 36. The limit is in screen pixels, so zooming does not change how near the
    // pointer must be.
    double best = kHoverPixels * kHoverPixels;
    for (const map::MapDot& dot : drawing_.dots) {
        const QPointF d = ScreenOf(dot.at) - screen;
        const double squared = QPointF::dotProduct(d, d);
        // The later dot is drawn on top, so it wins a tie.
        if (squared <= best) {
            best = squared;
            nearest = &dot;
        }
    }
    return nearest;
}

QString MapView::TooltipAt(QPointF screen) const {
    const map::MapDot* dot = DotAt(screen);
    return dot ? Text(dot->tooltip) : QString();
}

void MapView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Colour(map::kMapColours.sea));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.save();
    // These three steps make the same transformation as ScreenOf, so the land lines up with the
    // dots placed below. A change to one must be made to the other.
    painter.translate(width() / 2.0, height() / 2.0);
    painter.scale(scale_, scale_);
    painter.translate(-centre_.x, -centre_.y);
    QPen coast(Colour(map::kMapColours.coast), 0.6);
    // A cosmetic pen keeps its width in pixels; otherwise the scale would thicken the coast as the
    // map is enlarged.
    coast.setCosmetic(true);
    painter.setPen(coast);
    painter.setBrush(Colour(map::kMapColours.land));
    painter.drawPath(land_);
    QColor lines = Colour(map::kMapColours.graticule);
    lines.setAlphaF(0.35f);
    QPen graticule(lines, 0.5);
    graticule.setCosmetic(true);
    painter.setPen(graticule);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(graticule_);
    // Back to pixel coordinates, so labels, dots and legend keep their size at every zoom.
    painter.restore();
    PaintGraticuleLabels(painter);

    painter.setPen(QPen(Colour(map::kMapColours.dotEdge), 0.8));
    // Ten pixels wider on each side than the widget, so a dot whose centre lies just outside still
    // shows the part that reaches in.
    const QRectF shown = QRectF(rect()).adjusted(-10, -10, 10, 10);
    for (const map::MapDot& dot : drawing_.dots) {
        const QPointF at = ScreenOf(dot.at);
        if (!shown.contains(at)) continue;
        const double radius = dot.flagged ? map::kFlaggedDotRadius : map::kDotRadius;
        painter.setBrush(Colour(dot.flagged ? map::kMapColours.flaggedDot : map::kMapColours.dot));
        painter.drawEllipse(at, radius, radius);
        if (highlighted_ == dot.point) {
            painter.save();
            painter.setBrush(Qt::NoBrush);
            // A 4 pixel ring under a 2 pixel ring of the same radius leaves a 1 pixel edge on both
            // sides, which sets the highlight off from the map.
            painter.setPen(QPen(Colour(map::kMapColours.dotEdge), 4));
            painter.drawEllipse(at, kHighlightRadius, kHighlightRadius);
            painter.setPen(QPen(Colour(map::kMapColours.highlight), 2));
            painter.drawEllipse(at, kHighlightRadius, kHighlightRadius);
            painter.restore();
        }
    }
    PaintLegend(painter);
}

// Each graticule line's degrees at its top or left end, or at the widget's
// edge when that end is out of sight, as the SVG map has them.
void MapView::PaintGraticuleLabels(QPainter& painter) const {
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    painter.setFont(small);
    painter.setPen(Colour(map::kMapColours.graticule));
    const int ascent = QFontMetrics(small).ascent();
    for (const map::MapLine& line : drawing_.graticule) {
        // Lines with the same x at both ends are taken as meridians and labelled at the top, the
        // others at the left. The comparison is exact, so both ends must hold the same value.
        const bool meridian = line.from.x == line.to.x;
        const QPointF at = ScreenOf(line.from);
        // drawText places text by its baseline, hence the ascent. A meridian that starts at y =
        // -30 is labelled as if it started at 0.
        const QPointF place = meridian ? QPointF(at.x() + 2, std::max(0.0, at.y()) + ascent + 1)
                                       : QPointF(std::max(0.0, at.x()) + 2, at.y() - 2);
        if (rect().contains(place.toPoint())) painter.drawText(place, Text(line.label));
    }
    // PaintLegend measures its rows with the widget's font, so the painter must have that font
    // again.
    painter.setFont(font());
}

// The legend in the lower left corner, on a box of its own colour.
void MapView::PaintLegend(QPainter& painter) const {
    const QFontMetrics metrics(font());
    const int row = std::max(18, metrics.height() + 4);
    int widest = 0;
    for (const map::MapLegendEntry& entry : drawing_.legend) {
        widest = std::max(widest, metrics.horizontalAdvance(Text(entry.text)));
    }
    const int rows = static_cast<int>(drawing_.legend.size());
    // Three entries with 18 pixel rows give a box 62 pixels high whose top is at height() - 70,
    // which leaves 8 pixels below it. The width holds 24 for the dot and widest + 12 for the text,
    // with 4 to spare.
    const QRect box(8, height() - 8 - rows * row - 8, widest + 40, rows * row + 8);
    QColor back = Colour(map::kMapColours.legendBack);
    back.setAlphaF(0.85f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(back);
    painter.drawRect(box);
    int y = box.top() + 4;
    for (const map::MapLegendEntry& entry : drawing_.legend) {
        const double radius = entry.flagged ? map::kFlaggedDotRadius : map::kDotRadius;
        painter.setPen(Qt::NoPen);
        painter.setBrush(
            Colour(entry.flagged ? map::kMapColours.flaggedDot : map::kMapColours.dot));
        painter.drawEllipse(QPointF(box.left() + 12, y + row / 2.0), radius, radius);
        painter.setPen(Colour(map::kMapColours.legendText));
        painter.drawText(QRect(box.left() + 24, y, widest + 12, row), Qt::AlignVCenter,
                         Text(entry.text));
        y += row;
    }
}

void MapView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A zero width or height would make the scale 0, and MapOf and Pan divide by it.
    if (!userMoved_ && width() > 0 && height() > 0) ShowWholeView();
}

void MapView::wheelEvent(QWheelEvent* event) {
    userMoved_ = true;
    // One notch gives an angle of 120 and a factor of about 1.2, a notch back about 0.83; finer
    // devices send smaller angles and zoom smoothly. The map position under the pointer stays in
    // place.
    Zoom(std::pow(kWheelZoomPerEighthDegree, event->angleDelta().y()), event->position());
    event->accept();
}

void MapView::keyPressEvent(QKeyEvent* event) {
    userMoved_ = true;
    const double across = kPanShare * width();
    const double down = kPanShare * height();
    switch (event->key()) {
        case Qt::Key_Plus:
        // On many keyboards plus shares a key with equals, so zooming in works without Shift.
        case Qt::Key_Equal:
            ZoomIn();
            break;
        case Qt::Key_Minus:
            ZoomOut();
            break;
        case Qt::Key_Left:
            // The key moves the view and so the map goes the other way: Left in a widget 800
            // pixels wide shifts the map 80 pixels to the right.
            Pan({across, 0});
            break;
        case Qt::Key_Right:
            Pan({-across, 0});
            break;
        case Qt::Key_Up:
            Pan({0, down});
            break;
        case Qt::Key_Down:
            Pan({0, -down});
            break;
        default:
            // Left to the base class, which ignores unknown keys, so Esc can travel on to the
            // dialog and close it.
            QWidget::keyPressEvent(event);
            return;
    }
    event->accept();
}

void MapView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    userMoved_ = true;
    // dragFrom_ also serves as the sign that a drag is going on: it is set here and emptied on
    // release, and moves without it go to the base class.
    dragFrom_ = event->position();
    setCursor(Qt::ClosedHandCursor);
}

void MapView::mouseMoveEvent(QMouseEvent* event) {
    if (!dragFrom_) return QWidget::mouseMoveEvent(event);
    Pan(event->position() - *dragFrom_);
    // Moved along with each step, because Pan adds up; measuring from the start of the drag would
    // count the earlier steps again.
    dragFrom_ = event->position();
}

void MapView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !dragFrom_) return QWidget::mouseReleaseEvent(event);
    dragFrom_.reset();
    unsetCursor();
}

// Tooltips are answered here because they depend on the dot under the pointer. Away from a dot an
// old tip is hidden and the event ignored.
bool MapView::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QWidget::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QString tip = TooltipAt(help->pos());
    if (tip.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
    } else {
        QToolTip::showText(help->globalPos(), tip, this);
    }
    return true;
}

MapDialog::MapDialog(std::span<const map::MapPoint> points,
                     std::span<const map::MapFinding> findings, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("Form_Map"));
    setWindowTitle(QStringLiteral("Map of the waypoints"));
    setAccessibleName(windowTitle());
    view_ = new MapView(map::MakeMapDrawing(points, findings), this);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("List_Waypoints"));
    list_->setAccessibleName(QStringLiteral("Waypoints, those probably in the wrong place first"));
    list_->setWordWrap(true);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setMinimumWidth(260);

    // The flagged points first, each with its warning, in red (a lighter red
    // on a dark list); then the others.
    const QColor flaggedText = palette().color(QPalette::Base).lightness() < 128
                                   ? QColor(QStringLiteral("#f87171"))
                                   : Colour(map::kMapColours.flaggedDot);
    // Marks the points listed by the first loop so that the second one leaves them out. A point
    // with two findings gets two rows, one for each warning.
    std::vector<bool> flagged(points.size(), false);
    for (const map::MapFinding& finding : findings) {
        // at() throws for a finding whose point is out of range, before the unchecked
        // points[finding.point] is reached.
        flagged.at(finding.point) = true;
        auto* item = new QListWidgetItem(
            Text(map::MapFindingText(points[finding.point], finding.problem)), list_);
        // Flagged points come first, so a row number says nothing about the point's index; each
        // item carries the index for ShowChosen.
        item->setData(kItemPoint, static_cast<qulonglong>(finding.point));
        item->setForeground(flaggedText);
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (flagged[i]) continue;
        auto* item = new QListWidgetItem(
            Text(map::PlaceText(points[i]) + ": " + map::MapCoordinatesText(points[i])), list_);
        item->setData(kItemPoint, static_cast<qulonglong>(i));
    }
    // Connected after the list is filled, so building it cannot move the map.
    connect(list_, &QListWidget::currentRowChanged, this, &MapDialog::ShowChosen);

    auto* listLabel = new QLabel(QStringLiteral("&Waypoints:"), this);
    listLabel->setBuddy(list_);
    auto* hint = new QLabel(
        QStringLiteral("Wheel or + and \u2212 zoom; drag or the arrow keys pan. Esc closes."),
        this);
    auto* side = new QVBoxLayout;
    side->addWidget(listLabel);
    side->addWidget(list_, 1);
    auto* mapSide = new QVBoxLayout;
    mapSide->addWidget(view_, 1);
    mapSide->addWidget(hint);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(mapSide, 3);
    layout->addLayout(side, 2);
    setTabOrder(view_, list_);
    // The map starts with the focus, so its zoom and arrow keys work at once.
    view_->setFocus();
    resize(1100, 560);
}

void MapDialog::ShowChosen(int row) {
    // The row is -1 when the list has no current item, and item() would then return null.
    if (row < 0) return;
    view_->Highlight(list_->item(row)->data(kItemPoint).toULongLong());
}

}  // namespace zentrip
