/*
 * Fills a Paths with the box's fixed paths from constants.h.
 */
#include "paths.h"

#include "constants.h"

Paths boxPaths() {
    Paths paths;
    paths.commandFile = commandFilePath;
    paths.captureFile = captureFilePath;
    paths.scratchFile = scratchFilePath;
    return paths;
}
