/*
 * Works out the sheet and page measures in millimetres and the matching Qt page layout.
 * paperSize() gives the sheet upright, and pageWidth() and pageHeight() swap its sides for
 * landscape. pageLayout() names the paper kinds a second time, so a new kind has to be added in
 * both switches.
 */
#include "platform/report/PageSetup.h"

#include <QMarginsF>
#include <QPageSize>

namespace platform {

QSizeF PageSetup::paperSize() const
{
    switch (paper) {
    case PaperKind::A4: return {210.0, 297.0};
    case PaperKind::A5: return {148.0, 210.0};
    case PaperKind::A3: return {297.0, 420.0};
    case PaperKind::B5: return {176.0, 250.0};
    case PaperKind::Letter: return {215.9, 279.4};
    case PaperKind::Custom: return {customWidth, customLength};
    }
    // Reached only by a value outside the enum, which is treated as A4.
    return {210.0, 297.0};
}

double PageSetup::pageWidth() const
{
    const QSizeF s = paperSize();
    // A4 in landscape is 297 wide and 210 high.
    return orientation == PageOrientation::Landscape ? s.height() : s.width();
}

double PageSetup::pageHeight() const
{
    const QSizeF s = paperSize();
    return orientation == PageOrientation::Landscape ? s.width() : s.height();
}

void PageSetup::setCustomPaper(double width, double length)
{
    paper = PaperKind::Custom;
    customWidth = width;
    customLength = length;
}

QPageLayout PageSetup::pageLayout() const
{
    QPageSize size;
    switch (paper) {
    case PaperKind::A4: size = QPageSize(QPageSize::A4); break;
    case PaperKind::A5: size = QPageSize(QPageSize::A5); break;
    case PaperKind::A3: size = QPageSize(QPageSize::A3); break;
    case PaperKind::B5: size = QPageSize(QPageSize::B5); break;
    case PaperKind::Letter: size = QPageSize(QPageSize::Letter); break;
    case PaperKind::Custom:
        // ExactMatch keeps the given measures instead of taking a standard size that is merely
        // close.
        size = QPageSize(QSizeF(customWidth, customLength), QPageSize::Millimeter, QString(),
                         QPageSize::ExactMatch);
        break;
    }
    // The size stays upright because the orientation does the turning; swapping the sides as well
    // would turn it twice.
    return QPageLayout(size,
                       orientation == PageOrientation::Landscape ? QPageLayout::Landscape
                                                                  : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

} // namespace platform
