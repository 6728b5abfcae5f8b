#include "platform/rtl/CodePage.h"

#include <langinfo.h>
#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include <algorithm>
#include <mutex>

#include "platform/rtl/Exception.h"
#include "platform/rtl/Text.h"

namespace rtl {

namespace {

// One "?" for every UTF-16 unit the code page cannot take: ICU's own
// substitution skips default-ignorable characters and writes one byte for a
// whole surrogate pair, and either would shift every later column of a
// fixed-width record.
void SubstituteEveryUnit(const void*, UConverterFromUnicodeArgs* args, const UChar*,
                         int32_t length, UChar32, UConverterCallbackReason reason,
                         UErrorCode* status) {
  if (reason > UCNV_IRREGULAR) return;  // reset, close, clone: nothing to write
  static constexpr char kQuestionMarks[] = "??";
  *status = U_ZERO_ERROR;
  ucnv_cbFromUWriteBytes(args, kQuestionMarks, std::min<int32_t>(length, 2), 0, status);
}

}  // namespace

struct CodePage::Converter {
  UConverter* handle = nullptr;
  std::mutex mutex;  // a UConverter keeps state between calls
};

std::string AnsiCodePageNameForCodeset(std::string_view codeset) {
  if (codeset.empty() || codeset == "ANSI_X3.4-1968" || codeset == "ASCII" ||
      codeset == "US-ASCII")
    return "windows-1252";
  return std::string(codeset);
}

const CodePage& CodePage::Ansi() {
  static const CodePage ansi(AnsiCodePageNameForCodeset(nl_langinfo(CODESET)));
  return ansi;
}

CodePage CodePage::Terminal() { return CodePage(nl_langinfo(CODESET)); }

CodePage::CodePage(const std::string& name) : converter_(std::make_unique<Converter>()) {
  UErrorCode status = U_ZERO_ERROR;
  converter_->handle = ucnv_open(name.c_str(), &status);
  if (U_FAILURE(status)) {
    // An unknown codeset falls back to the stores' code page rather than failing.
    status = U_ZERO_ERROR;
    converter_->handle = ucnv_open("windows-1252", &status);
  }
  if (U_FAILURE(status))
    throw Exception(u"Code page converter unavailable: " + Utf8ToUtf16(u_errorName(status)));
  utf8_ = ucnv_getType(converter_->handle) == UCNV_UTF8;
  status = U_ZERO_ERROR;
  if (!utf8_)
    ucnv_setFromUCallBack(converter_->handle, SubstituteEveryUnit, nullptr, nullptr, nullptr,
                          &status);
}

CodePage::~CodePage() { ucnv_close(converter_->handle); }

std::string CodePage::Encode(std::u16string_view text) const {
  std::lock_guard lock(converter_->mutex);
  std::string out(UCNV_GET_MAX_BYTES_FOR_STRING(text.size(), ucnv_getMaxCharSize(converter_->handle)),
                  '\0');
  UErrorCode status = U_ZERO_ERROR;
  ucnv_resetFromUnicode(converter_->handle);
  const int32_t length = ucnv_fromUChars(converter_->handle, out.data(), static_cast<int32_t>(out.size()),
                                         reinterpret_cast<const UChar*>(text.data()),
                                         static_cast<int32_t>(text.size()), &status);
  out.resize(U_SUCCESS(status) ? length : 0);
  return out;
}

std::u16string CodePage::Decode(std::string_view bytes) const {
  std::lock_guard lock(converter_->mutex);
  std::u16string out(bytes.size() * 2 + 1, u'\0');
  UErrorCode status = U_ZERO_ERROR;
  ucnv_resetToUnicode(converter_->handle);
  const int32_t length = ucnv_toUChars(converter_->handle, reinterpret_cast<UChar*>(out.data()),
                                       static_cast<int32_t>(out.size()), bytes.data(),
                                       static_cast<int32_t>(bytes.size()), &status);
  out.resize(U_SUCCESS(status) ? length : 0);
  return out;
}

}  // namespace rtl
