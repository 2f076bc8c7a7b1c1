// Text through the browser's own faces: an OffscreenCanvas 2D context in the
// thread that asks (every worker has its own), measured and drawn there.
// The platform's dialog faces are asked for as Arial, whose metric twin
// Liberation Sans gives dialogs the size they have on the desktop build, and
// else as the browser's sans-serif face.
#include <emscripten.h>

#include <cmath>
#include <cstdio>
#include <mutex>

#include "present/faces.h"
#include "web/web_backend.h"

extern "C" {
// library_web.js, in the calling thread. Metrics: ascent, descent.
double standin_web_text_measure(const char* font, const char* utf8, double* metrics);
void standin_web_text_render(const char* font, const char* utf8, int width, int height,
                             double ascent, uint8_t* rgba);
}

namespace standin::backend {
struct Face {
  std::string font;  // a CSS font
  int height = 0;
  double ascent = 0;
  FaceMetrics metrics;
};
}  // namespace standin::backend

namespace standin::web {
namespace {

std::string CssFont(const std::string& family, int points) {
  const bool dialog = present::IsDialogFace(family);
  std::string families = "sans-serif";
  if (dialog) {
    families.clear();
    for (const char* twin : present::kDialogFaceTwins)
      families += std::string(families.empty() ? "" : ", ") + "\"" + twin + "\"";
    families += ", sans-serif";
  }
  if (!dialog && !family.empty()) {
    std::string quoted;
    for (char c : family)
      if (c != '"' && c != '\\' && c != ';') quoted.push_back(c);
    families = "\"" + quoted + "\", sans-serif";
  }
  char size[32];
  std::snprintf(size, sizeof size, "%.4gpx ", present::PixelsOfPoints(points));
  return size + families;
}

}  // namespace

backend::Face* WebBackend::OpenFace(const std::string& family, int points) {
  if (points <= 0) return nullptr;
  auto* face = new backend::Face;
  face->font = CssFont(family, points);
  double metrics[2] = {0, 0};
  const double letters =
      standin_web_text_measure(face->font.c_str(), present::kBaseUnitLetters, metrics);
  if (letters <= 0) {
    delete face;
    return nullptr;
  }
  face->ascent = std::ceil(metrics[0]);
  face->height = static_cast<int>(face->ascent + std::ceil(metrics[1]));
  const int width = static_cast<int>(std::lround(letters));
  face->metrics = {present::DialogBaseUnit(width), face->height};
  return face;
}

backend::FaceMetrics WebBackend::Metrics(backend::Face* face) {
  return face ? face->metrics : backend::FaceMetrics{};
}

int WebBackend::TextWidth(backend::Face* face, const std::string& utf8) {
  if (!face || utf8.empty()) return 0;
  double metrics[2];
  return static_cast<int>(
      std::lround(standin_web_text_measure(face->font.c_str(), utf8.c_str(), metrics)));
}

backend::Image WebBackend::RenderText(backend::Face* face, const std::string& utf8, uint32_t rgb) {
  backend::Image image;
  const int width = TextWidth(face, utf8);
  if (width <= 0 || face->height <= 0) return image;
  image.width = width;
  image.height = face->height;
  std::vector<uint8_t> rgba(size_t(width) * face->height * 4);
  standin_web_text_render(face->font.c_str(), utf8.c_str(), width, face->height, face->ascent,
                          rgba.data());
  // Drawn in white: each pixel's alpha is the glyphs' coverage.
  image.argb.resize(size_t(width) * face->height);
  for (size_t i = 0; i < image.argb.size(); ++i)
    image.argb[i] = uint32_t(rgba[i * 4 + 3]) << 24 | (rgb & 0xFFFFFF);
  return image;
}

}  // namespace standin::web
