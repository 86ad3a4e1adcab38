#include "shell.h"

#include <cstdio>

#include <eskin.h>

#include "commandlist.h"
#include "console.h"
#include "constants.h"
#include "deletecommand.h"
#include "messagebox.h"
#include "regularfile.h"
#include "runcapture.h"
#include "savecommand.h"

shell::shell(const Paths& filePaths) : eWindow(0), paths(filePaths) {
    const int fontSize = eSkin::getActive()->queryValue(fontSizeName, defaultFontSize);
    cmove(ePoint(220, 150));
    cresize(eSize(300, 320));
    setText("morvane");

    availlabel = new eLabel(this, 0, 0, "eLabel");
    availlabel->setText("available");
    availlabel->move(ePoint(110, 10));
    availlabel->resize(eSize(100, fontSize + 10));

    commandlist = new eComboBox(this, 10, 0, 1, "eComboBox");
    commandlist->loadDeco();
    commandlist->move(ePoint(10, 40));
    commandlist->resize(eSize(280, fontSize + 15));

    delbutton = new eButton(this, 0, 1, "eButton");
    delbutton->move(ePoint(40, 90));
    delbutton->resize(eSize(220, fontSize + 10));
    delbutton->loadDeco();
    delbutton->setText("Entry deleted");
    delbutton->selected.connect(SigC::slot(*this, &shell::delselected));

    newlabel = new eLabel(this, 0, 0, "eLabel");
    newlabel->setText("new");
    newlabel->move(ePoint(130, 140));
    newlabel->resize(eSize(100, fontSize + 10));

    commandinput = new eTextInputField(this, 0, 0, "eNumber");
    commandinput->move(ePoint(10, 170));
    commandinput->resize(eSize(280, fontSize + 15));
    commandinput->setVisibleChars(40);
    commandinput->loadDeco();

    savebutton = new eButton(this, 0, 1, "eButton");
    savebutton->move(ePoint(40, 220));
    savebutton->resize(eSize(220, fontSize + 10));
    savebutton->loadDeco();
    savebutton->setText("new Entry save");
    savebutton->selected.connect(SigC::slot(*this, &shell::saveselected));

    runbutton = new eButton(this, 0, 1, "eButton");
    runbutton->move(ePoint(100, 280));
    runbutton->resize(eSize(100, fontSize + 10));
    runbutton->setShortcut("green");
    runbutton->setShortcutPixmap("green");
    runbutton->loadDeco();
    runbutton->setText("RUN");
    runbutton->selected.connect(SigC::slot(*this, &shell::runselected));

    // What a power cut left of a save is cut back before the list shows it as a command.
    settleTornSave(paths);
    listfeld();
}

shell::~shell() {}

namespace {

// The command of an entry of the command list: its key, the copy listfeld made of its text.
// The notice that the list was cut has none. An action copies it, as a refresh frees the keys.
const eString* commandOf(const eListBoxEntryText* entry) {
    return entry ? static_cast<const eString*>(entry->getKey()) : 0;
}

} // namespace

void shell::listfeld() {
    std::FILE* file = openRegularFile(paths.commandFile.c_str());
    // Something may have removed the file meanwhile, or it is a FIFO, a directory or a device:
    // the list stays empty.
    if (!file)
        return;
    eListBoxEntryText* first = 0;
    CommandListReader reader(file, commandListByteLimit, commandListLineLimit);
    while (reader.next(linetext)) {
        eListBoxEntryText* entry =
            new eListBoxEntryText(commandlist->getList(), linetext, keycopies.add(linetext));
        if (!first)
            first = entry;
    }
    // The notice has no key, so no action takes it for a command.
    if (reader.wasCut()) {
        eListBoxEntryText* notice =
            new eListBoxEntryText(commandlist->getList(), commandListCutNotice);
        if (!first)
            first = notice;
    }
    std::fclose(file);
    // The line that passed a limit was read up to a MiB before the limit showed. linetext lives
    // as long as the window, and emptying a string keeps its room: a swap gives the room back.
    eString().swap(linetext);
    if (first)
        commandlist->setCurrent(first, false);
}

void shell::refresh() {
    commandlist->getList()->clearList();
    keycopies.clear();
    listfeld();
}

void shell::delselected() {
    // An empty list has no current entry, and the cut notice no command: nothing to delete.
    const eString* key = commandOf(commandlist->getCurrent());
    if (key) {
        runcmd = *key;
        if (deleteCommand(runcmd, paths).deleted)
            ShownMessage("Entry deleted", infoMessage);
    }
    refresh();
}

void shell::saveselected() {
    if (commandinput->getText().empty()) {
        refresh();
        return;
    }
    savecmd = commandinput->getText();
    if (!trialRunSucceeds(savecmd, paths)) {
        {
            const ShownMessage shown("Command not found", errorMessage);
            setFocus(commandinput);
        }
        refresh();
        return;
    }
    if (!saveCommand(savecmd, paths).saved) {
        refresh();
        return;
    }
    {
        const ShownMessage shown("command save", infoMessage);
        commandinput->setText("");
    }
    refresh();
}

void shell::runselected() {
    // A typed text, even one of blanks, wins over the selection.
    runcmd = commandinput->getText();
    if (runcmd.empty()) {
        const eString* key = commandOf(commandlist->getCurrent());
        if (!key)
            return; // no command, or the cut notice: the window stays as it is
        runcmd = *key;
    }
    const CapturedRun run = runCaptured(runcmd, paths);
    if (!run.started)
        return; // the window stays as it is; the diagnostic says why
    hide();
    if (run.status == 0) {
        console output(paths.captureFile);
        output.show();
        output.exec();
        output.hide();
        show();
    } else {
        // The box goes after the close, as the window stays hidden and its loop ends.
        const ShownMessage shown("Command not found", errorMessage);
        close(0);
    }
    removeCapture(paths);
}
