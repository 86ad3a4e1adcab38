#pragma once
// The screen as the toolkit's shown windows make it now, each widget describing itself.

#include "screenmodel.h"

render::Screen currentScreen(render::Lists lists);
