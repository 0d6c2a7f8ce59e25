// SPDX-License-Identifier: GPL-3.0-or-later
// The person's folders as Windows names them: from the system, as UTF-8
// made from its UTF-16, with its own separators.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "app/process/printable_text.hpp"
#include "app/process/system_folders.hpp"

namespace potential {
namespace {

namespace fs = std::filesystem;

// In C++20 u8string gives char8_t elements, which do not convert to std::string directly; the
// bytes are copied one by one, unchanged.
std::string utf8_of(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// The size is tested first, so the indexing stays in range. "C:\" passes at exactly three bytes,
// while "C:/" and a path starting with two backslashes do not.
bool is_absolute_windows_path(const std::string& path) {
  return path.size() >= 3 && path[1] == ':' && path[2] == '\\';
}

TEST(SystemFoldersWindows, HomePlacesAreTheSystemsFoldersAsText) {
  const HomePlaces places = home_places();
  EXPECT_EQ(places.home_name, "the Documents folder");
  // Pointers let one loop check the four members without copying them; the trace names the folder
  // that failed.
  for (const std::string* folder :
       {&places.home_variable, &places.account_home, &places.current_folder, &places.root}) {
    SCOPED_TRACE(*folder);
    EXPECT_TRUE(is_absolute_windows_path(*folder));
    EXPECT_TRUE(is_utf8(*folder));
  }
  EXPECT_TRUE(is_folder(places.account_home));
  EXPECT_TRUE(is_folder(places.current_folder));
  EXPECT_TRUE(is_folder(places.root));
  EXPECT_EQ(places.root.size(), 3u);  // "C:\"
  EXPECT_EQ(fs::path(places.current_folder), fs::current_path());
}

TEST(SystemFoldersWindows, IsFolderFollowsTheSystemAndTakesUnicodeNames) {
  const fs::path base = fs::temp_directory_path() / L"potential-folders-\u0394V";
  fs::create_directories(base);
  // The wide call passes the name as UTF-16, whatever the code page. An empty file is enough: it
  // has to exist without being a folder.
  std::FILE* file = _wfopen((base / L"graph \u03c0.png").c_str(), L"wb");
  ASSERT_NE(file, nullptr);
  // Closed at once, because an open file would keep remove_all from deleting the folder.
  std::fclose(file);
  const std::string folder = utf8_of(base);
  struct Case {
    std::string path;
    bool folder;
  };
  // The bytes cf 80 are the UTF-8 form of U+03C0, so the third row names the file just created and
  // is false for being a file, not for being absent.
  const Case cases[] = {
      {folder, true},
      {folder + "\\", true},
      {folder + "\\graph \xcf\x80.png", false},
      {folder + "\\missing", false},
      {"", false},
      {folder + "\\h\xff", false},  // not text: no name on Windows
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_folder(c.path), c.folder) << printable_text(c.path);
  }
  fs::remove_all(base);
}

TEST(SystemFoldersWindows, TheFolderOfAPathIsAbsoluteInTheSystemsSeparators) {
  const std::string current = home_places().current_folder;
  struct Case {
    std::string path;
    std::string folder;
  };
  // Forward slashes come back as backslashes, and a file directly under the drive keeps the root's
  // separator: "C:\graph.png" gives "C:\", not "C:". The relative rows build on the current
  // folder, adding a separator only if it does not already end in one.
  const Case cases[] = {
      {"C:\\data\\graph.png", "C:\\data"},
      {"C:/data/graphs/graph.png", "C:\\data\\graphs"},
      {"C:\\graph.png", "C:\\"},
      {"graph.png", current},
      {"sub\\graph.png", current + (current.back() == '\\' ? "" : "\\") + "sub"},
      {"D:\\\xce\x94V\\graph.png", "D:\\\xce\x94V"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(absolute_folder_of(c.path), c.folder) << c.path;
  }
}

TEST(SystemFoldersWindows, APathIsShownWithItsSeparatorsAndItsControlsEscaped) {
  struct Case {
    std::string path;
    std::string shown;
  };
  // Unlike printable_text, which doubles a backslash, printable_path leaves separators single; a
  // newline still becomes \x0a.
  const Case cases[] = {
      {"C:\\data\\graph.png", "C:\\data\\graph.png"},
      {"C:\\data\\graph\n.png", "C:\\data\\graph\\x0a.png"},
      {"\\\\server\\share\\a\x1b[2J.svg", "\\\\server\\share\\a\\x1b[2J.svg"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(printable_path(c.path), c.shown) << printable_text(c.path);
  }
}

}  // namespace
}  // namespace potential
