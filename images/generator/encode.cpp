// Palette pictures: up to 256 colours, chosen by frequency; the rare colours of smoothed edges
// take the nearest chosen one.
#include <QHash>
#include <algorithm>
#include <vector>

#include "draw.h"

namespace uhm::pictures {
namespace {

// Converts a drawn picture to its stored form, either 24-bit or indexed. For the indexed form it
// counts the colours, keeps the most frequent, maps each remaining one to its nearest kept colour
// by the weighted squared difference below, and rewrites the pixels through that map. The map must
// cover every counted colour before the rewrite, because a missing one would silently become entry
// 0. Both passes force alpha to opaque so that their keys agree.
int distance(QRgb a, QRgb b) {
  const int dr = qRed(a) - qRed(b);
  const int dg = qGreen(a) - qGreen(b);
  const int db = qBlue(a) - qBlue(b);
  // The largest result is 9 × 255² = 585225, which fits an int.
  return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

}  // namespace

QImage encodePicture(const QImage& picture, bool palette8) {
  const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
  if (!palette8) return rgb.convertToFormat(QImage::Format_RGB888);

  QHash<QRgb, int> counts;
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < rgb.width(); ++x)
      ++counts[line[x] | 0xFF000000u];
  }
  std::vector<std::pair<int, QRgb>> byFrequency;
  byFrequency.reserve(static_cast<std::size_t>(counts.size()));
  for (auto it = counts.cbegin(); it != counts.cend(); ++it)
    byFrequency.emplace_back(it.value(), it.key());
  // Equal counts are ordered by colour value, since hash order can differ between runs and would
  // otherwise change the palette.
  std::sort(byFrequency.begin(), byFrequency.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second < b.second;
  });
  QList<QRgb> palette;
  for (std::size_t i = 0; i < byFrequency.size() && i < 256; ++i)
    palette.append(byFrequency[i].second);

  QHash<QRgb, uchar> index;
  for (int i = 0; i < palette.size(); ++i)
    index.insert(palette[i], static_cast<uchar>(i));
  for (const auto& [count, colour] : byFrequency) {
    if (index.contains(colour)) continue;
    int best = 0;
    for (int i = 1; i < palette.size(); ++i) {
      // The strict comparison leaves a tie with the earlier entry, the one at least as frequent.
      if (distance(colour, palette[i]) < distance(colour, palette[best])) best = i;
    }
    index.insert(colour, static_cast<uchar>(best));
  }

  // A full table keeps the stored picture at eight bits a pixel however few colours it uses.
  while (palette.size() < 256)
    palette.append(qRgb(0, 0, 0));
  QImage indexed(rgb.size(), QImage::Format_Indexed8);
  indexed.setColorTable(palette);
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    uchar* out = indexed.scanLine(y);
    for (int x = 0; x < rgb.width(); ++x)
      out[x] = index.value(in[x] | 0xFF000000u);
  }
  return indexed;
}

}  // namespace uhm::pictures
