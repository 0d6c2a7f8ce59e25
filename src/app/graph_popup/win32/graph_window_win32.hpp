// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/graph_popup/plotting/graph_data.hpp"
#include "app/graph_popup/render/layered_picture.hpp"
#include "app/graph_popup/tools/graph_export.hpp"
#include "app/graph_popup/tools/plot_tools.hpp"

struct HWND__;
struct HFONT__;
struct tagMSG;

namespace potential {

// The graph popup's window on Win32: a top-level window that shows the
// plot the tools lay out and the renderer draws, with a toolbar, the status
// lines (the sample read out, the pointer's coordinates, what the last
// action did) and the buttons, all made from the tools' one command table.
// It turns Windows' messages into the tools' input, shows what they say
// changed, and does what only the system can: the clipboard, the save
// dialog, the help window, the window itself. It is drawn at its monitor's
// DPI, and again when it moves to a monitor of another.
class Win32GraphWindow {
 public:
  using Handle = HWND__*;

  Win32GraphWindow(const GraphData& graph, RunState& run);
  ~Win32GraphWindow();
  Win32GraphWindow(const Win32GraphWindow&) = delete;
  Win32GraphWindow& operator=(const Win32GraphWindow&) = delete;

  // Whether the window was made.
  bool made() const { return window_ != nullptr; }
  // Runs the window's messages until it is closed.
  void run();

  // The window procedures' way in.
  std::intptr_t windowMessage(Handle handle, unsigned message, std::uintptr_t wparam,
                              std::intptr_t lparam);
  std::intptr_t canvasMessage(Handle handle, unsigned message, std::uintptr_t wparam,
                              std::intptr_t lparam);
  std::intptr_t helpMessage(Handle handle, unsigned message, std::uintptr_t wparam,
                            std::intptr_t lparam);

 private:
  struct Control {
    Handle handle;
    std::size_t command;  // its index in the command table
  };

  void makeControls();
  void makeFont();
  void layOut();
  double ratio() const;
  Viewport canvasViewport() const;
  bool takeKey(const tagMSG& message);
  void pointer(const PointerEvent& event);
  void runCommand(std::size_t index);
  void carryOut(ShellRequest request);
  void refresh();
  void refreshStatus();
  void refreshToolStates();
  void showHelp();
  void closeHelp();
  void paintCanvas();
  void fitToWorkArea();
  const std::wstring& tooltip(std::size_t index);

  RunState& run_;
  std::unique_ptr<PlotTools> tools_;
  std::unique_ptr<GraphExporter> exporter_;
  LayeredPicture picture_;
  Handle window_ = nullptr;
  Handle toolbar_ = nullptr;
  Handle canvas_ = nullptr;
  Handle readout_ = nullptr;
  Handle pointer_text_ = nullptr;
  Handle message_ = nullptr;
  Handle tips_ = nullptr;
  Handle help_ = nullptr;
  HFONT__* font_ = nullptr;
  std::vector<Control> buttons_;  // under the plot, from left to right
  std::vector<std::wstring> tooltips_;
  unsigned dpi_ = 96;
  bool tracking_leave_ = false;
  bool open_ = false;
};

}  // namespace potential
