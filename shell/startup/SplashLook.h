#pragma once
// The look the splash window, the about box and the registration window
// share: a blue gradient picture and the program's title raised in yellow
// on it.

#include <QPixmap>
#include <QRect>

class TCustomExtLabel;

namespace shell {

QPixmap SplashPicture(const QSize &size);
// The title is centred over `geometry`, not fitted to its text.
void ShowProgramTitle(TCustomExtLabel *label, const QRect &geometry);

} // namespace shell
