/*
 * Passes each mouse operation on as one driver call, so x, y and the buttons read one after
 * another come from separate queries and may belong to different moments.
 */
#include "display/mouse.h"

namespace display {

bool mouseReset(pc::Machine& pc) { return pc.mouse.reset() != 0; }

void mouseShow(pc::Machine& pc) { pc.mouse.show(); }

void mouseHide(pc::Machine& pc) { pc.mouse.hide(); }

bool mouseLeftDown(pc::Machine& pc) { return (pc.mouse.query().buttons & pc::kLeftButton) != 0; }

bool mouseRightDown(pc::Machine& pc) { return (pc.mouse.query().buttons & pc::kRightButton) != 0; }

uint16_t mouseX(pc::Machine& pc) { return pc.mouse.query().x; }

uint16_t mouseY(pc::Machine& pc) { return pc.mouse.query().y; }

}  // namespace display
