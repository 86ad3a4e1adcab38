#pragma once
// The plug-in's two kinds of message box, each run modally until the user closes it.

#include <emessage.h>

enum MessageKind { errorMessage, infoMessage };

// Shows the box when made, runs it until the user closes it, and hides it. The box is destroyed
// with this object, so a step that must come after the hide and before the destruction (the
// focus or text step some actions take) goes in the object's scope.
class ShownMessage {
  public:
    ShownMessage(const eString& message, MessageKind kind);

  private:
    eMessageBox box;
};
