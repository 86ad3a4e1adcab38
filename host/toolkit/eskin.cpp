/*
 * Keeps skin values in one process-wide map that the host fills, and answers the plug-in's queries
 * from it; a name that was never set gives the caller's default.
 */
#include "eskin.h"

#include <map>
#include <string>

#include "calltrace.h"
#include "skin.h"

namespace {

// The one skin there is: the host sets its values before the plug-in runs.
std::map<std::string, int>& activeValues() {
    static std::map<std::string, int> values;
    return values;
}

int valueOr(const std::string& name, int defaultValue) {
    const auto found = activeValues().find(name);
    return found == activeValues().end() ? defaultValue : found->second;
}

} // namespace

eSkin* eSkin::getActive() {
    static eSkin active;
    return &active;
}

int eSkin::queryValue(const eString& name, int defaultValue) const {
    // Traced with id 0, as it belongs to no widget.
    const CallTrace call(0, "eSkin::queryValue", name, defaultValue);
    return valueOr(name, defaultValue);
}

int skin::fontSize() {
    return valueOr(fontSizeName, defaultFontSize);
}

void skin::setFontSize(int size) {
    activeValues()[fontSizeName] = size;
}
