// SPDX-License-Identifier: GPL-3.0-or-later
// Files written whole on Windows: through a hidden file of their own beside
// the target, flushed and moved over it; in place where a move would not
// keep what the file is (more than one name); refused where nothing may be
// written; under any name the system allows, Unicode and long ones too.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/process/whole_file.hpp"
#include "app/process/wide_text_windows.hpp"

namespace potential {
namespace {

namespace fs = std::filesystem;

std::string utf8_of(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::string contents(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

void put(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A folder of the test's own, taken away with what is in it.
class WholeFileWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = fs::temp_directory_path() / ("potential-whole-" + std::string(test->name()));
    remove_folder();
    fs::create_directories(folder_);
  }
  void TearDown() override { remove_folder(); }

  void remove_folder() const { remove_tree(L"\\\\?\\" + folder_.wstring()); }

  // Through the prefix that lifts the length limit, for the long names,
  // read-only files too.
  static void remove_tree(const std::wstring& path) {
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileW((path + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") {
          continue;
        }
        const std::wstring inner = path + L"\\" + name;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
          remove_tree(inner);
        } else {
          ::SetFileAttributesW(inner.c_str(), FILE_ATTRIBUTE_NORMAL);
          ::DeleteFileW(inner.c_str());
        }
      } while (::FindNextFileW(search, &found) != 0);
      ::FindClose(search);
    }
    ::RemoveDirectoryW(path.c_str());
  }

  fs::path file(const std::wstring& name) const { return folder_ / name; }
  std::vector<std::wstring> names() const {
    std::vector<std::wstring> found;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      found.push_back(entry.path().filename().wstring());
    }
    return found;
  }

  fs::path folder_;
};

TEST_F(WholeFileWindows, ANewFileIsWrittenWholeAndNothingElseIsLeft) {
  const fs::path path = file(L"graph.png");
  const FileWriteResult written = write_whole_file(utf8_of(path), "the graph");
  EXPECT_TRUE(written.written) << written.error;
  EXPECT_EQ(contents(path), "the graph");
  EXPECT_EQ(names(), std::vector<std::wstring>{L"graph.png"});
  EXPECT_EQ(::GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
}

// The new bytes replace the old whatever their lengths, and the file keeps
// what it was shown as.
TEST_F(WholeFileWindows, AFileReplacedHoldsTheNewBytesAndKeepsItsAttributes) {
  struct Case {
    std::string before;
    std::string after;
    DWORD attributes;
  };
  const Case cases[] = {
      {"a long graph saved before", "short", FILE_ATTRIBUTE_ARCHIVE},
      {"short", std::string(1 << 20, 'x'), FILE_ATTRIBUTE_ARCHIVE},
      {"hidden before", "hidden after", FILE_ATTRIBUTE_HIDDEN},
      {"something", "", FILE_ATTRIBUTE_ARCHIVE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    const fs::path path = file(L"graph.csv");
    ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    put(path, c.before);
    ::SetFileAttributesW(path.c_str(), c.attributes);
    const FileWriteResult written = write_whole_file(utf8_of(path), c.after);
    EXPECT_TRUE(written.written) << written.error;
    EXPECT_EQ(contents(path), c.after);
    EXPECT_EQ(::GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_HIDDEN,
              c.attributes & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(names(), std::vector<std::wstring>{L"graph.csv"});
  }
}

// A file with a second name stays one file with two names: it is written
// where it is.
TEST_F(WholeFileWindows, AFileWithTwoNamesIsWrittenInPlace) {
  const fs::path path = file(L"graph.svg");
  const fs::path other = file(L"also.svg");
  put(path, "old");
  ASSERT_NE(::CreateHardLinkW(other.c_str(), path.c_str(), nullptr), 0);
  const FileWriteResult written = write_whole_file(utf8_of(path), "the new graph");
  EXPECT_TRUE(written.written) << written.error;
  EXPECT_EQ(contents(path), "the new graph");
  EXPECT_EQ(contents(other), "the new graph");
}

// Names beyond the old 260 characters, and names in any script.
TEST_F(WholeFileWindows, AnyNameTheSystemAllowsIsWritten) {
  const std::wstring deep = std::wstring(120, L'd');
  fs::create_directories(folder_ / deep / deep);
  const fs::path paths[] = {
      file(L"V tegen x \u0394V \u2013 \u03c0 \u4e2d\u6587.pdf"),
      folder_ / deep / deep / (std::wstring(100, L'n') + L".png"),
  };
  for (const fs::path& path : paths) {
    SCOPED_TRACE(utf8_of(path));
    EXPECT_GT(path.wstring().size(), 0u);
    const FileWriteResult written = write_whole_file(utf8_of(path), "graph");
    EXPECT_TRUE(written.written) << written.error;
    EXPECT_EQ(whole_file_problem(utf8_of(path)), std::nullopt);
    EXPECT_EQ(contents(path), "graph");
  }
}

// Where nothing may be written the reason is given before and after, and
// a file that is there stays as it was.
TEST_F(WholeFileWindows, WhatCannotBeWrittenIsRefusedWithTheReason) {
  fs::create_directory(file(L"a folder"));
  put(file(L"kept.png"), "kept");
  ::SetFileAttributesW(file(L"kept.png").c_str(), FILE_ATTRIBUTE_READONLY);
  struct Case {
    fs::path path;
    std::string reason;
  };
  const Case cases[] = {
      {file(L"a folder"), "it is a folder"},
      {file(L"kept.png"), "it is read-only"},
      {file(L"missing") / L"graph.png", system_error_text(ERROR_PATH_NOT_FOUND)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(utf8_of(c.path));
    EXPECT_EQ(whole_file_problem(utf8_of(c.path)), c.reason);
    const FileWriteResult written = write_whole_file(utf8_of(c.path), "new");
    EXPECT_FALSE(written.written);
    EXPECT_EQ(written.error, c.reason);
  }
  EXPECT_EQ(contents(file(L"kept.png")), "kept");
  EXPECT_FALSE(fs::exists(file(L"missing")));
  EXPECT_EQ(names().size(), 2u);
}

}  // namespace
}  // namespace potential
