// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/scene/plot_scene.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/graph_popup/plotting/curve_look.hpp"
#include "app/graph_popup/plotting/number_text.hpp"
#include "app/graph_popup/scene/font_face.hpp"
#include "app/graph_popup/scene/plot_look.hpp"

namespace potential {

namespace look = plot_look;

namespace {

// Turns the samples and a request into a scene of primitives in device pixels, and works out which
// pixels a given primitive can touch. A builder that lives for one call fixes the picture's size,
// scale and frame first, since the later steps read their positions and lengths from them. It then
// appends the grid, axes, title, curve and marks to the graph layer, and the readout and zoom box
// to the overlay. Samples reach pixels through their already scaled values, ticks through scaling
// on the way. The bounds functions are separate and need only the finished primitive.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Where a line `width` wide along a pixel position lies crisply: on a
// pixel's middle where it covers an odd number of pixels, on an edge where
// it covers an even number.
double crisp(double position, double width) {
  const long covered = std::lround(width);
  return covered % 2 == 1 ? std::floor(position) + 0.5 : std::round(position);
}

PixelRect widened(const PixelRect& rect, double by) {
  return {rect.left - by, rect.top - by, rect.right + by, rect.bottom + by};
}

// Takes the primitive by value and moves it in, so that a long list of points is not copied when a
// temporary is passed.
void add(std::vector<ScenePrimitive>& layer, ScenePrimitive primitive) {
  layer.push_back(std::move(primitive));
}

// Lines added here carry no clip, because ticks and axis ends have to reach a little outside the
// axes' area.
void add_line(std::vector<ScenePrimitive>& layer, PixelPoint from, PixelPoint to, Stroke stroke) {
  add(layer, {Polyline{{from, to}, stroke}, std::nullopt});
}

// Good for a single build: the constructor prepares the frame, the add methods append to the
// scene, and build gives the scene away.
class SceneBuilder {
 public:
  SceneBuilder(const PlotSamples& samples, const SceneRequest& request)
      : samples_(samples), request_(request) {
    // A size of zero or less becomes one pixel. The scale test is written so that NaN fails it too
    // and falls back to 1.
    scene_.width = std::max(request.width, 1);
    scene_.height = std::max(request.height, 1);
    scene_.scale = request.scale > 0 ? request.scale : 1;
    scene_.background = look::background;
    // Comes after the size and scale above because it is computed from their corrected values, not
    // from the request's. A title changes the frame, so the same emptiness test has to decide here
    // and in addTitle.
    scene_.frame =
        plot_frame(request.view, !request.title.empty(), scene_.width, scene_.height, scene_.scale);
  }

  // The order of the calls is the order of the primitives in each layer: the grid comes before the
  // curve, and the marks after it, so that a surface painting in list order leaves the marks on
  // top.
  PlotScene build() {
    if (request_.grid) {
      addGrid();
    }
    addAxes();
    addTitle();
    addCurve();
    addMarks();
    addReadout();
    addZoomBox();
    // A member is not moved implicitly on return, so without std::move the whole scene would be
    // copied. The builder's own scene is spent afterwards.
    return std::move(scene_);
  }

 private:
  double s() const { return scene_.scale; }
  const PlotFrame& frame() const { return scene_.frame; }
  const PixelRect& axes() const { return scene_.frame.axes; }

  // For unscaled values such as ticks. The arrays from scaledX and scaledY must not go through
  // here, or they would be scaled twice.
  double xPixel(double value) const {
    return frame().x.pixel(scaled_value(value, frame().view.x.scale));
  }
  double yPixel(double value) const {
    return frame().y.pixel(scaled_value(value, frame().view.y.scale));
  }

  void addGrid() {
    const double width = look::grid_width * s();
    // The darker line needs a tick of exactly 0 on a linear scale; the comparison has no
    // tolerance. Each axis passes its own scale, so one may have a zero line while the other has
    // none.
    const auto colour = [this](double value, Scale scale) {
      return scale == Scale::linear && value == 0 ? look::grid_zero_colour : look::grid_colour;
    };
    for (const double value : frame().x_ticks.major) {
      const double x = crisp(xPixel(value), width);
      add_line(scene_.graph, {x, axes().top}, {x, axes().bottom},
               {colour(value, frame().view.x.scale), width});
    }
    for (const double value : frame().y_ticks.major) {
      const double y = crisp(yPixel(value), width);
      add_line(scene_.graph, {axes().left, y}, {axes().right, y},
               {colour(value, frame().view.y.scale), width});
    }
  }

  void addAxes() {
    const double width = look::axis_width * s();
    const Stroke ink{look::ink, width};
    const double left = crisp(axes().left, width);
    const double bottom = crisp(axes().bottom, width);
    // Ends are cut square at the points, so each axis line runs half a width past the other's
    // centre. Without that the corner would show a notch of half a width each way.
    add_line(scene_.graph, {left, axes().top}, {left, bottom + width / 2}, ink);
    add_line(scene_.graph, {left - width / 2, bottom}, {axes().right, bottom}, ink);

    // At scale 1 a major tick runs from 3 pixels outside the axis line to 5 inside, 8 in all; a
    // minor one starts on the line and goes 2 inwards. As y grows downwards, outside is plus for
    // the x axis and minus for the y axis.
    const double in = look::tick_length_in * s();
    const double out = look::tick_length_out * s();
    const double sub_in = look::sub_tick_length_in * s();
    for (const double value : frame().y_ticks.major) {
      const double y = crisp(yPixel(value), width);
      add_line(scene_.graph, {left - out, y}, {left + in, y}, ink);
    }
    for (const double value : frame().y_ticks.minor) {
      const double y = crisp(yPixel(value), width);
      add_line(scene_.graph, {left, y}, {left + sub_in, y}, ink);
    }
    for (const double value : frame().x_ticks.major) {
      const double x = crisp(xPixel(value), width);
      add_line(scene_.graph, {x, bottom + out}, {x, bottom - in}, ink);
    }
    for (const double value : frame().x_ticks.minor) {
      const double x = crisp(xPixel(value), width);
      add_line(scene_.graph, {x, bottom}, {x, bottom - sub_in}, ink);
    }

    // The labels: the y axis's right-aligned beside their ticks and
    // centred on them, the x axis's centred under theirs.
    const FontFace& face = FontFace::carried(FontStyle::regular);
    const double size = look::label_size * s();
    // The height of capitals stands for that of the figures. Half of it below the tick centres the
    // label: with 8 pixels and a tick at 100, the baseline is 104 and the figures span 96 to 104.
    const double figures = face.verticalFit(size).cap_height_pixels;
    const double gap = out + look::tick_label_padding * s();
    // Labels are matched to major ticks by index, so the two lists have to keep the same order and
    // length.
    for (std::size_t i = 0; i < frame().y_ticks.major.size(); ++i) {
      const double y = yPixel(frame().y_ticks.major[i]);
      add(scene_.graph, {Text{frame().y_ticks.labels[i],
                              {axes().left - gap, std::round(y + figures / 2)},
                              TextAnchor::end,
                              size,
                              FontStyle::regular,
                              look::ink},
                         std::nullopt});
    }
    // One baseline serves the whole row: the figures' tops stand `gap` below the axes' edge, 8
    // pixels at scale 1 (3 of tick, 5 of padding).
    const double baseline = std::round(axes().bottom + gap + figures);
    for (std::size_t i = 0; i < frame().x_ticks.major.size(); ++i) {
      const double x = xPixel(frame().x_ticks.major[i]);
      add(scene_.graph, {Text{frame().x_ticks.labels[i],
                              {x, baseline},
                              TextAnchor::middle,
                              size,
                              FontStyle::regular,
                              look::ink},
                         std::nullopt});
    }
  }

  void addTitle() {
    if (request_.title.empty()) {
      return;
    }
    const FontFace& face = FontFace::carried(FontStyle::bold);
    const double size = look::title_size * s();
    // Rounded up, not to nearest, so that the room above the letters is never less than
    // title_room. The title is centred on the picture, not on the axes' area.
    const double baseline = std::ceil(look::title_room * s() + face.ascentPixels(size));
    add(scene_.graph, {Text{std::string(request_.title),
                            {scene_.width / 2.0, baseline},
                            TextAnchor::middle,
                            size,
                            FontStyle::bold,
                            look::ink},
                       std::nullopt});
  }

  // The samples' pixels, and the line through them cut to what lies near
  // the axes: a point far outside (deep in a zoom) becomes one on the edge
  // of a rectangle a little larger than the axes, so that no coordinate a
  // surface is given is huge.
  std::vector<PixelPoint> samplePixels() const {
    std::vector<PixelPoint> points(samples_.size());
    const auto sx = samples_.scaledX();
    const auto sy = samples_.scaledY();
    // These values are already on the view's scales, so only the mapping to pixels is left. A NaN
    // among them stays NaN and is skipped by the users of the points.
    for (std::size_t i = 0; i < points.size(); ++i) {
      points[i] = {frame().x.pixel(sx[i]), frame().y.pixel(sy[i])};
    }
    return points;
  }

  // Cuts each segment by itself and joins it to the last one only if it starts where that one
  // ended. With a and d inside and b and c far off to one side, the result is a, edge, NaN, edge,
  // d: the break keeps a false line from running along the rectangle between the two edge points.
  static std::vector<PixelPoint> clipped_line(const std::vector<PixelPoint>& points,
                                              const PixelRect& clip) {
    std::vector<PixelPoint> line;
    line.reserve(points.size());
    for (std::size_t i = 1; i < points.size(); ++i) {
      // Copies, because clip_segment moves the ends it is given, and the next segment needs its
      // shared point uncut.
      PixelPoint from = points[i - 1];
      PixelPoint to = points[i];
      if (std::isnan(from.x) || std::isnan(to.x) || !clip_segment(from, to, clip)) {
        continue;
      }
      if (line.empty() || !(line.back() == from)) {
        if (!line.empty()) {
          line.push_back({nan, nan});
        }
        line.push_back(from);
      }
      line.push_back(to);
    }
    return line;
  }

  // Above most_smooth_samples the curve goes straight to the fine line, with no pixel list built
  // and no markers. Below it, curve_look may still choose the fine line because of the curve's
  // visible length; the markers are then drawn, but without smoothing.
  void addCurve() {
    const Rgba colour = look::curve_colour;
    if (samples_.size() > most_smooth_samples) {
      addFineCurve(colour);
      return;
    }
    const std::vector<PixelPoint> points = samplePixels();
    const PixelRect& inside = axes();
    const CurveLook curve = curve_look(points.size(), visible_length(points, inside),
                                       inside.right - inside.left, inside.bottom - inside.top);
    const double width = look::curve_width * s();
    if (curve == CurveLook::fine_line) {
      addFineCurve(colour);
    } else {
      // The line is cut a little outside the axes, 2.6 pixels at scale 1, and then clipped to
      // them, so the square ends made by cutting stay out of sight.
      add(scene_.graph,
          {Polyline{clipped_line(points, widened(inside, width + 1)), {colour, width}}, inside});
    }
    addSampleMarkers(points, curve != CurveLook::fine_line);
  }

  // The primitive holds views of the samples' scaled arrays and a pointer to their blocks, not
  // copies. The samples must therefore outlive the scene and keep their scales while it is in use.
  // The clip is a pixel wider than the axes because a point exactly on the right or bottom edge
  // belongs to the pixel beyond it.
  void addFineCurve(Rgba colour) {
    add(scene_.graph, {FineCurve{samples_.scaledX(), samples_.scaledY(), frame().x, frame().y,
                                 &samples_.blocks(), colour},
                       widened(axes(), 1)});
  }

  void addSampleMarkers(const std::vector<PixelPoint>& points, bool smooth) {
    const double size = look::sample_marker_size * s();
    const double outline = look::sample_marker_outline * s();
    // Drops markers that cannot reach the axes, so a deep zoom does not carry them all. The margin
    // is generous: 6.2 pixels at scale 1, where a marker reaches 3.1 from its centre. The clip
    // cuts those that straddle the edge.
    const PixelRect near = widened(axes(), size + outline);
    Markers markers{Markers::Shape::circle,   {},    size, {look::curve_colour, outline},
                    look::sample_marker_fill, smooth};
    for (const PixelPoint& point : points) {
      if (!std::isnan(point.x) && near.contains(point)) {
        markers.centres.push_back(point);
      }
    }
    if (!markers.centres.empty()) {
      add(scene_.graph, {std::move(markers), axes()});
    }
  }

  // A mark's square on its sample, and its label beside it, on the side
  // towards the middle of the plot where there is room.
  // Each mark's square on its sample, and its label beside it where it
  // hides the least of the curve and of the other mark, inside the axes.
  void addMarks() {
    // Letters go by slot, not by how many marks are set: with the first slot at -1, the second is
    // still B. There must be a letter for each entry of MarkedSamples.
    static constexpr char letters[] = {'A', 'B'};
    const FontFace& face = FontFace::carried(FontStyle::regular);
    const double size = look::label_size * s();
    std::vector<PixelRect> taken;  // the squares and the labels placed so far
    // A first pass reserves the squares of both marks before any label is placed; otherwise A's
    // label could settle on B's square, which would not be known yet.
    for (std::size_t k = 0; k < request_.marks.size(); ++k) {
      const int sample = request_.marks[k];
      // The sign is tested before the cast, since -1 as a std::size_t would be a huge index.
      if (sample >= 0 && samples_.drawn(static_cast<std::size_t>(sample))) {
        const auto i = static_cast<std::size_t>(sample);
        const PixelPoint at = frame().pixelOf(samples_.x()[i], samples_.y()[i]);
        // At scale 1 this is 5 + 2 = 7 pixels, one more than the outline reaches, and equal to
        // mark_label_offset, so a label at the nearest distance touches the reserved square
        // without overlapping it.
        const double half = look::mark_size * s() / 2 + look::mark_outline * s();
        taken.push_back({at.x - half, at.y - half, at.x + half, at.y + half});
      }
    }
    const std::vector<PixelPoint> curve = curvePoints();
    for (std::size_t k = 0; k < request_.marks.size(); ++k) {
      const int sample = request_.marks[k];
      if (sample < 0 || !samples_.drawn(static_cast<std::size_t>(sample))) {
        continue;
      }
      const auto i = static_cast<std::size_t>(sample);
      const PixelPoint at = frame().pixelOf(samples_.x()[i], samples_.y()[i]);
      add(scene_.graph, {Markers{Markers::Shape::square,
                                 {at},
                                 look::mark_size * s(),
                                 {look::mark_colour, look::mark_outline * s()},
                                 std::nullopt,
                                 true},
                         axes()});

      const std::string label = mark_label(letters[k], samples_.x()[i], samples_.y()[i]);
      const double pad_x = look::mark_label_padding_x * s();
      const double pad_y = look::mark_label_padding_y * s();
      const double width = face.width(label, size) + 2 * pad_x;
      const double height = face.lineHeight(size) + 2 * pad_y;
      const PixelRect box = labelPlace(at, width, height, curve, taken);
      // Recorded at once, so that the next mark's label keeps clear of this one.
      taken.push_back(box);
      add(scene_.graph, {Box{box, look::mark_label_background, std::nullopt}, axes()});
      add(scene_.graph,
          {Text{label,
                {box.left + pad_x, std::round(box.top + pad_y + face.ascentPixels(size))},
                TextAnchor::start,
                size,
                FontStyle::regular,
                look::mark_colour},
           axes()});
    }
  }

  // The curve's line as pixels, for the labels to keep clear of: every
  // sample of a profile, every so many of a large curve.
  std::vector<PixelPoint> curvePoints() const {
    constexpr std::size_t most_looked_at = 4096;
    // Whole-number division keeps the count below 8192, not below 4096: 8191 samples give a stride
    // of 1 and are all taken, 10000 give 2 and 5000 points. labelCost's weights rely on this
    // bound.
    const std::size_t stride = std::max<std::size_t>(1, samples_.size() / most_looked_at);
    std::vector<PixelPoint> points;
    const auto sx = samples_.scaledX();
    const auto sy = samples_.scaledY();
    for (std::size_t i = 0; i < samples_.size(); i += stride) {
      points.push_back({frame().x.pixel(sx[i]), frame().y.pixel(sy[i])});
    }
    return points;
  }

  // Where a label `width` × `height` stands beside the point at: of the
  // places around it (the side towards the middle of the plot tried
  // first), the first that lies inside the axes, crosses no part of the
  // curve and covers nothing taken; else the one that comes nearest to
  // that, moved inside the axes.
  PixelRect labelPlace(PixelPoint at, double width, double height,
                       const std::vector<PixelPoint>& curve,
                       const std::vector<PixelRect>& taken) const {
    const PixelRect& inside = axes();
    // A point in the right half has the middle to its left, and one in the upper half has it
    // below, as y grows downwards.
    const bool middle_left = at.x > (inside.left + inside.right) / 2;
    const bool middle_below = at.y < (inside.top + inside.bottom) / 2;
    PixelRect best{};
    double best_cost = std::numeric_limits<double>::infinity();
    // Near the point first, then a little further off where the curve runs
    // close by (flat over a peak, say).
    for (const double away : {0.0, height, 2.5 * height}) {
      const double offset = look::mark_label_offset * s() + away;
      const double towards_x = middle_left ? at.x - offset - width : at.x + offset;
      const double away_x = middle_left ? at.x + offset : at.x - offset - width;
      const double towards_y = middle_below ? at.y + offset : at.y - offset - height;
      const double away_y = middle_below ? at.y - offset - height : at.y + offset;
      const double centred_x = at.x - width / 2;
      // The order matters: only a strictly lower cost replaces the best, so among equal places the
      // earliest wins.
      const PixelPoint corners[] = {
          {towards_x, away_y},
          {towards_x, towards_y},
          {away_x, away_y},
          {away_x, towards_y},
          {centred_x, away_y},
          {centred_x, towards_y},
          {towards_x, at.y - height / 2},
          {away_x, at.y - height / 2},
      };
      for (const PixelPoint& corner : corners) {
        const PixelRect box{corner.x, corner.y, corner.x + width, corner.y + height};
        const double cost = labelCost(box, curve, taken);
        if (cost < best_cost) {
          best_cost = cost;
          best = box;
        }
      }
      if (best_cost == 0) {
        break;
      }
    }
    // Moved inside the axes where it stands out of them, as far as it fits.
    const double dx = best.left < inside.left ? inside.left - best.left
                      : best.right > inside.right
                          ? std::max(inside.right - best.right, inside.left - best.left)
                          : 0.0;
    const double dy = best.top < inside.top ? inside.top - best.top
                      : best.bottom > inside.bottom
                          ? std::max(inside.bottom - best.bottom, inside.top - best.top)
                          : 0.0;
    return {best.left + dx, best.top + dy, best.right + dx, best.bottom + dy};
  }

  // How badly a label's place does: standing out of the axes weighs most,
  // then covering a mark or another label, then each piece of the curve
  // it crosses.
  double labelCost(const PixelRect& box, const std::vector<PixelPoint>& curve,
                   const std::vector<PixelRect>& taken) const {
    const PixelRect& inside = axes();
    const double outside =
        std::max(0.0, inside.left - box.left) + std::max(0.0, box.right - inside.right) +
        std::max(0.0, inside.top - box.top) + std::max(0.0, box.bottom - inside.bottom);
    double covered = 0;
    for (const PixelRect& other : taken) {
      // Strict comparisons, so rectangles that merely share an edge do not count as overlapping.
      if (box.left < other.right && other.left < box.right && box.top < other.bottom &&
          other.top < box.bottom) {
        ++covered;
      }
    }
    double crossed = 0;
    for (std::size_t i = 1; i < curve.size(); ++i) {
      // Copies again, as clip_segment changes its arguments; only its answer is used here.
      PixelPoint from = curve[i - 1];
      PixelPoint to = curve[i];
      if (!std::isnan(from.x) && !std::isnan(to.x) && clip_segment(from, to, box)) {
        ++crossed;
      }
    }
    // The weights keep the ranks apart. Fewer than 8192 curve points cannot add up to 1e4, so one
    // covered mark outweighs all crossings. At most three rectangles are taken when a label is
    // placed, so a whole pixel outside the axes outweighs everything else. A cost of 0 means a
    // place with none of these.
    return outside * 1e6 + covered * 1e4 + crossed;
  }

  // Goes on the overlay, so that moving the readout leaves the graph's list as it was. Without a
  // drawn sample nothing is added.
  void addReadout() {
    const int sample = request_.readout;
    if (sample < 0 || !samples_.drawn(static_cast<std::size_t>(sample))) {
      return;
    }
    const auto i = static_cast<std::size_t>(sample);
    add(scene_.overlay, {Markers{Markers::Shape::circle,
                                 {frame().pixelOf(samples_.x()[i], samples_.y()[i])},
                                 look::readout_marker_size * s(),
                                 {look::readout_colour, look::readout_marker_outline * s()},
                                 std::nullopt,
                                 true},
                         axes()});
  }

  void addZoomBox() {
    if (!request_.zoom_box) {
      return;
    }
    const PixelRect& box = *request_.zoom_box;
    const double width = look::zoom_box_width * s();
    // The drag may run in any direction, so the corners are sorted first: from (200, 150) to (80,
    // 40) at scale 1 gives left 80.5, top 40.5, right 200.5 and bottom 150.5.
    const PixelRect crisp_box{
        crisp(std::min(box.left, box.right), width), crisp(std::min(box.top, box.bottom), width),
        crisp(std::max(box.left, box.right), width), crisp(std::max(box.top, box.bottom), width)};
    add(scene_.overlay,
        {Box{crisp_box, look::zoom_box_fill, Stroke{look::zoom_box_line, width}}, std::nullopt});
  }

  // Both references have to stay valid until build returns.
  const PlotSamples& samples_;
  const SceneRequest& request_;
  PlotScene scene_;
};

// Starts from an inside-out rectangle, so the first point sets all four edges. With no usable
// point it comes back inside out, left above right, which means empty. A NaN point is skipped
// whole, so a break in a line adds nothing.
PixelRect bounds_of(const std::vector<PixelPoint>& points, double reach) {
  PixelRect rect{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                 -std::numeric_limits<double>::infinity(),
                 -std::numeric_limits<double>::infinity()};
  for (const PixelPoint& point : points) {
    if (std::isnan(point.x) || std::isnan(point.y)) {
      continue;
    }
    rect.left = std::min(rect.left, point.x - reach);
    rect.top = std::min(rect.top, point.y - reach);
    rect.right = std::max(rect.right, point.x + reach);
    rect.bottom = std::max(rect.bottom, point.y + reach);
  }
  return rect;
}

PixelRect shape_bounds(const Polyline& line) {
  return bounds_of(line.points, line.stroke.width / 2 + 1);
}

// Sorts the edges, so a box given with left and right or top and bottom exchanged still gets
// proper bounds. Half of an outline lies outside the rectangle, as it is centred on the edges.
PixelRect shape_bounds(const Box& box) {
  const double reach = (box.outline ? box.outline->width / 2 : 0) + 1;
  return widened({std::min(box.rect.left, box.rect.right), std::min(box.rect.top, box.rect.bottom),
                  std::max(box.rect.left, box.rect.right), std::max(box.rect.top, box.rect.bottom)},
                 reach);
}

// The size runs between outline centres, so half the outline is added: the readout's ring at scale
// 1 reaches 6 + 1 + 1 = 8 pixels from its centre.
PixelRect shape_bounds(const Markers& markers) {
  return bounds_of(markers.centres, markers.size / 2 + markers.outline.width / 2 + 1);
}

PixelRect shape_bounds(const Text& text) {
  const FontFace& face = FontFace::carried(text.style);
  const double width = face.width(text.text, text.size);
  // Finds the line's left end from its anchor: a text 40 wide, centred at 100, starts at 80. At
  // size 12 the reach is 4, so its bounds run from 76 to 124.
  const double start = text.anchor == TextAnchor::start    ? text.at.x
                       : text.anchor == TextAnchor::middle ? text.at.x - width / 2
                                                           : text.at.x - width;
  // Glyphs reach a little beyond their advances (an italic's or a j's
  // overhang): a quarter of the em covers the carried faces'.
  const double reach = text.size / 4 + 1;
  return {start - reach, text.at.y - face.ascentPixels(text.size) - 1, start + width + reach,
          text.at.y + face.descentPixels(text.size) + 1};
}

// Avoids walking a large curve: the bounds are unlimited here, and the primitive's clip brings
// them down to the axes' area in primitive_bounds.
PixelRect shape_bounds(const FineCurve&) {
  const double far = std::numeric_limits<double>::infinity();
  return {-far, -far, far, far};
}

}  // namespace

// The title is copied into its Text, so its characters are needed only during the call, unlike the
// samples, which a fine curve goes on referring to.
PlotScene plot_scene(const PlotSamples& samples, const SceneRequest& request) {
  return SceneBuilder(samples, request).build();
}

PixelRect primitive_bounds(const ScenePrimitive& primitive) {
  PixelRect bounds =
      std::visit([](const auto& shape) { return shape_bounds(shape); }, primitive.shape);
  if (primitive.clip) {
    const PixelRect clip = widened(*primitive.clip, 1);
    // Intersects the two. If the shape lies wholly outside its clip, the result has left beyond
    // right or top beyond bottom; callers must take that as nothing to draw, not as a size.
    bounds = {std::max(bounds.left, clip.left), std::max(bounds.top, clip.top),
              std::min(bounds.right, clip.right), std::min(bounds.bottom, clip.bottom)};
  }
  return bounds;
}

}  // namespace potential
