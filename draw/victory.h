// The victory screen: the cleared window with the two victory pictures.
#pragma once

#include "draw/pictures.h"
#include "platform/canvas.h"

namespace velmor::draw {

void DrawVictoryScreen(platform::Canvas& canvas, const Pictures& pictures);

}  // namespace velmor::draw
