// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/win32/win32_export.hpp"

#include <windows.h>
// After windows.h, which it needs.
#include <commdlg.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/graph_popup/render/image_files.hpp"
#include "app/graph_popup/win32/win32_text.hpp"
#include "app/process/system_library.hpp"

namespace potential {

namespace {

// Another program may hold the clipboard for a moment.
bool open_clipboard(HWND owner) {
  for (int tries = 0; tries < 10; ++tries) {
    if (::OpenClipboard(owner) != 0) {
      return true;
    }
    ::Sleep(20);
  }
  return false;
}

HGLOBAL global_copy(const void* bytes, std::size_t size) {
  const HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, size);
  if (memory == nullptr) {
    return nullptr;
  }
  void* into = ::GlobalLock(memory);
  if (into == nullptr) {
    ::GlobalFree(memory);
    return nullptr;
  }
  std::memcpy(into, bytes, size);
  ::GlobalUnlock(memory);
  return memory;
}

struct ClipboardItem {
  UINT format;
  std::string bytes;
};

// The clipboard emptied and given every item, or left as it was.
bool put_on_clipboard(HWND owner, const std::vector<ClipboardItem>& items) {
  std::vector<HGLOBAL> copies;
  for (const ClipboardItem& item : items) {
    copies.push_back(global_copy(item.bytes.data(), item.bytes.size()));
    if (copies.back() == nullptr) {
      for (const HGLOBAL copy : copies) {
        if (copy != nullptr) {
          ::GlobalFree(copy);
        }
      }
      return false;
    }
  }
  if (!open_clipboard(owner)) {
    for (const HGLOBAL copy : copies) {
      ::GlobalFree(copy);
    }
    return false;
  }
  ::EmptyClipboard();
  bool all = true;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (::SetClipboardData(items[i].format, copies[i]) == nullptr) {
      ::GlobalFree(copies[i]);
      all = false;
    }
  }
  ::CloseClipboard();
  return all;
}

// UTF-16 with Windows' line ends and the ending nul, as CF_UNICODETEXT is.
std::string clipboard_text(const std::string& utf8) {
  std::wstring wide = wide_of(utf8);
  std::wstring lines;
  for (const wchar_t c : wide) {
    if (c == L'\n') {
      lines += L'\r';
    }
    lines += c;
  }
  lines += L'\0';
  return std::string(reinterpret_cast<const char*>(lines.data()), lines.size() * sizeof(wchar_t));
}

// A packed device-independent bitmap: the header, then the rows bottom up,
// 32 bits a pixel in the picture's own byte order (blue, green, red, 255).
std::string device_independent_bitmap(const Picture& picture) {
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = picture.width();
  header.biHeight = picture.height();
  header.biPlanes = 1;
  header.biBitCount = 32;
  header.biCompression = BI_RGB;
  header.biSizeImage = static_cast<DWORD>(picture.bytes());
  std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
  bytes.reserve(sizeof header + picture.bytes());
  const PictureView view = picture.view();
  for (int y = view.height - 1; y >= 0; --y) {
    bytes.append(reinterpret_cast<const char*>(view.row(y)),
                 static_cast<std::size_t>(view.width) * 4);
  }
  return bytes;
}

const ExportOutcome clipboard_busy{false,
                                   "Could not copy: another program holds the clipboard, or the "
                                   "system gave no memory for it; the clipboard is as it was."};

// The system's save dialog, from comdlg32, loaded when first asked for.
struct SaveDialogLibrary {
  decltype(&::GetSaveFileNameW) get_save_file_name = nullptr;
  decltype(&::CommDlgExtendedError) extended_error = nullptr;
  std::string problem;
};

const SaveDialogLibrary& save_dialog_library() {
  static const SaveDialogLibrary library = [] {
    SystemLibrary dialogs("comdlg32.dll");
    SaveDialogLibrary loaded;
    dialogs.take(loaded.get_save_file_name, "GetSaveFileNameW");
    dialogs.take(loaded.extended_error, "CommDlgExtendedError");
    if (!dialogs.loaded()) {
      loaded = {nullptr, nullptr, dialogs.problem()};
    }
    return loaded;
  }();
  return library;
}

// "PNG image (*.png)\0*.png\0…\0\0", the dialog's filters.
std::wstring filter_list() {
  std::wstring list;
  for (const SaveFilter& filter : save_dialog_filters()) {
    list += wide_of(filter.text);
    list += L'\0';
    list += L"*." + wide_of(filter.suffix);
    list += L'\0';
  }
  list += L'\0';
  return list;
}

int index_of_filter(std::string_view text) {
  const std::span<const SaveFilter> filters = save_dialog_filters();
  for (std::size_t i = 0; i < filters.size(); ++i) {
    if (filters[i].text == text) {
      return static_cast<int>(i);
    }
  }
  return 0;
}

// The folder and file name of a start path, split where the system's
// dialog wants them.
struct StartPlace {
  std::wstring folder;
  std::wstring name;
};

StartPlace start_place(const std::string& path) {
  const std::size_t separator = path.find_last_of("\\/");
  if (separator == std::string::npos) {
    return {L"", wide_of(path)};
  }
  return {wide_of(path.substr(0, separator == 2 && path[1] == ':' ? 3 : separator)),
          wide_of(path.substr(separator + 1))};
}

struct Chosen {
  std::string path;
  int filter;
};

// One round of the dialog, starting with `name` in `folder`; nothing when
// it was cancelled or could not open.
std::optional<Chosen> ask_once(HWND owner, const SaveDialogLibrary& library,
                               const StartPlace& start, int filter, std::string& failure) {
  const std::wstring filters = filter_list();
  std::vector<wchar_t> file(32768, L'\0');
  start.name.copy(file.data(), std::min(start.name.size(), file.size() - 1));
  std::wstring extension = wide_of(save_dialog_filters()[filter].suffix);
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = filters.c_str();
  dialog.nFilterIndex = static_cast<DWORD>(filter + 1);
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  dialog.lpstrInitialDir = start.folder.empty() ? nullptr : start.folder.c_str();
  dialog.lpstrTitle = L"Save graph";
  // The chosen type's extension on a name without one, and the question
  // before replacing a file of that name.
  dialog.lpstrDefExt = extension.c_str();
  dialog.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR |
                 OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_NOREADONLYRETURN;
  if (library.get_save_file_name(&dialog) == 0) {
    const DWORD error = library.extended_error();
    if (error != 0) {
      failure = "the save dialog could not open (error " + std::to_string(error) + ")";
    }
    return std::nullopt;
  }
  const int chosen_filter = static_cast<int>(dialog.nFilterIndex) - 1;
  return Chosen{utf8_of(file.data()), chosen_filter};
}

// "C:\…\graph.bmp cannot be saved: .bmp is not a format this window
// writes…", over the dialog's owner.
void say_refused(HWND owner, const std::string& path, const std::string& problem) {
  const std::wstring text = wide_of(path + " cannot be saved: " + problem + ".");
  ::MessageBoxW(owner, text.c_str(), L"Cannot save here", MB_OK | MB_ICONWARNING);
}

}  // namespace

ExportOutcome copy_points_to_clipboard(WindowHandle owner, const GraphExporter& exporter) {
  const PointsCopy copy = exporter.copyPoints();
  if (!put_on_clipboard(owner, {{CF_UNICODETEXT, clipboard_text(copy.text)}})) {
    return clipboard_busy;
  }
  return copy.outcome;
}

ExportOutcome copy_image_to_clipboard(WindowHandle owner, const GraphExporter& exporter) {
  const ImageCopy copy = exporter.copyImage();
  if (!copy.image) {
    return copy.outcome;
  }
  std::vector<ClipboardItem> items = {{CF_DIB, device_independent_bitmap(*copy.image)}};
  // Programs that read PNG (office suites, browsers) take the image without
  // loss, at its size.
  if (std::string png = png_file(*copy.image); !png.empty()) {
    items.push_back({::RegisterClipboardFormatW(L"PNG"), std::move(png)});
  }
  if (!put_on_clipboard(owner, items)) {
    return clipboard_busy;
  }
  return copy.outcome;
}

std::optional<ExportOutcome> ask_and_save(WindowHandle owner, GraphExporter& exporter,
                                          RunState& run) {
  const SaveDialogLibrary& library = save_dialog_library();
  if (library.get_save_file_name == nullptr) {
    return ExportOutcome{false, "Could not save: " + library.problem};
  }
  const std::string offered = exporter.saveStart().path;
  int filter = index_of_filter(run.last_save_filter);
  StartPlace start = start_place(offered);
  if (filter != 0) {
    // The offered name takes the type's extension.
    const std::string_view suffix = suffix_of(offered);
    std::string named = offered.substr(0, offered.size() - suffix.size());
    named += save_dialog_filters()[filter].suffix;
    start = start_place(named);
  }
  for (;;) {
    std::string failure;
    const std::optional<Chosen> chosen = ask_once(owner, library, start, filter, failure);
    if (!chosen) {
      return failure.empty() ? std::nullopt
                             : std::optional<ExportOutcome>({false, "Could not save: " + failure});
    }
    const std::string_view filter_text = save_dialog_filters()[chosen->filter].text;
    const std::string path = with_filter_suffix(chosen->path, filter_text);
    if (const std::optional<std::string> problem = exporter.saveProblem(path)) {
      say_refused(owner, path, *problem);
      start = start_place(path);
      filter = chosen->filter;
      continue;
    }
    run.last_save_filter = std::string(filter_text);
    return exporter.save(path);
  }
}

}  // namespace potential
