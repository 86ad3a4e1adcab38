/*
 * Builds the output window: a list box filled from the capture file, and a Close button on the red
 * shortcut that accepts the window. fill reads the file through an OutputReader bounded by
 * outputTextLimit and outputLineLimit, turning each piece the reader yields into a list entry.
 */
#include "console.h"

#include <cstdio>

#include "constants.h"
#include "runcapture.h"

console::console(const std::string& captureFile) : eWindow(0) {
    cmove(ePoint(70, 80));
    cresize(eSize(580, 450));
    setText("Window(console)");

    outputlist = new eListBox<eListBoxEntryText>(this, 0, 1, eListBoxEntryText::getEntryHeight(),
                                                 "eListBox");
    outputlist->move(ePoint(10, 10));
    outputlist->resize(eSize(560, 390));
    outputlist->setFlags(2);

    fill(captureFile);

    closebutton = new eButton(this, 0, 1, "eButton");
    closebutton->move(ePoint(240, 410));
    closebutton->resize(eSize(100, 30));
    closebutton->setShortcut("red");
    closebutton->setShortcutPixmap("red");
    closebutton->loadDeco();
    closebutton->setText("Close");
    closebutton->selected.connect(SigC::slot(*this, &eWidget::accept));
}

console::~console() {}

void console::fill(const std::string& captureFile) {
    // The command may have removed its capture file, or put something other than a regular
    // file there, a link included: the list then stays empty.
    std::FILE* file = openCapture(captureFile);
    if (!file)
        return;
    OutputReader reader(file, outputTextLimit, outputLineLimit);
    // linetext is reused for every piece, until the file ends or a limit stops the reader.
    while (reader.next(linetext))
        new eListBoxEntryText(outputlist, linetext);
    // A last entry marks a listing cut by a limit, so it is not taken for the whole output.
    if (reader.wasCut())
        new eListBoxEntryText(outputlist, outputCutNotice);
    std::fclose(file);
}
