/*
 * Lays out a deviation card on a single PDF page and reports failure through a bool and an error
 * text. The entry point at the end opens the file, sets up the page and walks a y position in
 * millimetres from the heading lines through the rows and the plot to the warnings and the
 * signature line. Text helpers hand back the next y, while the rows and the plot take fixed
 * heights that the caller adds itself. Positions are kept in millimetres and become device dots
 * only when drawn.
 */
#include "platform/qt_deviation_card.h"

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace uhm {
namespace {

constexpr int kDotsPerInch = 300;
constexpr double kDotsPerMm = kDotsPerInch / 25.4;

// Rounds to whole dots, about 11.8 to the millimetre, so a 0.2 mm pen is 2 dots wide and a 0.35 mm
// pen 4.
int mm(double millimetres) {
  return static_cast<int>(std::lround(millimetres * kDotsPerMm));
}

QString text(const std::string& s) {
  return QString::fromStdString(s);
}

// Writes a line of text at the top-left (x, y) in millimetres; returns the next line's y.
double line(QPainter& painter, double x, double y, double width, const QString& words) {
  const QRect box(mm(x), mm(y), mm(width), mm(60));
  QRect used;
  painter.drawText(box, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, words, &used);
  // The height is what the wrapped text really took, so a long line pushes down all that follows;
  // 1.5 mm is the gap between lines.
  return y + used.height() / kDotsPerMm + 1.5;
}

// Here y is the baseline of the column heads, not the top of the text as in line().
void drawRows(QPainter& painter, const DeviationCard& card, double x, double y) {
  const double rowHeight = 5.2;
  // Rounded up, so the first column takes the odd row: 25 rows give 13 and 12.
  const std::size_t perColumn = (card.rows.size() + 1) / 2;
  for (std::size_t column = 0; column < 2; ++column) {
    const double left = x + static_cast<double>(column) * 45.0;
    QFont bold = painter.font();
    bold.setBold(true);
    painter.save();
    painter.setFont(bold);
    painter.drawText(QPointF(mm(left), mm(y)), "Compass");
    painter.drawText(QPointF(mm(left + 20), mm(y)), "Deviation");
    painter.restore();
    for (std::size_t i = 0; i < perColumn; ++i) {
      const std::size_t index = column * perColumn + i;
      if (index >= card.rows.size()) break;
      const double rowY = y + rowHeight * static_cast<double>(i + 1);
      painter.drawText(QPointF(mm(left + 2), mm(rowY)), text(card.rows[index].first));
      painter.drawText(QPointF(mm(left + 22), mm(rowY)), text(card.rows[index].second));
    }
  }
}

// The table's curve (solid) and the fitted one (dashed) over 0-360 deg of compass heading.
void drawCurves(QPainter& painter, const DeviationCard& card, QRectF area) {
  // Starting at 1 keeps the scale from ever being zero, even for a table of zeros.
  double largest = 1.0;
  for (std::size_t k = 0; k < card.table.size(); ++k)
    largest = std::max({largest, std::fabs(card.table[k]), std::fabs(card.fitted[k])});
  // A whole degree, so the scale label, printed without decimals, is exact: a largest deviation of
  // 3.2 gives limits of 4.
  const double limit = std::ceil(largest);
  // An array index is a heading in degrees. East is positive and drawn upwards, hence the minus:
  // with a limit of 4, a deviation of 2 lies halfway from the centre line to the top.
  const auto at = [&](std::size_t degree, double deviation) {
    return QPointF(area.left() + area.width() * static_cast<double>(degree) / 360.0,
                   area.center().y() - area.height() / 2.0 * deviation / limit);
  };
  painter.save();
  painter.setPen(QPen(Qt::gray, mm(0.2)));
  painter.drawRect(area);
  painter.drawLine(QPointF(area.left(), area.center().y()),
                   QPointF(area.right(), area.center().y()));
  for (int degree = 90; degree < 360; degree += 90) {
    const double x = area.left() + area.width() * degree / 360.0;
    painter.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
  }
  const auto curve = [&](const std::array<double, kLutEntries>& values) {
    QPainterPath path(at(0, values[0]));
    for (std::size_t k = 1; k < values.size(); ++k)
      path.lineTo(at(k, values[k]));
    return path;
  };
  painter.setPen(QPen(Qt::black, mm(0.35)));
  painter.drawPath(curve(card.table));
  QPen dashed(QColor(0, 90, 200), mm(0.35));
  dashed.setStyle(Qt::DashLine);
  painter.setPen(dashed);
  painter.drawPath(curve(card.fitted));
  painter.restore();
  const QString scale = QString("+%1 E / -%1 W deg").arg(limit, 0, 'f', 0);
  painter.drawText(QPointF(area.left(), area.top() - mm(1.5)), scale);
  for (int degree = 0; degree <= 360; degree += 90) {
    const double x = area.left() + area.width() * degree / 360.0 - mm(3);
    painter.drawText(QPointF(x, area.bottom() + mm(4.5)),
                     QString("%1").arg(degree, 3, 10, QChar('0')));
  }
  painter.drawText(QPointF(area.left(), area.bottom() + mm(10)),
                   "Compass heading (deg). Solid: the table; dashed: the fitted model.");
}

// A card cut short (a full disk) is no card: the file goes, unless it is a device or a pipe
// the user named, which is left as it is.
void removeIfFile(QFile& file) {
  file.close();
  if (QFileInfo(file.fileName()).isFile()) file.remove();
}

// The locale paper sizes follow, in the order POSIX gives the variables.
std::string paperLocaleName() {
  // A variable set but empty counts as unset, and the search goes on to the next.
  for (const char* variable : {"LC_ALL", "LC_PAPER", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

}  // namespace

bool writeDeviationCardPdf(const DeviationCard& card, const std::string& path, std::string& error) {
  QFile file(text(path));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    error = "cannot write " + path + ": " + file.errorString().toStdString();
    return false;
  }
  QPdfWriter writer(&file);
  writer.setPageSize(
      QPageSize(localeUsesLetterPaper(paperLocaleName()) ? QPageSize::Letter : QPageSize::A4));
  writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
  writer.setResolution(kDotsPerInch);
  writer.setTitle("Deviation Card");
  writer.setCreator("uHMNav");
  QPainter painter;
  if (!painter.begin(&writer)) {
    error = "cannot draw the card into " + path;
    removeIfFile(file);
    return false;
  }
  // The width between the margins, 180 mm on A4; the painter's origin is the corner inside them.
  const double width = writer.width() / kDotsPerMm;
  QFont font("DejaVu Sans", 10);
  // No ligatures: the card's text must read back letter for letter ("fi", "ffi").
  font.setStyleStrategy(QFont::PreferNoShaping);
  QFont title = font;
  title.setPointSize(18);
  title.setBold(true);
  painter.setFont(title);
  double y = line(painter, 0, 0, width, "Deviation Card");
  painter.setFont(font);
  y = line(painter, 0, y, width, text(card.serial + "    " + card.when));
  y = line(painter, 0, y, width, text("Table: " + card.description));
  y = line(painter, 0, y, width, text(card.coefficients));
  // Makes room above the first baseline for the height of the column heads.
  y += 6;
  drawRows(painter, card, 0, y);
  // Must match the row height in drawRows: the heads and 13 rows a column, so up to 26 rows, then
  // a gap that also holds the plot's scale label.
  y += 5.2 * 13 + 12;
  const QRectF area(mm(0), mm(y), mm(width), mm(70));
  drawCurves(painter, card, area);
  y += 70 + 16;
  for (const std::string& warning : card.warnings)
    y = line(painter, 0, y, width, text(warning));
  y += 8;
  line(painter, 0, y, width, "Adjusted by: ____________________   Signed: ____________________");
  // Ending the painter writes the rest of the PDF, and closing flushes it, so both come before the
  // error check.
  painter.end();
  file.close();
  if (file.error() != QFileDevice::NoError) {
    // The reason is read before the removal, which can change the file's error.
    error = "cannot write " + path + ": " + file.errorString().toStdString();
    removeIfFile(file);
    return false;
  }
  return true;
}

}  // namespace uhm
