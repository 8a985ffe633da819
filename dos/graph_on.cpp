#include "dos/graph_on.h"

#include "dos/graphics.h"

namespace vf {

void graph_on() {
  // The driver and the stroked font are built into the graphics layer; nothing is loaded.
  int driver = DETECT, mode = 0;
  initgraph(&driver, &mode, "");
  setgraphmode(getgraphmode() + 1);
  graphresult();
}

}  // namespace vf
