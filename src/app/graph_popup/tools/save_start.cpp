// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/tools/save_start.hpp"

#include "app/graph_popup/tools/save_formats.hpp"
#include "app/process/printable_text.hpp"

namespace potential {

namespace {

// A Windows folder ("C:\\Users\\ann") is joined with its own separator.
std::string joined(const std::string& folder, const std::string& name) {
  // An empty folder gives the bare name, and a separator at the end is not doubled: "/" and
  // "a.png" give "/a.png".
  if (folder.empty() || folder.back() == '/' || folder.back() == '\\') {
    return folder + name;
  }
  // Only a folder with backslashes and no slash gets a backslash; a mixed one gets "/".
  const bool backslashes =
      folder.find('\\') != std::string::npos && folder.find('/') == std::string::npos;
  return folder + (backslashes ? "\\" : "/") + name;
}

}  // namespace

SaveDialogStart home_start(const HomePlaces& places, const FolderTest& is_folder) {
  // The cheap tests come first, so is_folder is never asked about an empty name or one that is not
  // UTF-8.
  const auto usable = [&is_folder](const std::string& name) {
    return !name.empty() && is_utf8(name) && is_folder(name);
  };
  const std::string& home = places.home_variable;
  if (usable(home)) {
    return {home, ""};
  }
  // The root is the last resort and is taken untested; the first usable candidate below replaces
  // it.
  SaveDialogStart start{places.root, ""};
  for (const std::string* candidate : {&places.account_home, &places.current_folder}) {
    if (usable(*candidate)) {
      start.path = *candidate;
      break;
    }
  }
  // Built after the loop, because it names the folder finally chosen.
  const std::string where = "; the save dialog starts in " + start.path + ".";
  if (home.empty()) {
    start.note = places.home_name + " is not set" + where;
  } else if (is_utf8(home)) {
    // A usable home has returned above, so one that is set and valid UTF-8 can only have failed
    // the folder test.
    start.note = places.home_name + " (" + home + ") is not a folder" + where;
  } else {
    start.note = places.home_name + " (" + printable_text(home) +
                 ") is not valid UTF-8, which file names here must be" + where;
  }
  return start;
}

SaveDialogStart save_dialog_start(const std::string& last_save_folder, std::string_view title,
                                  int graph_number, const HomePlaces& places,
                                  const FolderTest& is_folder) {
  // The last folder is used without testing it again, and with no note.
  SaveDialogStart start = last_save_folder.empty() ? home_start(places, is_folder)
                                                   : SaveDialogStart{last_save_folder, ""};
  start.path = joined(start.path, default_image_name(title, graph_number));
  return start;
}

}  // namespace potential
