// The pictures of the three zoom buttons, drawn on transparent ground.
#pragma once

#include <QPixmap>

namespace orvana {

QPixmap ZoomInPicture();   // 20 x 20: four black arrows from the centre out
QPixmap ZoomOutPicture();  // 20 x 20: four black arrows from the corners in
QPixmap ResetPicture();    // 16 x 16: a dark blue circular arrow

}  // namespace orvana
