#include "app/tform1.h"

namespace morvex {

// The about box and the converter's version window.
void TForm1::A2Click() {}
void TForm1::ffmpeg1Click() {}
void TForm1::JvCreateProcess2Read(const OutputDelivery&) {}

}  // namespace morvex
