#include "app/qt_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace morvex {

namespace {

const QString kQtJapanese = QStringLiteral("qtbase_ja");
const QString kSuffix = QStringLiteral(".qm");

}  // namespace

QStringList QtTranslationFolders() {
  return {QCoreApplication::applicationDirPath(),
          QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
}

bool InstallQtTranslation(QTranslator& translator, const QStringList& folders) {
  for (const QString& folder : folders) {
    // No search delimiters: a stripped name such as "qtbase.qm" is not Japanese.
    if (folder.isEmpty() || !translator.load(kQtJapanese, folder, QString(), kSuffix)) continue;
    return QCoreApplication::installTranslator(&translator);
  }
  return false;
}

}  // namespace morvex
