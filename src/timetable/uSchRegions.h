// How the cells of the timetable grids are divided and painted: a cell falls into one to four
// regions (whole, halves, quarters), each painted from a TDataRgnDraw record that the window
// fills per region (a text, a picture or a drawn figure). The schedule grid (DBSchGrid.h) and
// the footer list grid (SchStringGrid.h) share it, with the colour list of their colour keys.
#pragma once

#include <memory>
#include <vector>

#include <QColor>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QRect>
#include <QString>

class QPainter;

namespace timetable {

// Colours picked by index; an index outside the list gives the window colour.
class TColorList {
 public:
  void Add(const QColor& color) { colors_.append(color); }
  void Clear() { colors_.clear(); }
  int Count() const { return int(colors_.size()); }
  QColor GetColor(int index) const;
  void Assign(const TColorList& source) { colors_ = source.colors_; }

 private:
  QList<QColor> colors_;
};

// The division of every cell of a grid: Split the upper and lower half; with SplitHalves a
// half whose parts are 2 or more falls into a left and a right quarter.
struct TCellRegion {
  quint8 Split = 0;
  quint8 SplitHalves = 0;
  qint32 TopParts = 0;
  qint32 BottomParts = 0;
  void Assign(const TCellRegion& source) { *this = source; }
  bool operator==(const TCellRegion&) const = default;
};

enum TSubRegionCell : qint32 {
  srOne = 0,
  srTop = 1,
  srBottom = 2,
  srTopLeft = 3,
  srTopRight = 4,
  srBottomLeft = 5,
  srBottomRight = 6
};

// A figure drawn into a region instead of a text (the timetable's load cubes).
class TUserObjectDraw {
 public:
  virtual ~TUserObjectDraw() = default;
  virtual void Draw(QPainter& canvas, const QRect& rect) = 0;
  virtual void Assign(const TUserObjectDraw& source) = 0;
};

// Region options.
inline constexpr quint8 rdPicture = 1;   // the picture or the figure instead of the text
inline constexpr quint8 rdOwnColor = 2;  // Color stays as the handler set it

// What one region shows.
struct TDataRgnDraw {
  QString Text;
  QImage Picture;                 // null: none
  qint32 ImageIndex = -1;         // of the footer grid's image list
  QColor Color;                   // background of a picture
  quint8 Options = 0;
  Qt::Alignment Alignment = Qt::AlignHCenter;
  qint32 DataCol = -1;
  TSubRegionCell Region = srOne;
  TUserObjectDraw* UserObject = nullptr;  // not owned
};

// One region's rectangle from the cell's, as Left/Top/Right/Bottom with Right and Bottom just
// outside (a half of an odd height overlaps the other by one row).
class TCalculateRect {
 public:
  virtual ~TCalculateRect() = default;
  virtual void DrawEdges(QPainter& canvas) const;
  // Computes, stores and gives the region of the cell.
  virtual bool CalcRect(const QRect& cell, QRect& region);
  virtual TSubRegionCell RegionKind() const = 0;
  // The inner edges, grey and dotted.
  void DrawDivider(QPainter& canvas) const;
  int Left = 0, Top = 0, Right = 0, Bottom = 0;

 protected:
  virtual void calc(int l, int t, int r, int b) = 0;
  void line(QPainter& canvas, int x1, int y1, int x2, int y2) const;
};

class TOneRect : public TCalculateRect {
 public:
  TSubRegionCell RegionKind() const override { return srOne; }

 protected:
  void calc(int l, int t, int r, int b) override;
};
class TTopRect : public TCalculateRect {
 public:
  TSubRegionCell RegionKind() const override { return srTop; }
  void DrawEdges(QPainter& canvas) const override;

 protected:
  void calc(int l, int t, int r, int b) override;
};
class TBottomRect : public TCalculateRect {
 public:
  TSubRegionCell RegionKind() const override { return srBottom; }
  void DrawEdges(QPainter& canvas) const override;

 protected:
  void calc(int l, int t, int r, int b) override;
};
class TTopLeftRect : public TCalculateRect {
 public:
  TSubRegionCell RegionKind() const override { return srTopLeft; }
  void DrawEdges(QPainter& canvas) const override;

 protected:
  void calc(int l, int t, int r, int b) override;
};
class TTopRightRect : public TCalculateRect {
 public:
  TSubRegionCell RegionKind() const override { return srTopRight; }
  void DrawEdges(QPainter& canvas) const override;

 protected:
  void calc(int l, int t, int r, int b) override;
};
class TBottomLeftRect : public TCalculateRect {
 public:
  TSubRegionCell RegionKind() const override { return srBottomLeft; }
  void DrawEdges(QPainter& canvas) const override;

 protected:
  void calc(int l, int t, int r, int b) override;
};
class TBottomRightRect : public TCalculateRect {
 public:
  TSubRegionCell RegionKind() const override { return srBottomRight; }
  void DrawEdges(QPainter& canvas) const override;

 protected:
  void calc(int l, int t, int r, int b) override;
};

// One region of the cells: its calculator and the rectangle last computed.
class TCellOutput {
 public:
  explicit TCellOutput(std::unique_ptr<TCalculateRect> calculator);
  using List = std::vector<std::unique_ptr<TCellOutput>>;
  // Empties the list and fills it with the regions of the division, in painting order; never
  // leaves it empty.
  static void BuildRegions(const TCellRegion& region, List& list);
  // Paints the region of the cell: the text on the canvas's brush, or the picture (stretched
  // when larger than the region, else centred on Color), or the figure; then the divider, the
  // grey outline of the cell and, when active, a red dotted frame inside it. Whole paints the
  // whole cell without divider or frame.
  void Paint(QPainter& canvas, const QRect& cell, TDataRgnDraw& data, bool active, bool whole);
  TSubRegionCell RegionKind() const { return calculator_->RegionKind(); }
  TCalculateRect& Calculator() { return *calculator_; }
  QRect RegionRect() const { return rect_; }

 private:
  std::unique_ptr<TCalculateRect> calculator_;
  QRect rect_;
};

} // namespace timetable
