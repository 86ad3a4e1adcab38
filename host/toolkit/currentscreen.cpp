#include "currentscreen.h"

#include "desktop.h"
#include "modalloop.h"
#include "skin.h"
#include "widgetstate.h"

render::Screen currentScreen(render::Lists lists) {
    render::Screen screen;
    screen.fontSize = skin::fontSize();
    const std::vector<const eWidget*>& shown = Desktop::instance().shownWindows();
    for (const eWidget* window : shown)
        WidgetState::of(*window).describeTree(screen.widgets, 0, lists);
    // The keys go to the top window; exit from the outermost loop ends the plug-in.
    if (!shown.empty()) {
        WidgetState::of(*shown.back()).kind().addKeyHints(screen.hints);
        screen.hints.exitQuits = ModalLoop::endingOneEndsAll();
    }
    return screen;
}
