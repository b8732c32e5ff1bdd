/*
 * Tests FileList, the grid's model: file paths paired with a time column, showing one empty row
 * when it holds no files. Paths are stored in the code page's bytes and Shown gives their display
 * text. Adding fills the empty shown row first, and deleting shifts paths up while the times stay
 * with their row positions.
 */
#include "app/file_list.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace morvex {
namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

// Snapshot reads every row, including the placeholder row of an empty list, so RowCount can exceed
// FileCount.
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
  // A time set on the placeholder row is cleared when a file takes that row; duplicate paths are
  // kept.
  list.SetTime(0, "00:00:09");
  list.AddFiles({"/a.avi", "/b.avi", "/a.avi"}, CodePage::Utf8());
  EXPECT_EQ(list.FileCount(), 3);
  EXPECT_EQ(Snapshot(list), (Rows{{"/a.avi", ""}, {"/b.avi", ""}, {"/a.avi", ""}}));
}

TEST(FileList, PathsPassThroughTheCodePage) {
  FileList list;
  list.AddFiles({"C:\\表\\a€.avi"}, CodePage::Cp932());
  EXPECT_EQ(list.At(0).path, "C:\\\x95\x5C\\a?.avi");
  EXPECT_EQ(list.Shown(0), "C:\\表\\a?.avi");
}

// Names that are not valid in the code page are the files' own bytes all the same: a
// Shift-JIS or Latin-1 name stays itself, apart from its U+FFFD twin that shows alike.
TEST(FileList, ByteNamesStayThemselvesAndShowUndecodableBytesAsReplacement) {
  const std::vector<std::string> names = {"/v/\x82\xA0.avi", "/v/\x82\xA2.avi", "/v/caf\xE9.avi",
                                          "/v/caf\xEF\xBF\xBD.avi"};
  FileList list;
  list.AddFileBytes(names, CodePage::Utf8());
  ASSERT_EQ(list.FileCount(), 4);
  for (int r = 0; r < 4; ++r) EXPECT_EQ(list.At(r).path, names[static_cast<std::size_t>(r)]);
  EXPECT_EQ(list.Shown(0), "/v/\uFFFD\uFFFD.avi");
  EXPECT_EQ(list.Shown(1), "/v/\uFFFD\uFFFD.avi");
  EXPECT_EQ(list.Shown(2), "/v/caf\uFFFD.avi");
  EXPECT_EQ(list.Shown(3), "/v/caf\uFFFD.avi");

  // Deleting keeps each remaining row's raw bytes and display text, including the two names that
  // display alike.
  list.DeleteRow(0);
  EXPECT_EQ(list.At(0).path, names[1]);
  EXPECT_EQ(list.At(2).path, names[3]);
  EXPECT_EQ(list.Shown(2), "/v/caf\uFFFD.avi");
}

TEST(FileList, DeleteMovesPathsUpButLeavesTimesInPlace) {
  FileList list = ListOf({"A", "B", "C"});
  list.SetTime(0, "t1");
  list.SetTime(1, "t2");
  list.SetTime(2, "t3");
  // Row 1's path goes and C moves up into row 1, taking t2; the last row, with t3, disappears.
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

  // Deleting the placeholder row is ignored, and its time survives until a file is added.
  list.DeleteRow(0);  // nothing left to delete
  EXPECT_EQ(list.FileCount(), 0);
  EXPECT_EQ(Snapshot(list), (Rows{{"", "00:01:00"}}));

  list.AddFiles({"B"}, CodePage::Utf8());
  EXPECT_EQ(Snapshot(list), (Rows{{"B", ""}}));
}

TEST(FileList, DeleteOfTheLastRowAndOutOfRangeRows) {
  FileList list = ListOf({"A", "B"});
  // Rows past the end or below zero are ignored.
  list.DeleteRow(5);
  list.DeleteRow(-1);
  EXPECT_EQ(list.FileCount(), 2);
  list.DeleteRow(1);
  EXPECT_EQ(Snapshot(list), (Rows{{"A", ""}}));
}

}  // namespace
}  // namespace morvex
