// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/win32/graph_window_win32.hpp"

#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <algorithm>
#include <cmath>

#include "app/graph_popup/tools/commands.hpp"
#include "app/graph_popup/win32/win32_export.hpp"
#include "app/graph_popup/win32/win32_input.hpp"
#include "app/graph_popup/win32/win32_look.hpp"
#include "app/graph_popup/win32/win32_text.hpp"

namespace potential {

namespace {

// Shows the graph in a native window with a toolbar, a plot canvas, status texts and buttons, and
// a help window beside it, one object answering the messages of all three window classes. Keys,
// pointer events and commands go to the tools; a request that comes back is carried out here, and
// refresh then updates the parts reported as changed. The constructor's order matters: the tools
// come before the window, the DPI before the font, and the font before the controls and their
// layout. Closing destroys the window and clears open_, which ends the loop in run, while the
// object lives on until its owner lets it go.
constexpr wchar_t window_class[] = L"PotentialGraphWindow";
constexpr wchar_t canvas_class[] = L"PotentialPlotCanvas";
constexpr wchar_t help_class[] = L"PotentialControlsHelp";

// The commands' controls carry the command's place in the table, from here.
constexpr int first_command_id = 100;
constexpr int help_close_id = 2;  // IDCANCEL: Esc and the Close button

// Null until WM_NCCREATE has stored the object, and again for the main window once the destructor
// has cleared it.
Win32GraphWindow* window_of(HWND handle) {
  return reinterpret_cast<Win32GraphWindow*>(::GetWindowLongPtrW(handle, GWLP_USERDATA));
}

// Each procedure finds its window's object, which its creation handed over.
template <std::intptr_t (Win32GraphWindow::*handler)(HWND, unsigned, std::uintptr_t, std::intptr_t)>
LRESULT CALLBACK procedure(HWND handle, UINT message, WPARAM wparam, LPARAM lparam) {
  // The object is the last argument of CreateWindowExW, and this is the first chance to store it.
  // A message that comes sooner finds no object and gets the default handling. From here on the
  // handler is called, although CreateWindowExW has not returned and the member for this handle is
  // not yet set.
  if (message == WM_NCCREATE) {
    const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    ::SetWindowLongPtrW(handle, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
  }
  Win32GraphWindow* window = window_of(handle);
  if (window == nullptr) {
    return ::DefWindowProcW(handle, message, wparam, lparam);
  }
  return (window->*handler)(handle, message, wparam, lparam);
}

void register_classes() {
  // A static local runs its initialiser once per process, so a second window does not register the
  // same names again, which would fail.
  static const bool registered = [] {
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSEXW main{};
    main.cbSize = sizeof main;
    main.lpfnWndProc = procedure<&Win32GraphWindow::windowMessage>;
    main.hInstance = instance;
    main.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    // A system colour given as a class brush is its index plus one, so that index 0 is not taken
    // for no brush.
    main.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    main.lpszClassName = window_class;
    main.hIcon = ::LoadIconW(instance, L"PROGRAM");
    ::RegisterClassExW(&main);

    // This class gets no background brush: canvasMessage answers WM_ERASEBKGND itself, and an
    // erase before each paint would flicker.
    WNDCLASSEXW canvas{};
    canvas.cbSize = sizeof canvas;
    // Without this style a double click would arrive as two plain presses, with no double-click
    // message.
    canvas.style = CS_DBLCLKS;
    canvas.lpfnWndProc = procedure<&Win32GraphWindow::canvasMessage>;
    canvas.hInstance = instance;
    canvas.hCursor = ::LoadCursorW(nullptr, IDC_CROSS);
    canvas.lpszClassName = canvas_class;
    ::RegisterClassExW(&canvas);

    WNDCLASSEXW help{};
    help.cbSize = sizeof help;
    help.lpfnWndProc = procedure<&Win32GraphWindow::helpMessage>;
    help.hInstance = instance;
    help.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    help.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    help.lpszClassName = help_class;
    ::RegisterClassExW(&help);

    // Loads the toolbar and tooltip classes, without which makeControls could not create either.
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&controls);
    return true;
  }();
  (void)registered;
}

int scaled(int length, unsigned dpi) {
  // 96 DPI is the scale of 100%. MulDiv rounds to the nearest whole pixel and does not overflow in
  // between: 15 at 120 DPI is 18.75, so 19.
  return ::MulDiv(length, static_cast<int>(dpi), 96);
}

bool alt_held() {
  // The high bit says the key is down, as of the message being handled; the low bit is only its
  // toggle state.
  return (::GetKeyState(VK_MENU) & 0x8000) != 0;
}

Modifiers held_modifiers() {
  return {(::GetKeyState(VK_SHIFT) & 0x8000) != 0, (::GetKeyState(VK_CONTROL) & 0x8000) != 0,
          alt_held()};
}

void set_text(HWND control, const std::string& utf8) {
  const std::wstring text = wide_of(utf8);
  wchar_t shown[4096] = {};
  ::GetWindowTextW(control, shown, static_cast<int>(std::size(shown)));
  // Setting a text repaints the control, so an unchanged one is left alone; refreshStatus can then
  // pass all three texts each time without flicker. A text longer than the buffer always compares
  // as different and is set again.
  if (text != shown) {
    ::SetWindowTextW(control, text.c_str());
  }
}

// A button's width for its text in the window's font.
int text_width(HWND control, HFONT font, const std::wstring& text) {
  const HDC context = ::GetDC(control);
  // A fresh context measures in its default font, so the window's is selected for the measuring.
  // The earlier object goes back before the release, as a context must not keep a font that may be
  // deleted later.
  const HGDIOBJ before = ::SelectObject(context, font);
  SIZE size{};
  ::GetTextExtentPoint32W(context, text.c_str(), static_cast<int>(text.size()), &size);
  ::SelectObject(context, before);
  ::ReleaseDC(control, context);
  return size.cx;
}

int line_height(HWND control, HFONT font) {
  const HDC context = ::GetDC(control);
  const HGDIOBJ before = ::SelectObject(context, font);
  TEXTMETRICW metrics{};
  ::GetTextMetricsW(context, &metrics);
  ::SelectObject(context, before);
  ::ReleaseDC(control, context);
  return metrics.tmHeight;
}

// The window's DPI, where the system says; the screen's otherwise.
unsigned dpi_of(HWND window) {
  const unsigned dpi = ::GetDpiForWindow(window);
  if (dpi != 0) {
    return dpi;
  }
  const HDC screen = ::GetDC(nullptr);
  const int fallback = ::GetDeviceCaps(screen, LOGPIXELSX);
  ::ReleaseDC(nullptr, screen);
  return fallback > 0 ? static_cast<unsigned>(fallback) : 96;
}

}  // namespace

Win32GraphWindow::Win32GraphWindow(const GraphData& graph, RunState& run) : run_(run) {
  register_classes();
  // The tools exist before any window does, because the canvas's messages reach them through
  // tools_. The size given here is provisional: the canvas's WM_SIZE brings the real one.
  tools_ = std::make_unique<PlotTools>(
      graph, Viewport{win32_look::initial_width, win32_look::initial_height, 1.0});
  exporter_ = std::make_unique<GraphExporter>(*tools_, run_);
  const std::wstring title = wide_of(graph.title);
  // The size at 96 DPI is provisional too, as the window's DPI is known only once it exists;
  // fitToWorkArea sets the final one. WS_EX_CONTROLPARENT lets Tab reach the controls inside, and
  // WS_CLIPCHILDREN keeps the background from being painted over them.
  window_ = ::CreateWindowExW(WS_EX_CONTROLPARENT | WS_EX_APPWINDOW, window_class, title.c_str(),
                              WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT,
                              scaled(win32_look::initial_width, 96),
                              scaled(win32_look::initial_height, 96), nullptr, nullptr,
                              ::GetModuleHandleW(nullptr), this);
  // The object stays usable without a window: run and refresh both return at once, and the
  // destructor has nothing to destroy.
  if (window_ == nullptr) {
    return;
  }
  dpi_ = dpi_of(window_);
  makeFont();
  makeControls();
  fitToWorkArea();
  layOut();
  refresh();
}

Win32GraphWindow::~Win32GraphWindow() {
  // The help goes first, while the main window and the tools are still there: its WM_DESTROY
  // handler uses both.
  if (help_ != nullptr) {
    ::DestroyWindow(help_);
  }
  // window_ keeps its value after the user has closed the window, so the system is asked whether
  // it still exists. Clearing the pointer sends the main window's last messages to the default
  // handling instead of an object being destroyed.
  if (window_ != nullptr && ::IsWindow(window_)) {
    ::SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    ::DestroyWindow(window_);
  }
  // Deleted only after the windows whose controls use it.
  if (font_ != nullptr) {
    ::DeleteObject(font_);
  }
}

void Win32GraphWindow::makeFont() {
  // The old font is gone from here on, so whoever calls this again must send font_ to the controls
  // that held the old one.
  if (font_ != nullptr) {
    ::DeleteObject(font_);
  }
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  // Where the call for a given DPI fails, the plain one is used and its height taken as one for 96
  // DPI. MulDiv keeps the sign, which matters because a negative height means character height:
  // -12 at 144 DPI becomes -18.
  if (::SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi_) ==
      0) {
    ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    metrics.lfMessageFont.lfHeight =
        ::MulDiv(metrics.lfMessageFont.lfHeight, static_cast<int>(dpi_), 96);
  }
  font_ = ::CreateFontIndirectW(&metrics.lfMessageFont);
}

const std::wstring& Win32GraphWindow::tooltip(std::size_t index) {
  // The index is a place in the command table and must be in range. The reference stays good
  // because tooltips_ does not grow after makeControls.
  return tooltips_[index];
}

// A toolbar button for every command that has one, with its tooltip; a
// button under the plot for the others that have one; the keys of all of
// them are taken from the messages (takeKey).
void Win32GraphWindow::makeControls() {
  const HINSTANCE instance = ::GetModuleHandleW(nullptr);
  // The CCS_ styles stop the toolbar from placing and sizing itself, which is layOut's work.
  // TBSTYLE_TOOLTIPS makes it ask its parent for each tip, answered under WM_NOTIFY. The structure
  // size has to be sent before any button is added, and the bitmap size of 0 leaves no room for
  // images, as the buttons show text only.
  toolbar_ =
      ::CreateWindowExW(0, TOOLBARCLASSNAMEW, nullptr,
                        WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_LIST | TBSTYLE_TOOLTIPS |
                            CCS_NODIVIDER | CCS_NORESIZE | CCS_NOPARENTALIGN,
                        0, 0, 0, 0, window_, nullptr, instance, nullptr);
  ::SendMessageW(toolbar_, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  ::SendMessageW(toolbar_, TB_SETBITMAPSIZE, 0, MAKELPARAM(0, 0));
  ::SendMessageW(toolbar_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  // canvas_ is still null while this call runs, so canvasMessage passes on the messages sent
  // during creation.
  canvas_ = ::CreateWindowExW(0, canvas_class, nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 0,
                              0, window_, nullptr, instance, this);
  // SS_NOPREFIX shows an "&" in a text as it is, where a static control would otherwise underline
  // the next letter.
  const auto make_static = [&](DWORD style) {
    const HWND control =
        ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_NOPREFIX | style, 0, 0, 0,
                          0, window_, nullptr, instance, nullptr);
    ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    return control;
  };
  readout_ = make_static(SS_LEFTNOWORDWRAP | SS_ENDELLIPSIS);
  pointer_text_ = make_static(SS_RIGHT | SS_ENDELLIPSIS);
  message_ = make_static(SS_LEFTNOWORDWRAP | SS_ENDELLIPSIS);
  // Serves the buttons under the plot; the toolbar has a tooltip control of its own.
  tips_ = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_,
                            nullptr, instance, nullptr);

  const std::span<const CommandEntry> table = command_table();
  std::vector<TBBUTTON> toolbar_buttons;
  std::vector<std::wstring> texts;  // kept until the toolbar has copied them
  // The toolbar entries below point into these strings. If the vector grew it would move them, and
  // a short string keeps its characters inside itself, so its pointer would dangle.
  texts.reserve(table.size());
  for (std::size_t i = 0; i < table.size(); ++i) {
    const CommandEntry& command = table[i];
    // Filled for each command, even one with keys only, so that a table index is also an index
    // here.
    tooltips_.push_back(wide_of(tooltip_of(command)));
    texts.push_back(wide_of(command.text));
    // WM_COMMAND, WM_NOTIFY and refreshToolStates undo or repeat this sum: the command at index 3
    // has the id 103.
    const int id = first_command_id + static_cast<int>(i);
    switch (command.place) {
      case CommandPlace::toolbar_group:
        // A group starts with a separator, except at the very start of the toolbar, where there is
        // nothing to set it apart from.
        if (!toolbar_buttons.empty()) {
          toolbar_buttons.push_back({0, 0, TBSTATE_ENABLED, BTNS_SEP, {}, 0, 0});
        }
        [[fallthrough]];
      case CommandPlace::toolbar: {
        // A check button flips by itself when clicked; refreshToolStates sets it to what the tools
        // say.
        const BYTE style = static_cast<BYTE>(
            BTNS_AUTOSIZE | BTNS_SHOWTEXT |
            (command.state == CommandState::on_or_off ? BTNS_CHECK : BTNS_BUTTON));
        toolbar_buttons.push_back({I_IMAGENONE,
                                   id,
                                   TBSTATE_ENABLED,
                                   style,
                                   {},
                                   0,
                                   reinterpret_cast<INT_PTR>(texts.back().c_str())});
        break;
      }
      case CommandPlace::button:
      case CommandPlace::closing_button: {
        // For a child window the menu argument is the control's id, which comes back in
        // WM_COMMAND.
        const HWND button = ::CreateWindowExW(
            0, L"BUTTON", texts.back().c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
            0, 0, 0, 0, window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance,
            nullptr);
        ::SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
        // TTF_IDISHWND says that uId is the button's handle, and TTF_SUBCLASS lets the tooltip
        // watch the button's mouse messages itself, so the message loop need not relay them.
        TTTOOLINFOW tip{};
        tip.cbSize = sizeof tip;
        tip.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tip.hwnd = window_;
        tip.uId = reinterpret_cast<UINT_PTR>(button);
        tip.lpszText = const_cast<wchar_t*>(tooltips_.back().c_str());
        ::SendMessageW(tips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tip));
        // layOut places the buttons in this order, which is the table's.
        buttons_.push_back({button, i});
        break;
      }
      case CommandPlace::keys_only:
        break;
    }
  }
  ::SendMessageW(toolbar_, TB_ADDBUTTONSW, toolbar_buttons.size(),
                 reinterpret_cast<LPARAM>(toolbar_buttons.data()));
  ::SendMessageW(toolbar_, TB_AUTOSIZE, 0, 0);
  ::SendMessageW(tips_, TTM_SETMAXTIPWIDTH, 0, scaled(480, dpi_));
}

double Win32GraphWindow::ratio() const {
  return dpi_ / win32_look::standard_dpi;
}

Viewport Win32GraphWindow::canvasViewport() const {
  RECT area{};
  ::GetClientRect(canvas_, &area);
  // An empty client area, as in a minimised window, counts as one pixel, so the tools never get a
  // size of zero. With a ratio of 1.5, 1200 device pixels are 800 logical ones.
  return {std::max<LONG>(area.right, 1) / ratio(), std::max<LONG>(area.bottom, 1) / ratio(),
          ratio()};
}

// The toolbar on top, the plot under it taking what room there is, the
// two status lines and the buttons under the plot, the closing one at the
// far end.
void Win32GraphWindow::layOut() {
  // The toolbar is placed from the top and the other rows from the bottom edge upwards; the canvas
  // gets what is left between them.
  RECT client{};
  ::GetClientRect(window_, &client);
  const int margin = scaled(win32_look::content_margin, dpi_);
  const int spacing = scaled(win32_look::row_spacing, dpi_);
  const int indent = scaled(win32_look::status_line_indent, dpi_);
  const int width = std::max<int>(client.right - 2 * margin, 1);
  const int line = line_height(window_, font_);

  const LRESULT toolbar_size = ::SendMessageW(toolbar_, TB_GETBUTTONSIZE, 0, 0);
  // The button size comes packed in one value, with the height in the high word.
  const int toolbar_height = HIWORD(toolbar_size) + 2;
  ::MoveWindow(toolbar_, margin, margin / 2, width, toolbar_height, TRUE);

  const int button_height =
      std::max(scaled(win32_look::button_height, dpi_), line + scaled(8, dpi_));
  const int buttons_top = client.bottom - margin - button_height;
  const int message_top = buttons_top - spacing - line;
  const int readout_top = message_top - line;
  const int canvas_top = margin / 2 + toolbar_height + spacing;
  // In a very low window the rows would overlap and the difference turn negative, so one pixel is
  // the least.
  const int canvas_height = std::max(readout_top - spacing - canvas_top, 1);
  ::MoveWindow(canvas_, margin, canvas_top, width, canvas_height, TRUE);

  // The pointer's text takes at most half the row, so the readout keeps some room in a narrow
  // window.
  const int pointer_width = std::min(width / 2, scaled(260, dpi_));
  ::MoveWindow(readout_, margin + indent, readout_top, width - 2 * indent - pointer_width, line,
               TRUE);
  ::MoveWindow(pointer_text_, margin + width - indent - pointer_width, readout_top, pointer_width,
               line, TRUE);
  ::MoveWindow(message_, margin + indent, message_top, width - 2 * indent, line, TRUE);

  // Two edges move towards each other: ordinary buttons advance `left`, closing ones pull `right`
  // back. Several closing buttons would therefore stand in reverse table order.
  int left = margin;
  int right = margin + width;
  const int padding = scaled(win32_look::button_padding, dpi_);
  const int between = scaled(win32_look::button_spacing, dpi_);
  for (const Control& button : buttons_) {
    wchar_t text[128] = {};
    ::GetWindowTextW(button.handle, text, static_cast<int>(std::size(text)));
    // Short texts still get a button of 80 logical pixels.
    const int button_width =
        std::max(text_width(button.handle, font_, text) + 2 * padding, scaled(80, dpi_));
    if (command_table()[button.command].place == CommandPlace::closing_button) {
      right -= button_width;
      ::MoveWindow(button.handle, right, buttons_top, button_width, button_height, TRUE);
      right -= between;
    } else {
      ::MoveWindow(button.handle, left, buttons_top, button_width, button_height, TRUE);
      left += button_width + between;
    }
  }
}

// The window at its initial size, or as much of it as the monitor's work
// area holds, in the middle of it.
void Win32GraphWindow::fitToWorkArea() {
  POINT pointer{};
  ::GetCursorPos(&pointer);
  // The window opens on the monitor the pointer is on, or on the primary one if it is on none.
  const HMONITOR monitor = ::MonitorFromPoint(pointer, MONITOR_DEFAULTTOPRIMARY);
  MONITORINFO information{};
  information.cbSize = sizeof information;
  ::GetMonitorInfoW(monitor, &information);
  const RECT work = information.rcWork;
  const DWORD style = static_cast<DWORD>(::GetWindowLongPtrW(window_, GWL_STYLE));
  const DWORD extended = static_cast<DWORD>(::GetWindowLongPtrW(window_, GWL_EXSTYLE));
  // Starts as the size of the client area; AdjustWindowRectExForDpi then adds the frame and
  // caption, so that the initial size is what the contents get.
  RECT outer{0, 0, scaled(win32_look::initial_width, dpi_),
             scaled(win32_look::initial_height, dpi_)};
  ::AdjustWindowRectExForDpi(&outer, style, FALSE, extended, dpi_);
  const int room = scaled(win32_look::work_area_room, dpi_);
  // The room is kept free on both sides, hence twice.
  const int width = std::min<int>(outer.right - outer.left, work.right - work.left - 2 * room);
  const int height = std::min<int>(outer.bottom - outer.top, work.bottom - work.top - 2 * room);
  const int left = work.left + (work.right - work.left - width) / 2;
  const int top = work.top + (work.bottom - work.top - height) / 2;
  ::SetWindowPos(window_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32GraphWindow::run() {
  if (window_ == nullptr) {
    return;
  }
  // Set before the window is shown, since a message handled from here on may already close it and
  // clear the flag.
  open_ = true;
  ::ShowWindow(window_, SW_SHOWNORMAL);
  ::UpdateWindow(window_);
  ::SetForegroundWindow(window_);
  ::SetFocus(canvas_);
  MSG message{};
  // The loop ends when WM_DESTROY has cleared open_, on WM_QUIT (0) or on an error (-1). A message
  // is offered to the commands first, then to the help's dialog handling, then to the main
  // window's. IsDialogMessageW translates and dispatches what it accepts, so going on to do that
  // again would handle the message twice.
  while (open_ && ::GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (takeKey(message)) {
      continue;
    }
    if (help_ != nullptr && ::IsDialogMessageW(help_, &message)) {
      continue;
    }
    if (::IsDialogMessageW(window_, &message)) {
      continue;
    }
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

// A key for the window (not for the help, nor a dialog over it) that gives
// one of the table's commands is the tools': taken here, before the dialog
// manager would make Esc a cancel and Return a click. Letters and keys of
// their own place come down as keys; the signs as the characters they
// type. Return and Space stay the focused button's, Tab moves the focus.
bool Win32GraphWindow::takeKey(const MSG& message) {
  // A control in the help window has that window as its parent, so keys pressed there are not
  // taken.
  if (message.hwnd != window_ && ::GetParent(message.hwnd) != window_) {
    return false;
  }
  std::optional<Key> key;
  Modifiers modifiers = held_modifiers();
  // WM_SYSKEYDOWN is what a key sends while Alt is held. A key down that is not taken goes on to
  // be translated, and what it types comes round the loop again as WM_CHAR; one that is taken is
  // never translated, so it cannot give its command twice.
  if (message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN) {
    key = key_of_virtual_key(static_cast<unsigned>(message.wParam));
  } else if (message.message == WM_CHAR) {
    key = key_of_character(static_cast<char32_t>(message.wParam));
  }
  if (!key || *key == Key::return_key || *key == Key::space || *key == Key::tab) {
    return false;
  }
  const KeyChord chord{*key, modifiers};
  // A key without a command is left to the dialog manager and the focused control.
  if (!command_for(chord)) {
    return false;
  }
  carryOut(tools_->key(chord));
  refresh();
  return true;
}

void Win32GraphWindow::pointer(const PointerEvent& event) {
  tools_->pointer(event);
  refresh();
}

void Win32GraphWindow::runCommand(std::size_t index) {
  // The index must be in the table; WM_COMMAND checks that. The command may destroy the window,
  // which refresh allows for.
  carryOut(tools_->run(command_table()[index].id));
  refresh();
}

void Win32GraphWindow::carryOut(ShellRequest request) {
  switch (request) {
    case ShellRequest::none:
      break;
    case ShellRequest::copy_points:
      tools_->showMessage(copy_points_to_clipboard(window_, *exporter_).message);
      break;
    case ShellRequest::copy_image:
      tools_->showMessage(copy_image_to_clipboard(window_, *exporter_).message);
      break;
    case ShellRequest::save: {
      const SaveDialogStart start = exporter_->saveStart();
      // Refreshed at once, so that the message line has the note before ask_and_save begins.
      if (!start.note.empty()) {
        tools_->showMessage(start.note);
        refresh();
      }
      // With no outcome the message line is left as it is.
      if (const std::optional<ExportOutcome> saved = ask_and_save(window_, *exporter_, run_)) {
        tools_->showMessage(saved->message);
      }
      ::SetFocus(canvas_);
      break;
    }
    case ShellRequest::show_help:
      showHelp();
      break;
    case ShellRequest::close_help:
      closeHelp();
      break;
    // WM_DESTROY is handled before DestroyWindow returns, so open_ is already false when the
    // caller goes on to refresh.
    case ShellRequest::close_window:
      ::DestroyWindow(window_);
      break;
  }
}

void Win32GraphWindow::refresh() {
  // window_ is not set to null when the window is destroyed, so the handle itself has to be
  // tested, for instance after a close command.
  if (window_ == nullptr || !::IsWindow(window_)) {
    return;
  }
  const Changes changes = tools_->takeChanges();
  if (changes.graph || changes.overlay) {
    // Without an area, or when the graph itself changed, the whole canvas is painted again; an
    // overlay change repaints just its area, and an empty area nothing. FALSE asks for no erasing,
    // as the picture covers what was there.
    const std::optional<PixelArea> changed = picture_.show(tools_->scene(), changes.graph);
    if (!changed || changes.graph) {
      ::InvalidateRect(canvas_, nullptr, FALSE);
    } else if (!changed->empty()) {
      const RECT area{changed->left, changed->top, changed->right, changed->bottom};
      ::InvalidateRect(canvas_, &area, FALSE);
    }
  }
  if (changes.status) {
    refreshStatus();
  }
  if (changes.tools) {
    refreshToolStates();
  }
}

void Win32GraphWindow::refreshStatus() {
  set_text(readout_, tools_->readoutText());
  set_text(pointer_text_, tools_->pointerText());
  set_text(message_, tools_->messageText());
}

void Win32GraphWindow::refreshToolStates() {
  const std::span<const CommandEntry> table = command_table();
  for (std::size_t i = 0; i < table.size(); ++i) {
    // The same id as in makeControls. For a command that has no toolbar button the toolbar finds
    // no match and changes nothing.
    const WPARAM id = first_command_id + i;
    if (table[i].state == CommandState::on_or_off) {
      ::SendMessageW(toolbar_, TB_CHECKBUTTON, id, MAKELPARAM(tools_->isOn(table[i].id), 0));
    } else if (table[i].state == CommandState::available_or_not) {
      ::SendMessageW(toolbar_, TB_ENABLEBUTTON, id,
                     MAKELPARAM(tools_->isAvailable(table[i].id), 0));
    }
  }
}

// The controls in a window of their own beside the graph, which stays
// usable; Esc or Close closes it.
void Win32GraphWindow::showHelp() {
  // There is one help window at most; asking again brings it to the front.
  if (help_ != nullptr) {
    ::SetForegroundWindow(help_);
    return;
  }
  std::wstring text;
  for (const wchar_t c : wide_of(window_help_text())) {
    // An edit control breaks lines at "\r\n" only, so "a\nb" is given as "a\r\nb".
    if (c == L'\n') {
      text += L'\r';
    }
    text += c;
  }
  const HINSTANCE instance = ::GetModuleHandleW(nullptr);
  const int width = scaled(520, dpi_);
  const int height = scaled(460, dpi_);
  RECT owner{};
  ::GetWindowRect(window_, &owner);
  // Being owned by the main window, it stays above it and is destroyed with it, yet does not
  // disable it.
  help_ = ::CreateWindowExW(WS_EX_CONTROLPARENT | WS_EX_DLGMODALFRAME, help_class, L"Controls",
                            WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, owner.left + 40,
                            owner.top + 40, width, height, window_, nullptr, instance, this);
  RECT client{};
  ::GetClientRect(help_, &client);
  const int margin = scaled(win32_look::content_margin, dpi_);
  const int button_height = scaled(win32_look::button_height, dpi_);
  // The three margins lie above the text, between it and the button, and below the button.
  const HWND words = ::CreateWindowExW(
      WS_EX_CLIENTEDGE, L"EDIT", text.c_str(),
      WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, margin,
      margin, client.right - 2 * margin, client.bottom - 3 * margin - button_height, help_, nullptr,
      instance, nullptr);
  // Its id is IDCANCEL's, which the dialog handling also sends for Esc, so the key and the click
  // arrive as the same WM_COMMAND.
  const HWND close = ::CreateWindowExW(
      0, L"BUTTON", L"Close", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
      client.right - margin - scaled(90, dpi_), client.bottom - margin - button_height,
      scaled(90, dpi_), button_height, help_,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(help_close_id)), instance, nullptr);
  for (const HWND control : {words, close}) {
    ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  }
  tools_->setHelpOpen(true);
  ::ShowWindow(help_, SW_SHOW);
  ::SetFocus(close);
}

void Win32GraphWindow::closeHelp() {
  // help_ is not cleared here but in the help's WM_DESTROY, which runs before DestroyWindow
  // returns.
  if (help_ != nullptr) {
    ::DestroyWindow(help_);
  }
}

std::intptr_t Win32GraphWindow::helpMessage(HWND handle, unsigned message, std::uintptr_t wparam,
                                            std::intptr_t lparam) {
  switch (message) {
    case WM_COMMAND:
      if (LOWORD(wparam) == help_close_id) {
        ::DestroyWindow(handle);
      }
      return 0;
    case WM_CLOSE:
      ::DestroyWindow(handle);
      return 0;
    case WM_DESTROY:
      // The Close button, Esc, the title bar and closeHelp all end here, so the state is reset in
      // this one place. help_ is cleared first, so nothing called below sees a handle to a dying
      // window.
      help_ = nullptr;
      tools_->setHelpOpen(false);
      refresh();
      if (window_ != nullptr) {
        ::SetForegroundWindow(window_);
      }
      return 0;
    default:
      return ::DefWindowProcW(handle, message, wparam, lparam);
  }
}

std::intptr_t Win32GraphWindow::windowMessage(HWND handle, unsigned message, std::uintptr_t wparam,
                                              std::intptr_t lparam) {
  switch (message) {
    case WM_SIZE:
      // A size that comes before these controls exist is passed over; the constructor lays the
      // window out once they do.
      if (canvas_ != nullptr && readout_ != nullptr) {
        layOut();
      }
      return 0;
    case WM_GETMINMAXINFO: {
      auto* limits = reinterpret_cast<MINMAXINFO*>(lparam);
      // The limit is for the outer window, frame included, in device pixels.
      limits->ptMinTrackSize = {scaled(win32_look::minimum_width, dpi_),
                                scaled(win32_look::minimum_height, dpi_)};
      return 0;
    }
    case WM_DPICHANGED: {
      // Drawn again at the new monitor's DPI, in the room it suggests.
      dpi_ = HIWORD(wparam);
      const auto* suggested = reinterpret_cast<const RECT*>(lparam);
      // Needs the new dpi_, and has to come before layOut, which measures the rows and button
      // texts in this font.
      makeFont();
      for (const HWND control : {toolbar_, readout_, pointer_text_, message_}) {
        ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
      }
      for (const Control& button : buttons_) {
        ::SendMessageW(button.handle, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
      }
      ::SetWindowPos(window_, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
      // Called even if the window's size did not change, in which case no WM_SIZE comes: margins,
      // rows and button widths still follow the new DPI.
      layOut();
      return 0;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wparam);
      // An id below 100 wraps to a huge index, so the test below looks at the id as well.
      const std::size_t index = static_cast<std::size_t>(id - first_command_id);
      if (id >= first_command_id && index < command_table().size()) {
        runCommand(index);
        // The command may have closed the window, so that is asked first. After a toolbar click
        // the focus goes to the plot, while a button under the plot keeps it and can be pressed
        // again with Space.
        if (::IsWindow(window_) && lparam != 0 && reinterpret_cast<HWND>(lparam) == toolbar_) {
          ::SetFocus(canvas_);
        }
      }
      return 0;
    }
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lparam);
      // The toolbar reads the text after this returns, so the pointer must lead to the lasting
      // string in tooltips_, not to a temporary one.
      if (header->code == TTN_GETDISPINFOW) {
        auto* tip = reinterpret_cast<NMTTDISPINFOW*>(lparam);
        const std::size_t index = static_cast<std::size_t>(header->idFrom - first_command_id);
        if (header->idFrom >= first_command_id && index < tooltips_.size()) {
          tip->lpszText = const_cast<wchar_t*>(tooltip(index).c_str());
        }
      }
      return 0;
    }
    // The position is in screen coordinates, and the casts to short keep it negative on a monitor
    // left of or above the primary one. The canvas sends its own wheel messages here too, so both
    // take one path.
    case WM_MOUSEWHEEL: {
      // The wheel over the plot zooms there, whichever control has focus.
      POINT at{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
      ::ScreenToClient(canvas_, &at);
      RECT area{};
      ::GetClientRect(canvas_, &area);
      // A turn outside the plot is dropped.
      if (::PtInRect(&area, at)) {
        pointer(wheel_of_message(wparam, {double(at.x), double(at.y)}, ratio(), alt_held()));
      }
      return 0;
    }
    case WM_CLOSE:
      // The window manager's close, or Alt+F4: the window goes, as with
      // Close.
      ::DestroyWindow(handle);
      return 0;
    case WM_DESTROY:
      // No WM_QUIT is posted: the flag ends this window's loop and leaves the thread's queue free
      // for another one.
      open_ = false;
      return 0;
    default:
      return ::DefWindowProcW(handle, message, wparam, lparam);
  }
}

std::intptr_t Win32GraphWindow::canvasMessage(HWND handle, unsigned message, std::uintptr_t wparam,
                                              std::intptr_t lparam) {
  if (canvas_ == nullptr) {
    return ::DefWindowProcW(handle, message, wparam, lparam);  // still being made
  }
  switch (message) {
    case WM_PAINT:
      paintCanvas();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // every pixel is the renderer's
    case WM_SIZE:
      // The tools need the new size before refresh, which draws the scene they lay out.
      tools_->resize(canvasViewport());
      refresh();
      return 0;
    case WM_GETDLGCODE:
      // Keeps the dialog handling from using the arrows to move the focus and letters as button
      // shortcuts. Tab is not claimed, so it still leaves the plot.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_MOUSEWHEEL:
      return windowMessage(window_, message, wparam, lparam);
    case WM_MOUSELEAVE:
      // A leave message ends the tracking, so the next move has to ask for it again.
      tracking_leave_ = false;
      pointer({.kind = PointerEvent::Kind::leave});
      return 0;
    // Focus brings the keys to the plot, and capture keeps moves and the release coming when a
    // drag leaves the canvas. The press itself is then turned into an event below.
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      ::SetFocus(canvas_);
      ::SetCapture(canvas_);
      break;
    default:
      break;
  }
  const std::optional<PointerEvent> event =
      pointer_of_message(message, wparam, lparam, ratio(), alt_held());
  if (!event) {
    return ::DefWindowProcW(handle, message, wparam, lparam);
  }
  // Windows reports a leave only on request; the flag saves asking at each move, and a failed
  // request is tried again at the next.
  if (event->kind == PointerEvent::Kind::move && !tracking_leave_) {
    TRACKMOUSEEVENT leave{sizeof leave, TME_LEAVE, canvas_, 0};
    tracking_leave_ = ::TrackMouseEvent(&leave) != 0;
  }
  // With two buttons down, letting go of one keeps the capture, so a drag with the other goes on
  // outside the canvas.
  if (event->kind == PointerEvent::Kind::release && !event->buttons.any()) {
    ::ReleaseCapture();
  }
  pointer(*event);
  return 0;
}

// The shown picture's pixels, one for one on the monitor's.
void Win32GraphWindow::paintCanvas() {
  PAINTSTRUCT paint{};
  // BeginPaint also marks the area as painted; without it WM_PAINT would keep coming. Its context
  // clips to that area, so the whole picture can be passed below.
  const HDC context = ::BeginPaint(canvas_, &paint);
  const PictureView shown = picture_.shown();
  // Until a first picture exists, the canvas is plain white.
  if (shown.pixels == nullptr) {
    ::FillRect(context, &paint.rcPaint, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  } else {
    BITMAPINFO bitmap{};
    bitmap.bmiHeader.biSize = sizeof bitmap.bmiHeader;
    // The bitmap is declared as wide as a row in memory, which may be longer than the picture; the
    // call below copies shown.width of it. With the picture's own width each row would start at
    // the wrong pixel.
    bitmap.bmiHeader.biWidth = static_cast<LONG>(shown.stride);
    bitmap.bmiHeader.biHeight = -shown.height;  // top row first
    bitmap.bmiHeader.biPlanes = 1;
    bitmap.bmiHeader.biBitCount = 32;
    bitmap.bmiHeader.biCompression = BI_RGB;
    ::SetDIBitsToDevice(context, 0, 0, static_cast<DWORD>(shown.width),
                        static_cast<DWORD>(shown.height), 0, 0, 0, static_cast<UINT>(shown.height),
                        shown.pixels, &bitmap, DIB_RGB_COLORS);
  }
  ::EndPaint(canvas_, &paint);
}

}  // namespace potential
