#pragma once

#include <QAbstractTableModel>

#include <string>
#include <vector>

#include "app/file_list.h"

namespace morvex {

// Shows a FileList in the two-column grid: the path as text and the elapsed time.
class FileListModel : public QAbstractTableModel {
  Q_OBJECT

public:
  using QAbstractTableModel::QAbstractTableModel;

  const FileList& files() const { return files_; }

  // Unicode paths, through the code page.
  void AddFiles(const QStringList& paths, const CodePage& cp);
  // Code-page paths, kept byte for byte.
  void AddFileBytes(const std::vector<std::string>& paths, const CodePage& cp);
  void DeleteRow(int row);
  void SetTime(int row, const QString& time);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
  // Emits the row inserts or removals that take the view from `before` rows to the
  // current count, and refreshes `from` onwards.
  void Announce(int before, int from);

  FileList files_;
};

}  // namespace morvex
