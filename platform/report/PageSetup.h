#pragma once
// Paper and margins of a banded report, all in millimetres.

#include <QPageLayout>
#include <QSizeF>

namespace platform {

enum class PaperKind { A4, A5, A3, B5, Letter, Custom };
enum class PageOrientation { Portrait, Landscape };

struct PageSetup {
    PaperKind paper = PaperKind::A4;
    PageOrientation orientation = PageOrientation::Portrait;
    // The sheet of a custom paper, width by length as it comes out of the
    // printer (portrait sense).
    double customWidth = 210.0;
    double customLength = 297.0;
    double topMargin = 10.0;
    double bottomMargin = 10.0;
    double leftMargin = 10.0;
    double rightMargin = 10.0;

    // The sheet in portrait sense.
    QSizeF paperSize() const;
    // The page as it is drawn: the sheet turned for landscape.
    double pageWidth() const;
    double pageHeight() const;
    // The space between the margins.
    double contentWidth() const { return pageWidth() - leftMargin - rightMargin; }

    void setCustomPaper(double width, double length);
    // The layout a printer or PDF writer gets: the sheet with its
    // orientation and no margins (the report places everything itself).
    QPageLayout pageLayout() const;
};

} // namespace platform
