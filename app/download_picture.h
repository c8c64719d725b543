#pragma once
// The picture of the download-instructions panel: a sketch of the FCC
// download page with the "Licenses" link marked, drawn in code.

#include <QPixmap>

namespace tovalin {

inline constexpr int kDownloadPictureWidth = 243;
inline constexpr int kDownloadPictureHeight = 161;

QPixmap MakeDownloadPicture();

// The picture of the advanced-search button: a magnifying glass over a form.
QPixmap MakeAdvancedSearchGlyph();

}  // namespace tovalin
