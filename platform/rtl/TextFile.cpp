/*
 * Writes lines to a file in the given code page, each ending in CR LF, and replaces the file in
 * one step through WriteWholeFile; on failure it raises EFCreateError with the system's text.
 */
#include "platform/rtl/TextFile.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/FileName.h"
#include "platform/rtl/SystemError.h"

namespace rtl {

void SaveLinesToFile(const std::vector<std::u16string>& lines, const std::u16string& path,
                     const CodePage& codePage) {
  std::u16string text;
  for (const std::u16string& line : lines) text += line + u"\r\n";
  std::string bytes = codePage.IsUtf8() ? "\xEF\xBB\xBF" : "";
  bytes += codePage.Encode(text);
  if (const int error = WriteWholeFile(path, bytes))
    throw EFCreateError(u"Cannot create file \"" + path + u"\". " + SystemErrorText(error));
}

}  // namespace rtl
