#include "app/CommandLine.h"

#include "platform/rtl/CodePage.h"

std::u16string FirstArgument(int argc, char** argv) {
  return argc > 1 ? rtl::CodePage::Terminal().Decode(argv[1]) : std::u16string();
}
