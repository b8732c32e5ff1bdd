#pragma once

#include <QStringList>

class QTranslator;

namespace morvex {

// Where Qt's own Japanese texts are looked for, in order: beside the program, where the
// Windows build ships them, then Qt's translations folder.
QStringList QtTranslationFolders();

// Loads Qt's Japanese translation (the file and folder dialogs, their buttons, the
// overwrite question) from the first of `folders` that holds it, and installs it in the
// application, whatever the locale: the whole interface is Japanese. False, with nothing
// installed, when no folder holds it.
bool InstallQtTranslation(QTranslator& translator, const QStringList& folders);

}  // namespace morvex
