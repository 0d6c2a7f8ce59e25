// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/graph_popup/render/image_files.hpp"
#include "app/graph_popup/render/vector_geometry.hpp"
#include "app/graph_popup/render/vector_numbers.hpp"
#include "app/graph_popup/scene/font_face.hpp"

namespace potential {

namespace {

// Positions to a hundredth of a pixel; opacities to a thousandth, finer
// than the 255 steps they come from.
constexpr int position_decimals = 2;
constexpr int opacity_decimals = 3;

constexpr char32_t replacement_character = 0xFFFD;

void append_utf8(std::string& out, char32_t character) {
  if (character < 0x80) {
    out += static_cast<char>(character);
  } else if (character < 0x800) {
    out += static_cast<char>(0xC0 | (character >> 6));
    out += static_cast<char>(0x80 | (character & 0x3F));
  } else if (character < 0x10000) {
    out += static_cast<char>(0xE0 | (character >> 12));
    out += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (character & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (character >> 18));
    out += static_cast<char>(0x80 | ((character >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (character & 0x3F));
  }
}

// Characters XML 1.0 does not allow anywhere in a document.
bool xml_forbids(char32_t character) {
  if (character < 0x20) {
    return character != '\t' && character != '\n' && character != '\r';
  }
  return character == 0xFFFE || character == 0xFFFF;
}

// Controls the scene's text layout leaves out (FontFace::layOut).
bool laid_out(char32_t character) {
  return !(character < 0x20 || (character >= 0x7F && character < 0xA0));
}

enum class Controls { replaced, dropped };

// UTF-8 text as XML character data: markup characters escaped, bytes that
// are not UTF-8 as U+FFFD, and the characters XML forbids replaced by it
// (in the document's title) or left out as the scene's lettering leaves
// out every control (in a text).
void append_xml_text(std::string& out, std::string_view utf8, Controls controls) {
  for (char32_t character : utf8_characters(utf8)) {
    if (controls == Controls::dropped && !laid_out(character)) {
      continue;
    }
    if (xml_forbids(character)) {
      character = replacement_character;
    }
    switch (character) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        append_utf8(out, character);
    }
  }
}

bool same_rect(const PixelRect& a, const PixelRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The distinct clip rectangles of a layer, each written once and named by
// its place here.
class ClipTable {
 public:
  explicit ClipTable(const std::vector<ScenePrimitive>& layer) {
    for (const ScenePrimitive& primitive : layer) {
      if (primitive.clip && indexOf(*primitive.clip) < 0) {
        rects_.push_back(*primitive.clip);
      }
    }
  }

  const std::vector<PixelRect>& rects() const { return rects_; }

  int indexOf(const PixelRect& rect) const {
    for (std::size_t i = 0; i < rects_.size(); ++i) {
      if (same_rect(rects_[i], rect)) {
        return static_cast<int>(i);
      }
    }
    return -1;
  }

 private:
  std::vector<PixelRect> rects_;
};

class SvgWriter {
 public:
  explicit SvgWriter(const PlotScene& scene) : scene_(scene), clips_(scene.graph) {}

  std::string write(std::string_view title) {
    writeHeader(title);
    writeClips();
    out_ += "<rect width=\"";
    number(scene_.width);
    out_ += "\" height=\"";
    number(scene_.height);
    out_ += '"';
    paint("fill", scene_.background);
    out_ += "/>\n";
    for (const ScenePrimitive& primitive : scene_.graph) {
      std::visit([this, &primitive](const auto& shape) { writeShape(shape, primitive); },
                 primitive.shape);
    }
    out_ += "</svg>\n";
    return std::move(out_);
  }

 private:
  void number(double value) { append_number(out_, value, position_decimals); }

  void attribute(std::string_view name, double value) {
    out_ += ' ';
    out_ += name;
    out_ += "=\"";
    number(value);
    out_ += '"';
  }

  // A fill or stroke colour, with its opacity where it is not opaque.
  void paint(std::string_view what, Rgba colour) {
    static constexpr char hex[] = "0123456789abcdef";
    out_ += ' ';
    out_ += what;
    out_ += "=\"#";
    for (const std::uint8_t part : {colour.r, colour.g, colour.b}) {
      out_ += hex[part >> 4];
      out_ += hex[part & 15];
    }
    out_ += '"';
    if (colour.a != 255) {
      out_ += ' ';
      out_ += what;
      out_ += "-opacity=\"";
      append_number(out_, colour.a / 255.0, opacity_decimals);
      out_ += '"';
    }
  }

  void stroke(const Stroke& stroke) {
    paint("stroke", stroke.colour);
    attribute("stroke-width", stroke.width);
  }

  void clip(const ScenePrimitive& primitive) {
    if (primitive.clip) {
      out_ += " clip-path=\"url(#clip";
      out_ += std::to_string(clips_.indexOf(*primitive.clip));
      out_ += ")\"";
    }
  }

  void rectAttributes(const PixelRect& rect) {
    attribute("x", std::min(rect.left, rect.right));
    attribute("y", std::min(rect.top, rect.bottom));
    attribute("width", std::abs(rect.right - rect.left));
    attribute("height", std::abs(rect.bottom - rect.top));
  }

  void writeHeader(std::string_view title) {
    out_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out_ += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\"";
    attribute("width", scene_.width);
    attribute("height", scene_.height);
    out_ += " viewBox=\"0 0 ";
    number(scene_.width);
    out_ += ' ';
    number(scene_.height);
    out_ += "\">\n<title>";
    append_xml_text(out_, title, Controls::replaced);
    out_ += "</title>\n";
  }

  void writeClips() {
    if (clips_.rects().empty()) {
      return;
    }
    out_ += "<defs>\n";
    for (std::size_t i = 0; i < clips_.rects().size(); ++i) {
      out_ += "<clipPath id=\"clip";
      out_ += std::to_string(i);
      out_ += "\"><rect";
      rectAttributes(clips_.rects()[i]);
      out_ += "/></clipPath>\n";
    }
    out_ += "</defs>\n";
  }

  // Path data for a line: a move at its start and after each break, a
  // line on to the points after it, and a close where it is a ring.
  void pathData(const std::vector<PixelPoint>& points, bool closed) {
    out_ += " d=\"";
    int since_move = -1;  // points since the last move; -1 before any
    bool broken = true;
    for (const PixelPoint& point : points) {
      if (std::isnan(point.x) || std::isnan(point.y)) {
        broken = true;
        continue;
      }
      if (since_move >= 0) {
        out_ += ' ';
      }
      if (broken) {
        out_ += 'M';
        since_move = 0;
      } else if (since_move == 1) {
        out_ += "L";
      }
      number(point.x);
      out_ += ' ';
      number(point.y);
      ++since_move;
      broken = false;
    }
    if (closed && since_move > 0) {
      out_ += " Z";
    }
    out_ += '"';
  }

  void writeShape(const Polyline& line, const ScenePrimitive& primitive) {
    if (!(line.stroke.width > 0)) {
      return;
    }
    const KeptLine kept = kept_polyline(line, kept_area(scene_, primitive, line.stroke.width));
    out_ += "<path";
    pathData(kept.points, kept.closed);
    out_ += " fill=\"none\"";
    stroke(line.stroke);
    out_ += " stroke-linejoin=\"round\" stroke-linecap=\"butt\"";
    clip(primitive);
    out_ += "/>\n";
  }

  void writeShape(const Box& box, const ScenePrimitive& primitive) {
    if (!box.fill && !box.outline) {
      return;
    }
    const double reach = box.outline ? box.outline->width : 0;
    const PixelRect rect = kept_rect(box.rect, kept_area(scene_, primitive, reach));
    out_ += "<rect";
    rectAttributes(rect);
    if (box.fill) {
      paint("fill", *box.fill);
    } else {
      out_ += " fill=\"none\"";
    }
    if (box.outline) {
      stroke(*box.outline);
    }
    clip(primitive);
    out_ += "/>\n";
  }

  // One group with the markers' style, and a circle or a square for each.
  void writeShape(const Markers& markers, const ScenePrimitive& primitive) {
    const PixelRect keep = kept_area(scene_, primitive, markers.size + markers.outline.width);
    out_ += "<g";
    if (markers.fill) {
      paint("fill", *markers.fill);
    } else {
      out_ += " fill=\"none\"";
    }
    stroke(markers.outline);
    if (!markers.smooth) {
      out_ += " shape-rendering=\"crispEdges\"";
    }
    clip(primitive);
    out_ += ">\n";
    const double half = markers.size / 2;
    for (const PixelPoint& centre : markers.centres) {
      if (!std::isfinite(centre.x) || !std::isfinite(centre.y) || !keep.contains(centre)) {
        continue;
      }
      if (markers.shape == Markers::Shape::circle) {
        out_ += "<circle";
        attribute("cx", centre.x);
        attribute("cy", centre.y);
        attribute("r", half);
      } else {
        out_ += "<rect";
        rectAttributes({centre.x - half, centre.y - half, centre.x + half, centre.y + half});
      }
      out_ += "/>\n";
    }
    out_ += "</g>\n";
  }

  // Text stays text, anchored as the scene anchors it, so that a viewer
  // lettering in another font keeps it in its place.
  void writeShape(const Text& text, const ScenePrimitive& primitive) {
    if (!std::isfinite(text.at.x) || !std::isfinite(text.at.y)) {
      return;
    }
    static constexpr const char* anchors[] = {"start", "middle", "end"};
    out_ += "<text";
    attribute("x", text.at.x);
    attribute("y", text.at.y);
    out_ += " text-anchor=\"";
    out_ += anchors[static_cast<int>(text.anchor)];
    out_ += "\" font-family=\"DejaVu Sans, sans-serif\"";
    attribute("font-size", text.size);
    out_ += text.style == FontStyle::bold ? " font-weight=\"bold\"" : " font-weight=\"normal\"";
    paint("fill", text.colour);
    clip(primitive);
    out_ += " xml:space=\"preserve\">";
    append_xml_text(out_, text.text, Controls::dropped);
    out_ += "</text>\n";
  }

  // The thinned line, a device pixel wide and unsmoothed, as the window
  // draws it.
  void writeShape(const FineCurve& curve, const ScenePrimitive& primitive) {
    const std::vector<PixelPoint> line = kept_fine_curve(curve, kept_area(scene_, primitive, 1));
    out_ += "<path";
    pathData(line, false);
    out_ += " fill=\"none\"";
    stroke({curve.colour, 1});
    out_ += " stroke-linejoin=\"round\" stroke-linecap=\"butt\" shape-rendering=\"crispEdges\"";
    clip(primitive);
    out_ += "/>\n";
  }

  const PlotScene& scene_;
  ClipTable clips_;
  std::string out_;
};

}  // namespace

std::string svg_file(const PlotScene& scene, std::string_view title) {
  if (scene.width <= 0 || scene.height <= 0) {
    return {};
  }
  return SvgWriter(scene).write(title);
}

}  // namespace potential
