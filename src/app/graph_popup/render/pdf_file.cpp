// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "app/graph_popup/render/image_files.hpp"
#include "app/graph_popup/render/pdf_font.hpp"
#include "app/graph_popup/render/pdf_objects.hpp"
#include "app/graph_popup/render/vector_geometry.hpp"
#include "app/graph_popup/render/vector_numbers.hpp"
#include "app/graph_popup/scene/font_face.hpp"

namespace potential {

namespace {

// The page is the scene's size at 96 pixels an inch: 72 points over 96.
constexpr double points_per_pixel = 0.75;
// Positions to a thousandth of a point, colours' parts to a thousandth
// (finer than their 255 steps).
constexpr int position_decimals = 3;
constexpr int colour_decimals = 3;
// A quarter circle as one cubic Bézier piece: its control points lie this
// far along the tangents, in radii.
constexpr double quarter_circle_handle = 0.5522847498307936;

// How opaque a primitive's fills and strokes are, 0 to 255.
struct Opacity {
  std::uint8_t fill = 255;
  std::uint8_t stroke = 255;

  bool opaque() const { return fill == 255 && stroke == 255; }
  bool operator==(const Opacity&) const = default;
};

// The page's content stream in the scene's device pixels, turned into
// points with y upwards as it is written, and the resources it names: the
// faces its text uses and the opacities its shapes need.
class PdfPage {
 public:
  explicit PdfPage(const PlotScene& scene)
      : scene_(scene), fonts_{PdfFont(FontStyle::regular), PdfFont(FontStyle::bold)} {}

  std::string file(std::string_view title) {
    drawScene();
    PdfDocument document;
    const int catalog = document.reserve();
    const int pages = document.reserve();
    const int page = document.reserve();
    const int contents = document.reserve();
    const std::string resources = writeResources(document);
    const int info = document.reserve();

    document.add(catalog, "<< /Type /Catalog /Pages " + reference(pages) + " >>");
    document.add(pages, "<< /Type /Pages /Kids [" + reference(page) + "] /Count 1 >>");
    std::string box = "[0 0 ";
    append_number(box, scene_.width * points_per_pixel, position_decimals);
    box += ' ';
    append_number(box, scene_.height * points_per_pixel, position_decimals);
    box += ']';
    document.add(page, "<< /Type /Page /Parent " + reference(pages) + " /MediaBox " + box +
                           " /Resources " + resources + " /Contents " + reference(contents) +
                           " >>");
    document.addStream(contents, "", content_);
    document.add(info, "<< /Title " + pdf_text_string(title) + " /Creator (potential) >>");
    return document.finish(catalog, info);
  }

 private:
  static std::string reference(int number) { return std::to_string(number) + " 0 R"; }

  void drawScene() {
    // Round joins and butt caps, as every line of the scene.
    content_ += "1 j 0 J\n";
    fillColour(scene_.background);
    content_ += "0 0 ";
    length(scene_.width);
    length(scene_.height);
    content_ += "re f\n";
    for (const ScenePrimitive& primitive : scene_.graph) {
      std::visit([this, &primitive](const auto& shape) { drawPrimitive(shape, primitive); },
                 primitive.shape);
    }
  }

  std::string writeResources(PdfDocument& document) const {
    std::string resources = "<< /ProcSet [/PDF /Text]";
    if (fonts_[0].used() || fonts_[1].used()) {
      resources += " /Font <<";
      for (std::size_t i = 0; i < fonts_.size(); ++i) {
        if (fonts_[i].used()) {
          resources += ' ';
          resources += fontName(i);
          resources += ' ';
          resources += reference(fonts_[i].write(document));
        }
      }
      resources += " >>";
    }
    if (!opacities_.empty()) {
      resources += " /ExtGState <<";
      for (std::size_t i = 0; i < opacities_.size(); ++i) {
        resources += " /A" + std::to_string(i) + " << /Type /ExtGState /ca ";
        append_number(resources, opacities_[i].fill / 255.0, colour_decimals);
        resources += " /CA ";
        append_number(resources, opacities_[i].stroke / 255.0, colour_decimals);
        resources += " >>";
      }
      resources += " >>";
    }
    resources += " >>";
    return resources;
  }

  static std::string_view fontName(std::size_t font) { return font == 0 ? "/F1" : "/F2"; }

  void number(double value) {
    append_number(content_, value, position_decimals);
    content_ += ' ';
  }
  void length(double pixels) { number(pixels * points_per_pixel); }
  void point(PixelPoint at) {
    number(at.x * points_per_pixel);
    number((scene_.height - at.y) * points_per_pixel);
  }

  void colourParts(Rgba colour) {
    for (const std::uint8_t part : {colour.r, colour.g, colour.b}) {
      append_number(content_, part / 255.0, colour_decimals);
      content_ += ' ';
    }
  }
  void fillColour(Rgba colour) {
    colourParts(colour);
    content_ += "rg\n";
  }
  void strokeStyle(const Stroke& stroke) {
    colourParts(stroke.colour);
    content_ += "RG ";
    length(stroke.width);
    content_ += "w\n";
  }

  // The start of a primitive's own graphics state: its clip and how
  // opaque it is.
  void begin(const ScenePrimitive& primitive, Opacity opacity) {
    content_ += "q\n";
    if (primitive.clip) {
      const PixelRect& clip = *primitive.clip;
      const double left = std::min(clip.left, clip.right);
      const double bottom = std::max(clip.top, clip.bottom);
      point({left, bottom});
      length(std::abs(clip.right - clip.left));
      length(std::abs(clip.bottom - clip.top));
      content_ += "re W n\n";
    }
    if (!opacity.opaque()) {
      content_ += "/A" + std::to_string(opacityIndex(opacity)) + " gs\n";
    }
  }
  void end() { content_ += "Q\n"; }

  std::size_t opacityIndex(Opacity opacity) {
    const auto found = std::find(opacities_.begin(), opacities_.end(), opacity);
    if (found != opacities_.end()) {
      return static_cast<std::size_t>(found - opacities_.begin());
    }
    opacities_.push_back(opacity);
    return opacities_.size() - 1;
  }

  // A line's path: a move at its start and after each break. False where
  // it has no point, and there is nothing to paint.
  bool path(const std::vector<PixelPoint>& points, bool closed) {
    bool move = true;
    bool drawn = false;
    for (const PixelPoint& at : points) {
      if (std::isnan(at.x) || std::isnan(at.y)) {
        move = true;
        continue;
      }
      point(at);
      content_ += move ? "m\n" : "l\n";
      move = false;
      drawn = true;
    }
    if (closed && drawn) {
      content_ += "h\n";
    }
    return drawn;
  }

  void rectangle(const PixelRect& rect) {
    point({std::min(rect.left, rect.right), std::max(rect.top, rect.bottom)});
    length(std::abs(rect.right - rect.left));
    length(std::abs(rect.bottom - rect.top));
    content_ += "re\n";
  }

  void circle(PixelPoint centre, double radius) {
    const double k = quarter_circle_handle * radius;
    const double x = centre.x;
    const double y = centre.y;
    // In the scene's pixels, y downwards: each piece a quarter turn.
    const std::array<std::array<PixelPoint, 3>, 4> pieces{{
        {{{x + radius, y + k}, {x + k, y + radius}, {x, y + radius}}},
        {{{x - k, y + radius}, {x - radius, y + k}, {x - radius, y}}},
        {{{x - radius, y - k}, {x - k, y - radius}, {x, y - radius}}},
        {{{x + k, y - radius}, {x + radius, y - k}, {x + radius, y}}},
    }};
    point({x + radius, y});
    content_ += "m\n";
    for (const auto& piece : pieces) {
      for (const PixelPoint& at : piece) {
        point(at);
      }
      content_ += "c\n";
    }
    content_ += "h\n";
  }

  static std::string_view paintOperator(bool fill, bool stroke) {
    return fill && stroke ? "B\n" : fill ? "f\n" : "S\n";
  }

  void drawPrimitive(const Polyline& line, const ScenePrimitive& primitive) {
    if (!(line.stroke.width > 0)) {
      return;
    }
    const KeptLine kept = kept_polyline(line, kept_area(scene_, primitive, line.stroke.width));
    begin(primitive, {255, line.stroke.colour.a});
    strokeStyle(line.stroke);
    if (path(kept.points, kept.closed)) {
      content_ += "S\n";
    }
    end();
  }

  void drawPrimitive(const Box& box, const ScenePrimitive& primitive) {
    const bool stroked = box.outline && box.outline->width > 0;
    if (!box.fill && !stroked) {
      return;
    }
    const PixelRect rect =
        kept_rect(box.rect, kept_area(scene_, primitive, stroked ? box.outline->width : 0));
    begin(primitive, {box.fill ? box.fill->a : std::uint8_t{255},
                      stroked ? box.outline->colour.a : std::uint8_t{255}});
    if (box.fill) {
      fillColour(*box.fill);
    }
    if (stroked) {
      strokeStyle(*box.outline);
    }
    rectangle(rect);
    content_ += paintOperator(box.fill.has_value(), stroked);
    end();
  }

  // Each marker filled and outlined before the next, as the window
  // draws them.
  void drawPrimitive(const Markers& markers, const ScenePrimitive& primitive) {
    const bool stroked = markers.outline.width > 0;
    if (!markers.fill && !stroked) {
      return;
    }
    const PixelRect keep = kept_area(scene_, primitive, markers.size + markers.outline.width);
    begin(primitive,
          {markers.fill ? markers.fill->a : std::uint8_t{255}, markers.outline.colour.a});
    if (markers.fill) {
      fillColour(*markers.fill);
    }
    if (stroked) {
      strokeStyle(markers.outline);
    }
    const std::string_view paint = paintOperator(markers.fill.has_value(), stroked);
    const double half = markers.size / 2;
    for (const PixelPoint& centre : markers.centres) {
      if (!std::isfinite(centre.x) || !std::isfinite(centre.y) || !keep.contains(centre)) {
        continue;
      }
      if (markers.shape == Markers::Shape::circle) {
        circle(centre, half);
      } else {
        rectangle({centre.x - half, centre.y - half, centre.x + half, centre.y + half});
      }
      content_ += paint;
    }
    end();
  }

  // The run's glyphs by number, its start where the anchor puts it, and
  // its kerning as adjustments between them: the text lies where the
  // scene lays it out.
  void drawPrimitive(const Text& text, const ScenePrimitive& primitive) {
    const std::size_t font_index = text.style == FontStyle::bold ? 1 : 0;
    PdfFont& font = fonts_[font_index];
    const TextRun run = font.face().layOut(text.text, text.size);
    if (run.glyphs.empty() || !std::isfinite(text.at.x) || !std::isfinite(text.at.y) ||
        !(text.size > 0)) {
      return;
    }
    font.use(run);
    begin(primitive, {text.colour.a, 255});
    fillColour(text.colour);
    content_ += "BT\n";
    content_ += fontName(font_index);
    content_ += ' ';
    length(text.size);
    content_ += "Tf\n1 0 0 1 ";
    point({text_start(text, run.width), text.at.y});
    content_ += "Tm\n[<";
    const double pixels_per_thousandth = text.size / 1000;
    double natural = 0;  // where the glyph would stand without kerning, pixels
    for (const PlacedGlyph& glyph : run.glyphs) {
      // Positive adjustments move the next glyph back, in thousandths of
      // the em.
      const double adjustment = (natural - glyph.x) / pixels_per_thousandth;
      if (std::abs(adjustment) >= 0.0005) {
        content_ += "> ";
        append_number(content_, adjustment, position_decimals);
        content_ += " <";
      }
      append_hex(content_, static_cast<unsigned>(glyph.glyph), 4);
      natural = glyph.x + font.width(glyph.glyph) * pixels_per_thousandth;
    }
    content_ += ">] TJ\nET\n";
    end();
  }

  // The thinned line, one device pixel wide.
  void drawPrimitive(const FineCurve& curve, const ScenePrimitive& primitive) {
    const std::vector<PixelPoint> line = kept_fine_curve(curve, kept_area(scene_, primitive, 1));
    begin(primitive, {255, curve.colour.a});
    strokeStyle({curve.colour, 1});
    if (path(line, false)) {
      content_ += "S\n";
    }
    end();
  }

  const PlotScene& scene_;
  std::array<PdfFont, 2> fonts_;  // regular, bold
  std::vector<Opacity> opacities_;
  std::string content_;
};

}  // namespace

std::string pdf_file(const PlotScene& scene, std::string_view title) {
  if (scene.width <= 0 || scene.height <= 0) {
    return {};
  }
  return PdfPage(scene).file(title);
}

}  // namespace potential
