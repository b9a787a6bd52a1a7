// Qt's notices that tell a person nothing.
#pragma once

namespace orvana {

// Where XDG_RUNTIME_DIR is unset (CI, containers, ssh, a fresh install) Qt
// chooses a private runtime folder of its own and says so on every start;
// nothing is wrong, so the notice is dropped. Every other message goes on
// to Qt's own handler. Call before the application object is made.
void DropQtRuntimeFolderNotice();

}  // namespace orvana
