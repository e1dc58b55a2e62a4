#pragma once

// The map of the waypoints in a dialog: the drawing the SVG map is made from,
// drawn by Qt, beside the list of the waypoints (the flagged ones first,
// each with its warning). The map zooms with the wheel and with + and -,
// pans by dragging and with the arrow keys, and tells a waypoint's name and
// coordinates on hover; choosing a waypoint in the list highlights it and
// brings it into view. Escape closes the dialog.

#include <QDialog>
#include <QListWidget>
#include <QPainterPath>
#include <QPointF>
#include <optional>
#include <span>
#include <vector>

#include "map/map_checks.h"
#include "map/map_drawing.h"

namespace zentrip {

// The map itself, which keeps its dots and lines the same size at any zoom.
class MapView final : public QWidget {
    Q_OBJECT
  public:
    explicit MapView(map::MapDrawing drawing, QWidget* parent = nullptr);

    // Pixels a degree, and the map position at the middle of the widget.
    double Scale() const { return scale_; }
    map::MapPosition Centre() const { return centre_; }
    QPointF ScreenOf(map::MapPosition at) const;
    map::MapPosition MapOf(QPointF screen) const;

    // Zooms by `factor` keeping the map position under `screen` in place.
    void Zoom(double factor, QPointF screen);
    void ZoomIn();
    void ZoomOut();
    void Pan(QPointF pixels);
    // Shows the drawing's view, as the SVG map does.
    void ShowWholeView();

    // The point (index into the list the map was made from) drawn
    // highlighted; it is brought into view when outside it.
    void Highlight(std::size_t point);
    std::optional<std::size_t> Highlighted() const { return highlighted_; }

    // The tooltip of the dot under `screen`, or an empty text.
    QString TooltipAt(QPointF screen) const;

    QSize sizeHint() const override { return {720, 400}; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

  private:
    const map::MapDot* DotAt(QPointF screen) const;
    void PaintGraticuleLabels(QPainter& painter) const;
    void PaintLegend(QPainter& painter) const;

    map::MapDrawing drawing_;
    QPainterPath land_;
    QPainterPath graticule_;
    map::MapPosition centre_;
    double scale_ = 1;
    bool userMoved_ = false;  // zoomed, panned or brought to a point: a resize keeps it
    std::optional<std::size_t> highlighted_;
    std::optional<QPointF> dragFrom_;
};

class MapDialog final : public QDialog {
    Q_OBJECT
  public:
    // The map of `points`, those of `findings` flagged (CheckMapPoints).
    MapDialog(std::span<const map::MapPoint> points, std::span<const map::MapFinding> findings,
              QWidget* parent = nullptr);

    MapView& View() { return *view_; }
    QListWidget& List() { return *list_; }

  private:
    void ShowChosen(int row);

    MapView* view_;
    QListWidget* list_;
};

}  // namespace zentrip
