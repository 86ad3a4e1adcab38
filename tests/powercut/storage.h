// The storage under the power-cut file system: a backing directory that holds exactly what the
// file tree's stored state says, so what it holds when the file system ends is what survived.
#pragma once

#include <string>

#include "filetree.h"

// Reads the tree under a backing directory; everything in it counts as stored. Returns the
// root, or nothing with a message in error.
NodePtr readStorage(const std::string& backing, std::string& error);

// Makes the backing directory hold the tree's stored state and nothing else, written anew
// (the trees of tests are small). Returns 0 or -errno.
int writeStorage(const std::string& backing, const Node& root);
