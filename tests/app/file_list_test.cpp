#include "app/file_list.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace morvex {
namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

Rows Snapshot(const FileList& list) {
  Rows rows;
  for (int r = 0; r < list.RowCount(); ++r) rows.emplace_back(list.At(r).path, list.At(r).time);
  return rows;
}

FileList ListOf(const std::vector<std::string>& paths) {
  FileList list;
  list.AddFiles(paths, CodePage::Utf8());
  return list;
}

TEST(FileList, EmptyListShowsOneEmptyRow) {
  FileList list;
  EXPECT_EQ(list.FileCount(), 0);
  EXPECT_EQ(Snapshot(list), (Rows{{"", ""}}));
}

TEST(FileList, AddingWritesTheShownRowFirstAndEmptiesItsTime) {
  FileList list;
  list.SetTime(0, "00:00:09");
  list.AddFiles({"/a.avi", "/b.avi", "/a.avi"}, CodePage::Utf8());
  EXPECT_EQ(list.FileCount(), 3);
  EXPECT_EQ(Snapshot(list), (Rows{{"/a.avi", ""}, {"/b.avi", ""}, {"/a.avi", ""}}));
}

TEST(FileList, PathsPassThroughTheCodePage) {
  FileList list;
  list.AddFiles({"C:\\表\\a€.avi"}, CodePage::Cp932());
  EXPECT_EQ(list.At(0).path, "C:\\表\\a?.avi");
}

TEST(FileList, DeleteMovesPathsUpButLeavesTimesInPlace) {
  FileList list = ListOf({"A", "B", "C"});
  list.SetTime(0, "t1");
  list.SetTime(1, "t2");
  list.SetTime(2, "t3");
  list.DeleteRow(1);
  EXPECT_EQ(list.FileCount(), 2);
  EXPECT_EQ(Snapshot(list), (Rows{{"A", "t1"}, {"C", "t2"}}));
}

TEST(FileList, DeletingTheOnlyFileKeepsOneRowAndItsTime) {
  FileList list = ListOf({"A"});
  list.SetTime(0, "00:01:00");
  list.DeleteRow(0);
  EXPECT_EQ(list.FileCount(), 0);
  EXPECT_EQ(Snapshot(list), (Rows{{"", "00:01:00"}}));

  list.DeleteRow(0);  // nothing left to delete
  EXPECT_EQ(list.FileCount(), 0);
  EXPECT_EQ(Snapshot(list), (Rows{{"", "00:01:00"}}));

  list.AddFiles({"B"}, CodePage::Utf8());
  EXPECT_EQ(Snapshot(list), (Rows{{"B", ""}}));
}

TEST(FileList, DeleteOfTheLastRowAndOutOfRangeRows) {
  FileList list = ListOf({"A", "B"});
  list.DeleteRow(5);
  list.DeleteRow(-1);
  EXPECT_EQ(list.FileCount(), 2);
  list.DeleteRow(1);
  EXPECT_EQ(Snapshot(list), (Rows{{"A", ""}}));
}

}  // namespace
}  // namespace morvex
