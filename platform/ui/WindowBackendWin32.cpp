// The Win32 window backend: forms are top-level tool windows painted here,
// timers are SetTimer timers of a hidden window, message boxes are MessageBoxW.
#include <windows.h>

#include <algorithm>
#include <vector>

#include "platform/rtl/Text.h"
#include "platform/rtl/WideText.h"
#include "platform/ui/Backend.h"
#include "platform/ui/MessageBoxLayout.h"

namespace ui {

namespace {

constexpr wchar_t kFormClass[] = L"CotacaoZelmoraForm";
constexpr wchar_t kTimerClass[] = L"CotacaoZelmoraTimers";

std::wstring Wide(std::string_view utf8) { return rtl::WideText(rtl::Utf8ToUtf16(utf8)); }

// The text with each word wider than half the screen broken into pieces,
// measured in the font the system's box writes with: that box wraps at blanks
// only, and a long path would take it off the screen.
std::string FitLongWords(std::string_view text) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
    return std::string(text);
  HFONT font = CreateFontIndirectW(&metrics.lfMessageFont);
  HDC dc = GetDC(nullptr);
  HGDIOBJ previous = SelectObject(dc, font);
  const auto measure = [dc](std::string_view piece) {
    const std::wstring wide = Wide(piece);
    SIZE size{};
    GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
    return static_cast<int>(size.cx);
  };
  std::string fitted = BreakLongWords(text, GetSystemMetrics(SM_CXSCREEN) / 2, measure);
  SelectObject(dc, previous);
  ReleaseDC(nullptr, dc);
  DeleteObject(font);
  return fitted;
}

COLORREF ColorRef(TColor color) { return RGB(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF); }

class Win32FormPeer : public FormPeer {
 public:
  Win32FormPeer(const FormLook& look, std::function<void()> on_close)
      : look_(look), on_close_(std::move(on_close)) {
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
    const DWORD ex_style = WS_EX_TOOLWINDOW;
    RECT frame{0, 0, std::max(1, look.ClientWidth), std::max(1, look.ClientHeight)};
    AdjustWindowRectEx(&frame, style, FALSE, ex_style);
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    // The client area, not the frame, is centred on the screen.
    const int left = (GetSystemMetrics(SM_CXSCREEN) - look.ClientWidth) / 2 + frame.left;
    const int top = (GetSystemMetrics(SM_CYSCREEN) - look.ClientHeight) / 2 + frame.top;
    window_ = CreateWindowExW(ex_style, kFormClass, Wide(look.Caption).c_str(), style, left, top,
                              width, height, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (!window_) return;
    ShowWindow(window_, SW_SHOWNORMAL);
    UpdateWindow(window_);
  }

  ~Win32FormPeer() override {
    DeleteFonts();
    if (window_) DestroyWindow(window_);
  }

  HWND Window() const { return window_; }

  void Update(const FormLook& look) override {
    look_ = look;
    DeleteFonts();
    if (!window_) return;
    SetWindowTextW(window_, Wide(look.Caption).c_str());
    RECT client{0, 0, std::max(1, look.ClientWidth), std::max(1, look.ClientHeight)};
    AdjustWindowRectEx(&client, GetWindowLongW(window_, GWL_STYLE), FALSE,
                       GetWindowLongW(window_, GWL_EXSTYLE));
    SetWindowPos(window_, nullptr, 0, 0, client.right - client.left, client.bottom - client.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(window_, nullptr, TRUE);
  }

  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
      auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* peer = reinterpret_cast<Win32FormPeer*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (peer) {
      switch (message) {
        case WM_CLOSE:
          // The form goes when its peer is destroyed, not when the user closes it.
          peer->on_close_();
          return 0;
        case WM_ERASEBKGND:
          return 1;  // WM_PAINT fills the whole client area
        case WM_PAINT:
          peer->Paint();
          return 0;
        case WM_NCDESTROY:
          SetWindowLongPtrW(window, GWLP_USERDATA, 0);
          peer->window_ = nullptr;
          break;
      }
    }
    return DefWindowProcW(window, message, wparam, lparam);
  }

 private:
  void Paint() {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window_, &paint);
    RECT client;
    GetClientRect(window_, &client);
    HBRUSH background = CreateSolidBrush(ColorRef(look_.Color));
    FillRect(dc, &client, background);
    DeleteObject(background);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    for (size_t i = 0; i < look_.Labels.size(); ++i) {
      const LabelLook& label = look_.Labels[i];
      HGDIOBJ previous = SelectObject(dc, Font(i));
      RECT box{label.Left, label.Top, label.Left + label.Width, label.Top + label.Height};
      const std::wstring caption = Wide(label.Caption);
      DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &box,
                DT_CENTER | DT_TOP | DT_NOPREFIX);
      SelectObject(dc, previous);
    }
    EndPaint(window_, &paint);
  }

  // One font per label, made on first paint after each update.
  HFONT Font(size_t index) {
    if (fonts_.size() != look_.Labels.size()) {
      DeleteFonts();
      for (const LabelLook& label : look_.Labels)
        fonts_.push_back(CreateFontW(-label.FontHeight, 0, 0, 0, label.Bold ? FW_BOLD : FW_NORMAL,
                                     FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                     DEFAULT_PITCH | FF_SWISS, L"Arial"));
    }
    return fonts_[index];
  }

  void DeleteFonts() {
    for (HFONT font : fonts_) DeleteObject(font);
    fonts_.clear();
  }

  FormLook look_;
  std::function<void()> on_close_;
  HWND window_ = nullptr;
  std::vector<HFONT> fonts_;
};

class Win32Backend : public Backend {
 public:
  explicit Win32Backend(HWND timers) : timers_window_(timers) {
    SetWindowLongPtrW(timers_window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }

  ~Win32Backend() override { DestroyWindow(timers_window_); }

  std::unique_ptr<FormPeer> ShowForm(const FormLook& look,
                                     std::function<void()> on_close) override {
    auto peer = std::make_unique<Win32FormPeer>(look, std::move(on_close));
    if (!peer->Window()) return nullptr;
    return peer;
  }

  void SetTimer(TTimer& timer, bool armed) override {
    const auto id = reinterpret_cast<UINT_PTR>(&timer);
    auto found = std::find(armed_.begin(), armed_.end(), &timer);
    if (found != armed_.end() && !armed) {
      KillTimer(timers_window_, id);
      armed_.erase(found);
    }
    if (!armed) return;
    // Setting an existing timer again restarts its period.
    ::SetTimer(timers_window_, id, timer.Interval(), nullptr);
    if (found == armed_.end()) armed_.push_back(&timer);
  }

  // With no window shown and no timer armed nothing could ever call
  // Terminate, so the loop ends rather than wait forever.
  void RunLoop(const bool& terminated) override {
    MSG message;
    while (!terminated && (!armed_.empty() || AnyFormWindow())) {
      if (GetMessageW(&message, nullptr, 0, 0) <= 0) break;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }

  void Wake() override { PostQuitMessage(0); }

  void MessageBox(std::string_view text, std::string_view caption) override {
    // Owned by the form on screen, so it stays above it.
    const int answer = MessageBoxW(GetActiveFormWindow(), Wide(FitLongWords(text)).c_str(),
                                   Wide(caption).c_str(), MB_ICONEXCLAMATION | MB_OK);
    // Without a desktop (Wine without a display) nothing is shown and no
    // button is answered: the message goes where a terminal run puts it.
    if (answer <= 0) WriteMessageToStandardError(text, caption);
  }

  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* backend = reinterpret_cast<Win32Backend*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (backend && message == WM_TIMER) {
      auto* timer = reinterpret_cast<TTimer*>(wparam);
      // A WM_TIMER already queued for a timer disarmed since is dropped.
      if (std::find(backend->armed_.begin(), backend->armed_.end(), timer) != backend->armed_.end())
        FireTimer(*timer);
      return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
  }

 private:
  // Form windows of this thread, found through their class.
  static BOOL CALLBACK FindForm(HWND window, LPARAM found) {
    wchar_t name[64];
    if (GetClassNameW(window, name, 64) && lstrcmpW(name, kFormClass) == 0) {
      *reinterpret_cast<HWND*>(found) = window;
      return FALSE;
    }
    return TRUE;
  }

  static bool AnyFormWindow() { return GetActiveFormWindow() != nullptr; }

  static HWND GetActiveFormWindow() {
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), &FindForm, reinterpret_cast<LPARAM>(&found));
    return found;
  }

  HWND timers_window_;
  std::vector<TTimer*> armed_;
};

bool RegisterClasses(HINSTANCE instance) {
  WNDCLASSEXW form{};
  form.cbSize = sizeof form;
  form.lpfnWndProc = &Win32FormPeer::Procedure;
  form.hInstance = instance;
  form.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  form.lpszClassName = kFormClass;
  WNDCLASSEXW timers{};
  timers.cbSize = sizeof timers;
  timers.lpfnWndProc = &Win32Backend::Procedure;
  timers.hInstance = instance;
  timers.lpszClassName = kTimerClass;
  // Registered once per process; a second backend finds them registered.
  for (WNDCLASSEXW* window_class : {&form, &timers})
    if (!RegisterClassExW(window_class) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
      return false;
  return true;
}

}  // namespace

std::unique_ptr<Backend> OpenWindowBackend() {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  if (!RegisterClasses(instance)) return nullptr;
  // Timers belong to a message-only window, so they run with no form shown.
  HWND timers = CreateWindowExW(0, kTimerClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                instance, nullptr);
  if (!timers) return nullptr;
  return std::make_unique<Win32Backend>(timers);
}

}  // namespace ui
