// Qt's own texts (dialog buttons, the file dialog) in German, like the
// rest of the window.
#pragma once

namespace orvana {

// Loads Qt's German translations (qtbase_de) into the running application
// and makes German the default locale. False when they are not installed;
// Qt's texts then stay English.
bool InstallGermanTranslations();

}  // namespace orvana
