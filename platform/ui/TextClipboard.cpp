/*
 * Keeps the last text set in a mutex-guarded process-wide string and, while a display backend is
 * active, also exchanges it with the desktop clipboard. Line breaks are converted only at that
 * boundary. Reading prefers the desktop's text and falls back to the stored copy.
 */
#include "platform/ui/TextClipboard.h"

#include <mutex>
#include <optional>

#include "platform/ui/Backend.h"

namespace skarn {

namespace {

std::mutex g_mutex;
std::string g_text;

}  // namespace

void TextClipboard::setText(std::string_view text) {
  {
    std::lock_guard lock(g_mutex);
    g_text = text;
  }
  // The stored copy keeps the text exactly as given. Only the copy handed to the desktop is
  // converted, and that happens after the lock is released.
  if (Backend* backend = Backend::active()) backend->setClipboardText(toDesktop(text));
}

std::string TextClipboard::text() {
  if (Backend* backend = Backend::active())
    if (std::optional<std::string> desktop = backend->clipboardText()) return fromDesktop(*desktop);
  std::lock_guard lock(g_mutex);
  return g_text;
}

std::string TextClipboard::toDesktop(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  return out;
}

std::string TextClipboard::fromDesktop(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    // A "\n" already preceded by "\r" is left alone, so "a\r\nb\nc" becomes "a\r\nb\r\nc".
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

}  // namespace skarn
